// Exporting a list of 1,010,000 rows (a million participants and ten thousand voided ones)
// from the list's grid to an Excel workbook through the export ("导出全部名单", Excel), beside
// the least work that makes the same workbook: its sheet's XML, made beforehand, compressed
// into an archive. The process's peak memory while the
// export runs is measured too (grid included).
// Goals: under 3000 ms, peak under 400 MB.
// Run: QT_QPA_PLATFORM=offscreen bench_export
#include "BenchLine.h"
#include "RawSheetWrite.h"
#include "ScriptedDialogs.h"
#include "files/XlsxReader.h"
#include "files/ZipArchive.h"
#include "ui/TextExport.h"
#include "ui/VirtualTreeHelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>

namespace {

constexpr int kRows = 1010000;

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The most memory the process has held since the last reset, in MB (Linux).
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QString title(int row)
{
    return QStringLiteral("参与者%1（财务部）").arg(row, 7, 10, QLatin1Char('0'));
}

QString prize(int row)
{
    return row % 7 == 0 ? QStringLiteral("一等奖") : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;

    // The list's grid: 序号, hidden id, title, prize.
    QTreeView grid;
    TVirtualTreeAdapter adapter(&grid, true);
    adapter.BeginUpdate();
    adapter.AddColumn(QStringLiteral("序号"), 70, true);
    adapter.AddColumn(QStringLiteral("id"), 30, false);
    adapter.AddColumn(QStringLiteral("抽奖显示内容(不能重复)"), 300, true);
    adapter.AddColumn(QStringLiteral("中奖奖项"), 150, true);
    std::vector<TGridData> rows(kRows);
    for (int row = 0; row < kRows; ++row)
        rows[size_t(row)].setCells({QString::number(row + 1), QString::number(row + 5), title(row), prize(row)});
    adapter.setRows(std::move(rows));
    adapter.EndUpdate();

    ScriptedDialogs dialogs;
    const QString out = dir.filePath(QStringLiteral("out.xlsx"));
    dialogs.queueSaveFile(out, kXlsxExportFilter);
    const double before = peakMb();
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    ExportGridToText(&grid, QStringLiteral("全部名单"));
    const double ours = ms(timer);
    const double peak = peakMb();
    QByteArray sheetXml;
    {
        QFile written(out);
        const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        ZipArchive(bytes).read(QStringLiteral("xl/worksheets/sheet1.xml"), kMaxXlsxPartBytes, &sheetXml);
    }
    const double raw = rawSheetWrite(dir.filePath(QStringLiteral("raw.xlsx")), sheetXml);
    const bool written = QFileInfo(out).size() > 0 && dialogs.texts(ScriptedDialogs::Kind::Report).isEmpty();

    std::printf("grid of %d rows to a workbook: %.0f ms (raw, the sheet compressed: %.0f ms), goal < 3000 ms: %s%s\n",
        kRows, ours, raw, ours < 3000 ? "met" : "MISSED", written ? "" : "  <-- NOT WRITTEN");
    std::printf("peak memory during the export %.0f MB (before it %.0f MB, grid included), goal < 400 MB: %s\n", peak,
        before, peak < 400 ? "met" : "MISSED");
    std::printf("workbook %.1f MB, raw %.1f MB\n", QFileInfo(out).size() / 1048576.0,
        QFileInfo(dir.filePath(QStringLiteral("raw.xlsx"))).size() / 1048576.0);
    printBenchLine("xlsx_write_1m", ours, raw, 3000);
    return written ? 0 : 1;
}
