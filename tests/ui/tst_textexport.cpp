/*
 * Exercises the helpers the list windows rely on: exporting a grid to a GBK text file or an xlsx
 * workbook, listing a folder's files into a combo box, picking a combo item by its text, and
 * handing paths to the desktop. Each test gets a fresh temporary folder, a ScriptedDialogs that
 * answers the save, confirm and report boxes from queued answers and records what was shown, and a
 * tree view filled through TVirtualTreeAdapter, all made in init. Tests check both the bytes
 * written and that no extra file is left in the folder.
 */
#include "GridFill.h"
#include "ScriptedDialogs.h"
#include "files/XlsxReader.h"
#include "ui/SearchFileHelper.h"
#include "ui/ShellHelper.h"
#include "ui/TextExport.h"
#include "ui/UserAction.h"
#include "ui/VirtualTreeHelper.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#endif

// Records the URLs the desktop was asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL passed to open, in call order; read after the handler has been unset.
    QList<QUrl> urls;
public slots:
    // A slot because QDesktopServices::setUrlHandler calls it by the name "open".
    void open(const QUrl &url) { urls.append(url); }
};

// The text export of a grid, the folder listing, the combo selection and the shell open.
class TestTextExport : public QObject
{
    Q_OBJECT

private:
    // Fresh for each test, so entries() can show that an export left no other file behind.
    QTemporaryDir *dir = nullptr;
    // Each box's answer is queued before the action that shows it; an empty save path stands for a
    // cancelled dialog.
    ScriptedDialogs *dialogs = nullptr;
    // The grid ExportGridToText reads; the adapter below fills its columns and rows.
    QTreeView *grid = nullptr;
    TVirtualTreeAdapter *adapter = nullptr;

