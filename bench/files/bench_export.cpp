// Exporting a list of 1,010,000 rows (a million participants and ten thousand voided ones)
// from the list's grid to an Excel workbook through the export ("导出全部名单", Excel), beside
// libxlsxwriter called directly with the same cells already in UTF-8, the same formats and
// widths: the least work that makes the same workbook. The process's peak memory while the
// export runs is measured too (grid included).
// Goals: under 3000 ms, peak under 400 MB.
// Run: QT_QPA_PLATFORM=offscreen bench_export
#include "BenchLine.h"
#include "ScriptedDialogs.h"
#include "ui/TextExport.h"
#include "ui/VirtualTreeHelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeView>

#include <xlsxwriter.h>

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

// The same workbook from cells already in UTF-8: one worksheet in constant-memory mode, the
// header in bold, every cell as text, the same column widths.
double rawWrite(const QString &path)
{
    QList<QByteArray> titles;
    titles.reserve(kRows);
    for (int row = 0; row < kRows; ++row)
        titles.append(title(row).toUtf8());
    QElapsedTimer timer;
    timer.start();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *text = workbook_add_format(workbook);
    format_set_num_format(text, "@");
    lxw_format *bold = workbook_add_format(workbook);
    format_set_num_format(bold, "@");
    format_set_bold(bold);
    worksheet_set_column(sheet, 0, 0, 9, text);
    worksheet_set_column(sheet, 1, 1, 25, text);
    worksheet_set_column(sheet, 2, 2, 10, text);
    worksheet_write_string(sheet, 0, 0, "序号", bold);
    worksheet_write_string(sheet, 0, 1, "抽奖显示内容(不能重复)", bold);
    worksheet_write_string(sheet, 0, 2, "中奖奖项", bold);
    char number[16];
    for (int row = 0; row < kRows; ++row) {
        std::snprintf(number, sizeof number, "%d", row + 1);
        worksheet_write_string(sheet, lxw_row_t(row + 1), 0, number, text);
        worksheet_write_string(sheet, lxw_row_t(row + 1), 1, titles[row].constData(), text);
        if (row % 7 == 0)
            worksheet_write_string(sheet, lxw_row_t(row + 1), 2, "一等奖", text);
    }
    workbook_close(workbook);
    return ms(timer);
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
    const double raw = rawWrite(dir.filePath(QStringLiteral("raw.xlsx")));
    const bool written = QFileInfo(out).size() > 0 && dialogs.texts(ScriptedDialogs::Kind::Report).isEmpty();

    std::printf("grid of %d rows to a workbook: %.0f ms (raw libxlsxwriter %.0f ms), goal < 3000 ms: %s%s\n", kRows,
        ours, raw, ours < 3000 ? "met" : "MISSED", written ? "" : "  <-- NOT WRITTEN");
    std::printf("peak memory during the export %.0f MB (before it %.0f MB, grid included), goal < 400 MB: %s\n", peak,
        before, peak < 400 ? "met" : "MISSED");
    std::printf("workbook %.1f MB, raw %.1f MB\n", QFileInfo(out).size() / 1048576.0,
        QFileInfo(dir.filePath(QStringLiteral("raw.xlsx"))).size() / 1048576.0);
    printBenchLine("xlsx_write_1m", ours, raw, 3000);
    return written ? 0 : 1;
}
