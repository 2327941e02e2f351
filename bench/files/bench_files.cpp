// Participant files at event size, each beside a raw baseline measured in the same run:
// reading a 100,000-row, 3-column workbook and a 100,000-line CSV into the bulk import's memo
// through "从文件读取…" (two columns chosen), and writing a 100,000-row list grid to a
// workbook and to CSV through the export.
// Goals: workbook read < 350 ms, CSV read < 50 ms, workbook write < 2 s, CSV write < 0.5 s.
// Both reads end in the memo: the time the memo alone takes to be filled with the same lines
// (memo_fill_100k) is printed beside them, the floor under either read through the window, and
// beside that the time a bare QTextDocument takes for the same lines as one block each
// (document_fill_100k), which the memo avoids by putting many lines in a block.
// First of all, before anything else has grown the process: a spreadsheet bomb (a workbook of
// under 1 MB whose sheet inflates to 264 MB of one-cell rows) read through "从文件读取…" until
// its refusal, goal < 2 s, with the peak memory of the process (goal: under 500 MB).
#include "BenchLine.h"
#include "RawSheetWrite.h"
#include "ScriptedDialogs.h"
#include "XlsxBomb.h"
#include "files/CsvFormat.h"
#include "files/XlsxReader.h"
#include "files/XlsxWriter.h"
#include "files/ZipArchive.h"
#include "participants/ImportLines.h"
#include "participants/TfrmNameImport.h"
#include "ui/TextExport.h"
#include "ui/VirtualTreeHelper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTreeView>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kRows = 100000;

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Staff list rows: employee number, name, department.
TextRows staffRows()
{
    TextRows rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        rows.append({QStringLiteral("E%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i),
            QStringLiteral("部门%1").arg(i % 50)});
    }
    return rows;
}

// Every tag of the XML found, nothing read out of it.
int xmlTags(const QByteArray &xml)
{
    int tags = 0;
    const char *at = xml.constData();
    const char *const end = at + xml.size();
    while ((at = static_cast<const char *>(std::memchr(at, '<', size_t(end - at))))) {
        ++tags;
        ++at;
    }
    return tags;
}

// The floor under any workbook reader: the file read, the two parts unpacked and every tag of
// them found, nothing parsed or kept.
double rawXlsxRead(const QString &path, int *elements)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray bytes = readFile(path);
    const ZipArchive archive(bytes);
    QByteArray part;
    *elements = 0;
    for (const char *name : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        archive.read(QString::fromLatin1(name), kMaxXlsxPartBytes, &part);
        *elements += xmlTags(part);
    }
    return ms(timer);
}

// The file read, decoded and its lines counted.
double rawCsvRead(const QString &path, int *lines)
{
    QElapsedTimer timer;
    timer.start();
    const QString text = QString::fromUtf8(readFile(path));
    *lines = int(text.count(u'\n'));
    return ms(timer);
}

// Cells already in UTF-8 joined with commas and written in one go.
double rawCsvWrite(const QString &path, const QList<QList<QByteArray>> &cells)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QList<QByteArray> &row : cells) {
        for (qsizetype column = 0; column < row.size(); ++column) {
            if (column > 0)
                bytes += ',';
            bytes += row[column];
        }
        bytes += "\r\n";
    }
    writeFile(path, bytes);
    return ms(timer);
}