    // The participant grid: 序号, hidden id, title, prize, and a hidden last column.
    void setUpParticipantGrid(const QList<QStringList> &rows)
    {
        // Columns are rebuilt inside one update, then fillGrid clears and refills the rows; a row
        // with fewer than five cells leaves the rest blank.
        adapter->ClearColumns();
        adapter->BeginUpdate();
        // The third argument sets visibility: columns 1 and 4 are hidden, and the text exports
        // leave them out, ending each line with a trailing tab after the last visible column.
        adapter->AddColumn(QStringLiteral("序号"), 70, true);
        adapter->AddColumn("id", 30, false);
        adapter->AddColumn(QStringLiteral("抽奖显示内容(不能重复)"), 300, true);
        adapter->AddColumn(QStringLiteral("中奖奖项"), 150, true);
        adapter->AddColumn(QStringLiteral("备注"), 50, false);
        adapter->EndUpdate();
        fillGrid(*adapter, rows);
    }
    QString path(const QString &name) const { return dir->filePath(name); }
    // A missing file gives a marker rather than empty bytes, so a comparison with an empty
    // expected result still fails.
    static QByteArray readAll(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static bool writeAll(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        // True only when every byte of the buffer was written.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    QStringList entries() const
    {
        // Hidden and system entries are included, so any leftover file from a failed export shows
        // up.
        return QDir(dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The exports are GBK bytes; decoding them lets tests compare with QString literals.
    QString exportedText(const QString &file) const { return QStringDecoder("GBK").decode(readAll(file)); }

private slots:
    // A workbook is written from any model row by row, the grid's own read in place: both
    // read back as the rows shown, in the columns asked for.
    void workbookHoldsTheModelsRowsInTheColumnsAsked()
    {
        // The cells include an empty string, a text shaped like an xlsx escape sequence and a null
        // QString, each of which must read back literally.
        const QList<QStringList> cells = {{"1", "7", QStringLiteral("张三"), ""}, {"2", "9", "_x0041_", "一等奖"},
            {"3", "12", QString(), QStringLiteral("二等奖")}};
        QStandardItemModel plain(int(cells.size()), 4);
        plain.setHorizontalHeaderLabels({"序号", "id", "标题", "奖项"});
        QTreeView view;
        TVirtualTreeAdapter viewAdapter(&view, true);
        viewAdapter.BeginUpdate();
        for (const char *caption : {"序号", "id", "标题", "奖项"})
            viewAdapter.AddColumn(QString::fromUtf8(caption), 50, true);
        viewAdapter.AddRows(int(cells.size()));
        for (int row = 0; row < cells.size(); ++row) {
            for (int column = 0; column < 4; ++column) {
                plain.setItem(row, column, new QStandardItem(cells[row][column]));
                viewAdapter.SetCell(column, row, cells[row][column]);
            }
        }
        viewAdapter.EndUpdate();
        // Only columns 0, 2 and 3 are asked for. The first row shows that a trailing empty cell is
        // dropped on reading back, while the last row keeps an empty cell between two others as an
        // empty string.
        const TextRows expected = {{"序号", "标题", "奖项"}, {"1", QStringLiteral("张三")}, {"2", "_x0041_", "一等奖"},
            {"3", "", QStringLiteral("二等奖")}};
        // The same export runs over a plain QStandardItemModel and over the adapter's own model,
        // and both must read back alike.
        const QList<const QAbstractItemModel *> models = {&plain, view.model()};
        for (const QAbstractItemModel *model : models) {
            QByteArray bytes;
            QString error;
            QVERIFY2(gridExportBytes(*model, {0, 2, 3}, ExportFormat::Xlsx, &bytes, &error), qPrintable(error));
            TextRows read;
            FileProblem problem = FileProblem::Damaged;
            QVERIFY(readXlsx(bytes, &read, &problem));
            QCOMPARE(read, expected);
        }
    }

    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        dialogs = new ScriptedDialogs;
        grid = new QTreeView;
        adapter = new TVirtualTreeAdapter(grid, true);
    }
    void cleanup()
    {
        delete grid;
        delete dialogs;
        delete dir;
    }

    // --- the export ---

    void exportMatchesTheExpectedFileByteForByte()
    {
        // The cells include an emoji, a tab inside a cell and a three-cell row; the stored
        // expected file fixes exactly how each is written.
        setUpParticipantGrid({
            {"1", "7", QStringLiteral("张三😀"), QStringLiteral("一等奖"), "note"},
            {"2", "8", "Ab\tc", "", "x"},
            {"3", "9", QStringLiteral("李四·")},
        });
        dialogs->queueSaveFile(path("winners.txt"));
        // The second argument becomes the save dialog's initial path.
        ExportGridToText(grid, QStringLiteral("中奖名单2016-02-10_143005"));

        // The text file stays the first kind offered, so it is the one chosen at the start.
        QCOMPARE(dialogs->lastSaveFilter.section(QStringLiteral(";;"), 0, 0), QStringLiteral("txt文件(*.txt)"));
        QCOMPARE(dialogs->lastSaveSuffix, QStringLiteral("txt"));
        QCOMPARE(dialogs->lastSaveInitialPath, QStringLiteral("中奖名单2016-02-10_143005"));
        // No confirm box appears because the file did not exist yet, and no report appears because
        // the write succeeded.
        QCOMPARE(dialogs->count(ScriptedDialogs::Kind::Confirm), 0);
        QCOMPARE(dialogs->count(ScriptedDialogs::Kind::Report), 0);
        const QByteArray expected = readAll(QFINDTESTDATA("data/export_expected.txt"));
        // Keeps an empty or missing expected file from letting the comparison pass.
        QVERIFY(expected.size() > 20);
        QCOMPARE(readAll(path("winners.txt")), expected);
        // The target is the only file left in the folder after the write.
        QCOMPARE(entries(), QStringList({"winners.txt"}));
    }

    void rowsFollowTheSortAndColumnsTheOrderAdded()
    {
        setUpParticipantGrid({{"1", "7", "b", "x"}, {"2", "8", "C", "y"}, {"3", "9", "a", "z"}});
        // One click sorts the title column descending. C comes before b, so the comparison ignores
        // case. The export then follows the view's sorted row order.
        adapter->HeaderClick(2); // descending: C, b, a
        // Moving a section on screen must not reorder the file's columns: they stay in the order
        // they were added.
        grid->header()->moveSection(3, 0); // dragged on screen; the file keeps the added order
        dialogs->queueSaveFile(path("all.txt"));
        ExportGridToText(grid, "all");
        QCOMPARE(exportedText(path("all.txt")),
            QStringLiteral("序号\t抽奖显示内容(不能重复)\t中奖奖项\t\r\n"
                           "2\tC\ty\t\r\n1\tb\tx\t\r\n3\ta\tz\t\r\n"));
    }

    void anEmptyGridWritesTheHeaderLineOnly()
    {
        // With no rows, the header line and its CRLF are still written.
        setUpParticipantGrid({});
        dialogs->queueSaveFile(path("empty.txt"));
        ExportGridToText(grid, "empty");
        QCOMPARE(exportedText(path("empty.txt")), QStringLiteral("序号\t抽奖显示内容(不能重复)\t中奖奖项\t\r\n"));
    }

    void cancellingWritesNothing()
    {
        setUpParticipantGrid({{"1", "7", "a"}});
        // An empty path is the cancelled dialog, so no confirm box follows and no file is made.
        dialogs->queueSaveFile(QString());
        ExportGridToText(grid, "all");
        QCOMPARE(dialogs->count(ScriptedDialogs::Kind::SaveFile), 1);
        QCOMPARE(dialogs->count(ScriptedDialogs::Kind::Confirm), 0);
        QVERIFY(entries().isEmpty());
    }

    void anExistingFileIsReplacedOnlyOnYes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps the file") << false;
        QTest::newRow("Yes replaces all of it") << true;
    }
    void anExistingFileIsReplacedOnlyOnYes()
    {
        QFETCH(bool, yes);
        setUpParticipantGrid({{"1", "7", "a"}});
        // The old content is longer than the export, so a Yes that only wrote over the start would
        // leave old bytes at the end and fail the comparison.
        const QByteArray old(5000, 'o'); // longer than the new content
        QVERIFY(writeAll(path("list.txt"), old));
        dialogs->queueSaveFile(path("list.txt"));
        dialogs->queueConfirm(yes);
        ExportGridToText(grid, "list");
        // The same question is asked whichever answer is given.
        QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Confirm), QStringList({"该文件已经存在，要覆盖吗？"}));
        if (yes)
            QCOMPARE(exportedText(path("list.txt")),
                QStringLiteral("序号\t抽奖显示内容(不能重复)\t中奖奖项\t\r\n1\ta\t\t\r\n"));
        else
            QCOMPARE(readAll(path("list.txt")), old);
        QCOMPARE(entries(), QStringList({"list.txt"}));
        QCOMPARE(dialogs->count(ScriptedDialogs::Kind::Report), 0);
    }

    void aFileThatCannotBeCreatedIsReported()
    {
        setUpParticipantGrid({{"1", "7", "a"}});
        dialogs->queueSaveFile(path("no such folder/list.txt"));
        // Run as a user action, so the failure is caught and shown through the dialogs instead of
        // escaping the test.
        runUserAction([&] { ExportGridToText(grid, "list"); });
        QCOMPARE(dialogs->count(ScriptedDialogs::Kind::Report), 1);
        QVERIFY(dialogs->lastText(ScriptedDialogs::Kind::Report).contains("list.txt"));
        QVERIFY(entries().isEmpty());
    }

    void aCutOffWriteKeepsTheOldFileAndLeavesNothingBehind_data()
    {
        QTest::addColumn<int>("rows");
        // Both sizes exceed the 8192-byte limit set below; the second is cut off far before the
        // end of its data.
        QTest::newRow("a little over the limit") << 600; // about 10 KB
        QTest::newRow("far over the limit") << 4000; // about 70 KB
    }
    void aCutOffWriteKeepsTheOldFileAndLeavesNothingBehind()
    {
#ifdef Q_OS_UNIX
        QFETCH(int, rows);
        QList<QStringList> cells;
        for (int i = 0; i < rows; ++i)
            cells.append({QString::number(i + 1), QString::number(i), QStringLiteral("参加者%1").arg(i)});
        setUpParticipantGrid(cells);
        QVERIFY(writeAll(path("list.txt"), "OLD"));
        dialogs->queueSaveFile(path("list.txt"));
        dialogs->queueConfirm(true);

        // Files may grow to 8 KiB only, as on a disk that fills up during the write.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, writing past the limit fails with an error instead of ending the
        // test process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered; the saved limits are put back afterwards.
        small.rlim_cur = 8192;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        runUserAction([&] { ExportGridToText(grid, "list"); });
        // Restored straight after the action, before any QCOMPARE below can return early with the
        // limit still in force.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QCOMPARE(dialogs->count(ScriptedDialogs::Kind::Report), 1);
        const QString report = dialogs->lastText(ScriptedDialogs::Kind::Report);
        // The report is the path, a newline, then the system's reason, which must be a real
        // message.
        QVERIFY2(report.startsWith(path("list.txt") + "\n"), qPrintable(report));
        const QString reason = report.section('\n', 1);
        QVERIFY2(!reason.isEmpty() && !reason.contains("Unknown error"), qPrintable(report));
        // The cut-off write leaves the old content as it was and no partial or extra file.
        QCOMPARE(readAll(path("list.txt")), QByteArray("OLD"));
        QCOMPARE(entries(), QStringList({"list.txt"}));
#else
        // Without RLIMIT_FSIZE there is no way here to make the disk seem full.
        QSKIP("needs a file size limit");
#endif
    }