double peakMegabytes()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void report(const char *name, const char *what, double ours, double raw, double goal, bool correct)
{
    if (raw >= 0)
        std::printf("%-40s %8.1f ms   raw %8.1f ms   goal < %.0f ms: %s%s\n", what, ours, raw, goal,
            ours < goal ? "met" : "MISSED", correct ? "" : "  <-- WRONG RESULT");
    else
        std::printf("%-40s %8.1f ms   goal < %.0f ms: %s%s\n", what, ours, goal, ours < goal ? "met" : "MISSED",
            correct ? "" : "  <-- WRONG RESULT");
    printBenchLine(name, ours, raw, goal);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList header = {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("部门")};
    const TextRows rows = staffRows();
    const QString xlsxIn = dir.filePath(QStringLiteral("staff.xlsx"));
    const QString csvIn = dir.filePath(QStringLiteral("staff.csv"));
    QByteArray workbook;
    QString error;
    if (!xlsxBytes(header, rows, &workbook, &error) || !writeFile(xlsxIn, workbook)
        || !writeFile(csvIn, csvBytes(header, rows))) {
        std::fprintf(stderr, "cannot make the input files: %s\n", qPrintable(error));
        return 1;
    }
    int exitCode = 0;
    ScriptedDialogs dialogs;
    TfrmNameImport window;
    window.show();
    QCoreApplication::processEvents();

    // The bomb: 8,000,000 rows of 33 bytes of XML.
    const QString bomb = dir.filePath(QStringLiteral("bomb.xlsx"));
    if (!XlsxBomb::make(bomb, 8000000)) {
        std::fprintf(stderr, "cannot make the bomb\n");
        return 1;
    }
    {
        const double before = peakMegabytes();
        dialogs.queueOpenFile(bomb);
        QElapsedTimer timer;
        timer.start();
        window.btnReadFile->click();
        const double elapsed = ms(timer);
        const double peak = peakMegabytes();
        const bool refused = dialogs.lastText(ScriptedDialogs::Kind::Error).contains(QStringLiteral("1048576"));
        std::printf(
            "bomb of %.0f KB, sheet of 264 MB: peak memory %.0f MB (%.0f MB before the reading), goal < 500 MB: %s\n",
            double(QFileInfo(bomb).size()) / 1024.0, peak, before, peak < 500 ? "met" : "MISSED");
        report("xlsx_bomb_refused", "spreadsheet bomb to its refusal", elapsed, -1, 2000, refused);
        exitCode |= !refused;
        dialogs.clear();
    }

    // Reading into the memo.
    const QString firstTitle = QStringLiteral("员工0 部门0");
    QString memoText;
    const auto readIntoMemo = [&](const QString &path) {
        window.mmName->clear(); // nothing to ask about replacing
        dialogs.queueOpenFile(path);
        dialogs.queueColumns({1, 2}, true);
        QElapsedTimer timer;
        timer.start();
        window.btnReadFile->click();
        const double elapsed = ms(timer);
        const QString text = window.mmName->toPlainText();
        memoText = text;
        const bool correct = window.lblRowCount->text().toInt() == kRows && text.startsWith(firstTitle + u'\n');
        window.mmName->clear();
        return std::make_pair(elapsed, correct);
    };
    int elements = 0;
    const auto xlsxRead = readIntoMemo(xlsxIn);
    const double xlsxReadRaw = rawXlsxRead(xlsxIn, &elements);
    report("xlsx_read_100k", "workbook 100,000 x 3 into the memo", xlsxRead.first, xlsxReadRaw, 350,
        xlsxRead.second && elements > 3 * kRows);
    int lines = 0;
    const auto csvRead = readIntoMemo(csvIn);
    const double csvReadRaw = rawCsvRead(csvIn, &lines);
    report("csv_read_100k", "CSV 100,000 lines into the memo", csvRead.first, csvReadRaw, 50,
        csvRead.second && lines == kRows + 1);
    {
        // The same lines put into the memo directly: no file, no parsing, no dialog.
        QElapsedTimer timer;
        timer.start();
        window.mmName->setListText(memoText);
        const double fill = ms(timer);
        std::printf("%-40s %8.1f ms   (the floor under both reads above)\n", "memo filled with the same lines", fill);
        printBenchLine("memo_fill_100k", fill, -1, -1);
        window.mmName->clear();
        // The same lines in a text document of no widget, one block per line: what the memo
        // would cost if it did not group lines in blocks.
        QTextDocument document;
        timer.start();
        document.setPlainText(memoText);
        const double documentFill = ms(timer);
        std::printf("%-40s %8.1f ms   (%d blocks, a block per line)\n", "text document of no widget, same lines",
            documentFill, document.blockCount());
        printBenchLine("document_fill_100k", documentFill, -1, -1);
    }
    exitCode |= !xlsxRead.second || !csvRead.second;

    // Writing the list's grid: 序号, hidden id, title, prize.
    QTreeView grid;
    TVirtualTreeAdapter adapter(&grid, true);
    adapter.BeginUpdate();
    adapter.AddColumn(QStringLiteral("序号"), 70, true);
    adapter.AddColumn(QStringLiteral("id"), 30, false);
    adapter.AddColumn(QStringLiteral("抽奖显示内容(不能重复)"), 300, true);
    adapter.AddColumn(QStringLiteral("中奖奖项"), 150, true);
    adapter.AddRows(kRows);
    QList<QList<QByteArray>> cells;
    cells.reserve(kRows + 1);
    cells.append({"序号", "抽奖显示内容(不能重复)", "中奖奖项"});
    for (int row = 0; row < kRows; ++row) {
        const QString prize = row % 7 == 0 ? QStringLiteral("一等奖") : QString();
        adapter.SetCell(0, row, QString::number(row + 1));
        adapter.SetCell(1, row, QString::number(row + 1000));
        adapter.SetCell(2, row, rows[row][1] + u' ' + rows[row][2]);
        adapter.SetCell(3, row, prize);
        cells.append({QByteArray::number(row + 1), (rows[row][1] + u' ' + rows[row][2]).toUtf8(), prize.toUtf8()});
    }
    adapter.EndUpdate();
    const auto exportAs = [&](const QString &filter, const QString &path) {
        dialogs.queueSaveFile(path, filter);
        QElapsedTimer timer;
        timer.start();
        ExportGridToText(&grid, QStringLiteral("全部名单"));
        return ms(timer);
    };
    const QString xlsxOut = dir.filePath(QStringLiteral("out.xlsx"));
    const QString csvOut = dir.filePath(QStringLiteral("out.csv"));
    const double xlsxWrite = exportAs(kXlsxExportFilter, xlsxOut);
    QByteArray sheetXml;
    ZipArchive(readFile(xlsxOut)).read(QStringLiteral("xl/worksheets/sheet1.xml"), kMaxXlsxPartBytes, &sheetXml);
    const double xlsxWriteRaw = rawSheetWrite(dir.filePath(QStringLiteral("raw.xlsx")), sheetXml);
    TextRows written;
    FileProblem problem = FileProblem::None;
    const bool xlsxCorrect = readXlsx(readFile(xlsxOut), &written, &problem) && written.size() == kRows + 1;
    report("xlsx_write_100k", "grid 100,000 rows to a workbook", xlsxWrite, xlsxWriteRaw, 2000, xlsxCorrect);
    const double csvWrite = exportAs(kCsvExportFilter, csvOut);
    const double csvWriteRaw = rawCsvWrite(dir.filePath(QStringLiteral("raw.csv")), cells);
    const bool csvCorrect = readFile(csvOut).count("\r\n") == kRows + 1;
    report("csv_write_100k", "grid 100,000 rows to CSV", csvWrite, csvWriteRaw, 500, csvCorrect);
    exitCode |= !xlsxCorrect || !csvCorrect || !dialogs.texts(ScriptedDialogs::Kind::Report).isEmpty();
    return exitCode;
}