    void encodeGbk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << "Ab 1\t\r\n" << QByteArray("Ab 1\t\r\n");
        QTest::newRow("Chinese") << QStringLiteral("中奖") << QByteArray("\xD6\xD0\xBD\xB1");
        // A character that has no GBK code becomes a single question mark, even a surrogate pair
        // that takes two QChars; a lone surrogate also becomes one.
        QTest::newRow("emoji is one ?") << QStringLiteral("a😀b") << QByteArray("a?b");
        QTest::newRow("two emoji") << QStringLiteral("😀😀") << QByteArray("??");
        QTest::newRow("lone surrogate") << (QString(QChar(0xD800)) + "x") << QByteArray("?x");
        // The no-break space and Korean text are replaced too, while the ideographic space keeps a
        // two-byte code of its own.
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << QByteArray("a?b");
        QTest::newRow("ideographic space kept") << QStringLiteral("\u3000") << QByteArray("\xA1\xA1");
        QTest::newRow("Korean") << QStringLiteral("한") << QByteArray("?");
    }
    void encodeGbk()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(EncodeGbk(text), bytes);
    }

    // --- folder listing and combo selection ---

    void listFolderFilesOffersEveryFileAndNoFolder()
    {
        QVERIFY(writeAll(path("b.jpg"), "b"));
        QVERIFY(writeAll(path("Thumbs.db"), "t"));
        QVERIFY(writeAll(path(".hidden.png"), "h"));
        QVERIFY(writeAll(path(QStringLiteral("奖品.PNG")), "p"));
        QVERIFY(QDir(dir->path()).mkdir("old"));
        QComboBox box;
        box.addItems({"stale", "items"});
        box.setCurrentIndex(1);
        QSignalSpy changed(&box, &QComboBox::currentIndexChanged);

        // The trailing slash is accepted. The subfolder is left out, while hidden files and
        // Thumbs.db are kept whatever their suffix.
        ListFolderFiles(dir->path() + "/", &box);
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        QStringList expectedSet = {".hidden.png", "Thumbs.db", "b.jpg", QStringLiteral("奖品.PNG")};
#ifdef Q_OS_UNIX
        // On Unix the items must follow readdir's order exactly, once the dot entries and the
        // subfolder are removed.
        QStringList listingOrder; // the file system's own order, unsorted
        if (DIR *listing = opendir(QFile::encodeName(dir->path()).constData())) {
            while (const dirent *entry = readdir(listing)) {
                const QString name = QFile::decodeName(entry->d_name);
                if (name != "." && name != ".." && name != "old")
                    listingOrder << name;
            }
            closedir(listing);
        }
        QCOMPARE(items, listingOrder);
#endif
        // Sorting both lists lets the set check hold on every platform.
        items.sort();
        expectedSet.sort();
        QCOMPARE(items, expectedSet);
        // The stale items are gone and nothing is selected, yet currentIndexChanged was never
        // emitted, although the index moved from 1 to -1.
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(changed.count(), 0);
    }

    void listFolderFilesTakesWindowsSeparators()
    {
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("Data/奖品图片")));
        QVERIFY(writeAll(path(QStringLiteral("Data/奖品图片/a.jpg")), "a"));
        QComboBox box;
        // Backslash separators are converted before listing, so the nested Chinese folder is
        // found.
        ListFolderFiles(dir->path() + QStringLiteral("\\Data\\奖品图片\\"), &box);
        QCOMPARE(box.count(), 1);
        QCOMPARE(box.itemText(0), QStringLiteral("a.jpg"));
    }

    void aMissingFolderEmptiesTheBox()
    {
        QComboBox box;
        box.addItems({"stale"});
        // A folder that does not exist clears the stale items instead of keeping them.
        ListFolderFiles(path("missing/"), &box);
        QCOMPARE(box.count(), 0);
    }

    void selectComboItem_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // Every box starts with item 0 selected.
        QTest::newRow("exact") << QStringList({"a.jpg", "b.jpg"}) << "b.jpg" << 1;
        // When no item matches, the selection stays at 0, where the test put it.
        QTest::newRow("case matters") << QStringList({"x.jpg", "a.jpg"}) << "A.jpg" << 0;
        // Of several equal items, the first is chosen.
        QTest::newRow("first of equals") << QStringList({"x", "b", "b"}) << "b" << 1;
        QTest::newRow("empty text, empty item") << QStringList({"x", ""}) << "" << 1;
        QTest::newRow("empty text, no empty item") << QStringList({"x", "y"}) << "" << 0;
    }
    void selectComboItem()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QFETCH(int, expected);
        QComboBox box;
        box.addItems(items);
        box.setCurrentIndex(0);
        SelectComboItem(&box, text);
        QCOMPARE(box.currentIndex(), expected);
    }

    void shellOpenHandsTheFolderToTheDesktop()
    {
        UrlCatcher catcher;
        // Sending file URLs to the catcher keeps the real desktop from opening anything.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        // The backslashes become slashes in the URL, and the trailing slash is kept.
        ShellOpen(dir->path() + QStringLiteral("\\Data\\奖品图片\\"));
        ShellOpen(path("missing.jpg")); // not checked, not reported
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.urls.size(), 2);
        QCOMPARE(catcher.urls[0], QUrl::fromLocalFile(dir->path() + QStringLiteral("/Data/奖品图片/")));
        QCOMPARE(catcher.urls[1].toLocalFile(), path("missing.jpg"));
        // Neither call shows a dialog, not even for the missing file.
        QCOMPARE(dialogs->shown().size(), 0);
    }
};

QTEST_MAIN(TestTextExport)
#include "tst_textexport.moc"
