/*
 * Drives the participant list window and the bulk import window through a fixture whose scripted
 * dialogs answer save, open, confirm and column questions from queues, in the order the windows
 * ask them. Tests store titles in the database, click a button or call an export, then check the
 * written bytes, the memo text, the counters and what the dialogs were shown. Reading a file goes
 * through the import window, which may ask which columns hold the titles and whether to replace
 * text already typed. Each test gets a fresh fixture and a pair of windows that are linked and
 * shown. Cleanup destroys them before the fixture checks its own state.
 */
#include "ScriptedDialogs.h"
#include "TestAppFolder.h"
#include "WindowTestFixture.h"
#include "XlsxBomb.h"
#include "files/ParticipantFile.h"
#include "files/ZipArchive.h"
#include "participants/TfrmName.h"
#include "participants/TfrmNameImport.h"
#include "store/DrawRecord.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "ui/ColumnChoiceDialog.h"
#include "ui/TextExport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using Kind = ScriptedDialogs::Kind;
// Lets ExportFormat serve as a QTest data column and as a QFETCH type.
Q_DECLARE_METATYPE(ExportFormat)

// Participant files through the windows: the list's exports to CSV and XLSX, reading a file
// into the bulk import's memo, and the column question. Fixtures: see tst_participantfiles.
class TestFileImportExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowTestFixture> fixture;
    std::unique_ptr<TfrmName> list;
    // The import window is given the list through setNameList, so cleanup resets it before the
    // list.
    std::unique_ptr<TfrmNameImport> window;

    static void store(const QStringList &titles) { QVERIFY(WindowTestFixture::addNames(titles)); }
    // Ordered by id, so the comma-joined result follows insertion order. Tests compare it with a
    // comma-joined list.
    static QString storedTitles() { return columnValues("select Title from tb_Name order by id", "Title"); }
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // A missing file yields a marker instead of empty bytes, so it cannot match an empty
        // expectation.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Gives the filter string the scripted save dialog reports as chosen. Text falls through to
    // the general export filter.
    static QString filterOf(ExportFormat format)
    {
        switch (format) {
        case ExportFormat::Csv: return kCsvExportFilter;
        case ExportFormat::Xlsx: return kXlsxExportFilter;
        case ExportFormat::Text: break;
        }
        return kExportFilter;
    }
    QString memoText() const { return window->mmName->toPlainText(); }
    // Reads a file through "从文件读取…", answering the column question when one is queued.
    void readFile(const QString &path)
    {
        // The open answer must be queued before the click, because the click runs the whole read
        // before it returns.
        fixture->dialogs.queueOpenFile(path);
        QTest::mouseClick(window->btnReadFile, Qt::LeftButton);
    }
    void verifyControlsFree() const
    {
        // After any read, whether finished, refused or cancelled, the buttons are enabled again
        // and the memo is editable.
        QVERIFY(window->btnReadFile->isEnabled());
        QVERIFY(window->btnImport->isEnabled());
        QVERIFY(window->btnClean->isEnabled());
        QVERIFY(!window->mmName->isReadOnly());
    }
    static QStringList awkwardTitles()
    {
        // Titles that stress the formats: a comma, quotes, a tab, leading zeros, an emoji, 1000
        // characters, and a text in the _xHHHH_ form that workbook files use for escaped
        // characters, which must come back literally.
        return {QStringLiteral("张三"), QStringLiteral("李四,财务部"), QStringLiteral("say \"hi\""),
            QStringLiteral("tab\there"), QStringLiteral("007"), QStringLiteral("😀 笑脸"), QString(1000, QChar(u'名')),
            QStringLiteral("_x0041_")};
    }

private slots:
    void init()
    {
        fixture = std::make_unique<WindowTestFixture>();
        QVERIFY(fixture->isValid());
        list = std::make_unique<TfrmName>();
        window = std::make_unique<TfrmNameImport>();
        // Links the import window to the list window.
        window->setNameList(list.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        window.reset();
        list.reset();
        CHECK_AND_RESET_FIXTURE(fixture);
    }

    // --- export and read back

    void exportedTitlesReadBackIdentical_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::newRow("csv") << ExportFormat::Csv;
        QTest::newRow("xlsx") << ExportFormat::Xlsx;
    }
    void exportedTitlesReadBackIdentical()
    {
        QFETCH(ExportFormat, format);
        store(awkwardTitles());
        // The typed extension matches the chosen format, so both point the same way.
        const QString path = fixture->folder.file(
            format == ExportFormat::Csv ? QStringLiteral("全部名单.csv") : QStringLiteral("全部名单.xlsx"));
        fixture->dialogs.queueSaveFile(path, filterOf(format));
        QTest::mouseClick(list->btnExportAll, Qt::LeftButton);
        // No report means the export succeeded.
        QCOMPARE(fixture->dialogs.count(Kind::Report), 0);

        // The list's columns: 序号, 抽奖显示内容(不能重复), 中奖奖项; the title is the second.
        fixture->dialogs.queueColumns({1}, true);
        // Answers the column question with column index 1 and the first row as a header.
        readFile(path);
        QCOMPARE(fixture->dialogs.count(Kind::Error), 0);
        // The first row shown to the column question is the list's own header.
        QCOMPARE(fixture->dialogs.lastColumnRows.value(0),
            QStringList(
                {QStringLiteral("序号"), QStringLiteral("抽奖显示内容(不能重复)"), QStringLiteral("中奖奖项")}));
        // One title per memo line. None of these titles holds a newline, so splitting on '\n'
        // recovers them exactly.
        QCOMPARE(memoText().split(u'\n'), awkwardTitles());
        // The row counter equals the number of titles, here 8.
        QCOMPARE(window->lblRowCount->text(), QString::number(awkwardTitles().size()));
    }

    void theSaveDialogOffersTheKindsAndTheChoiceDecides_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QByteArray>("start");
        // The text export is GBK and tab-separated. Each field is followed by a tab, lines end in
        // CRLF, and the empty prize column still gets its tab.
        QTest::newRow("txt") << ExportFormat::Text
                             << EncodeGbk(
                                    QStringLiteral("序号\t抽奖显示内容(不能重复)\t中奖奖项\t\r\n1\t张三\t\t\r\n"));
        // CSV starts with the UTF-8 byte order mark, has no trailing separator and ends lines in
        // CRLF.
        QTest::newRow("csv") << ExportFormat::Csv
                             << QByteArray("\xEF\xBB\xBF")
                + QStringLiteral("序号,抽奖显示内容(不能重复),中奖奖项\r\n1,张三,\r\n").toUtf8();
        // Only the zip local-file signature is fixed for a workbook, so the xlsx row is checked by
        // prefix.
        QTest::newRow("xlsx") << ExportFormat::Xlsx << QByteArray("PK\x03\x04");
    }
    void theSaveDialogOffersTheKindsAndTheChoiceDecides()
    {
        QFETCH(ExportFormat, format);
        QFETCH(QByteArray, start);
        store({QStringLiteral("张三")});
        // Without an extension, the chosen filter alone decides the format.
        const QString path = fixture->folder.file(QStringLiteral("名单"));
        fixture->dialogs.queueSaveFile(path, filterOf(format));
        QTest::mouseClick(list->btnExportAll, Qt::LeftButton);
        // Whatever is chosen, the same three kinds are offered, with txt as the default suffix.
        QCOMPARE(fixture->dialogs.lastSaveFilter,
            QStringLiteral("txt文件(*.txt);;CSV 文件 (UTF-8)(*.csv);;Excel 工作簿(*.xlsx)"));
        QCOMPARE(fixture->dialogs.lastSaveSuffix, QStringLiteral("txt"));
        const QByteArray bytes = readAll(path);
        if (format == ExportFormat::Xlsx)
            QVERIFY(bytes.startsWith(start));
        else
            QCOMPARE(bytes, start);
    }

    void theMenuWinnersExportWritesAWorkbook()
    {
        store({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("00123")});
        QVERIFY(!WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 5, 1, 1).isEmpty());
        // Everyone except 李四 wins the newest prize. The export then lists two winners, numbered 1
        // and 2 from the top, and 00123 keeps its leading zeros.
        QVERIFY(ExecuteSql(
            "update tb_Name set PrizeID = (select max(id) from tb_Prize) where Title <> '李四'", kDatabaseFile));
        const QString path = fixture->folder.file(QStringLiteral("中奖名单.xlsx"));
        fixture->dialogs.queueSaveFile(path, kXlsxExportFilter);
        list->ExportWinners();
        // The suggested file name starts with 中奖名单.
        QVERIFY(fixture->dialogs.lastSaveInitialPath.startsWith(QStringLiteral("中奖名单")));
        const ParticipantFileContent content = readParticipantFile(path);
        QCOMPARE(content.problem, FileProblem::None);
        const TextRows expected = {
            {QStringLiteral("序号"), QStringLiteral("抽奖显示内容(不能重复)"), QStringLiteral("中奖奖项")},
            {"1", QStringLiteral("张三"), QStringLiteral("一等奖")},
            {"2", QStringLiteral("00123"), QStringLiteral("一等奖")}};
        QCOMPARE(content.rows.toRows(), expected);

        // The second sheet carries the draw record's head, for checking the record later.
        const QByteArray bytes = readAll(path);
        ZipArchive archive(bytes);
        QByteArray workbook;
        QByteArray second;
        // 1 << 20 caps each entry read at 1 MiB.
        QCOMPARE(archive.read(QStringLiteral("xl/workbook.xml"), 1 << 20, &workbook), ZipArchive::Entry::Read);
        QVERIFY(workbook.contains(QStringLiteral("抽奖记录").toUtf8()));
        QCOMPARE(archive.read(QStringLiteral("xl/worksheets/sheet2.xml"), 1 << 20, &second), ZipArchive::Entry::Read);
        // Written row by row, the sheets hold their texts inline.
        QVERIFY(second.contains(QStringLiteral("记录校验码").toUtf8()));
    }

    // After a recorded stop the head is written into the workbook; the text file keeps its format.
    void winnersWorkbookCarriesTheRecordHead()
    {
        store({QStringLiteral("张三"), QStringLiteral("李四")});
        QVERIFY(!WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 5, 1, 1).isEmpty());
        const qint64 prizeId =
            QueryTable(QStringLiteral("select max(id) from tb_Prize"), kDatabaseFile).FieldInteger(0);
        // The callback makes the database change and fills in the stop event. Its true return lets
        // runRecorded record the stop, and the record's head then changes.
        QVERIFY(DrawRecord::runRecorded([&](QJsonObject *event) {
            ExecuteSql(
                QStringLiteral("update tb_Name set PrizeID = %1 where Title = '张三'").arg(prizeId), kDatabaseFile);
            *event = DrawRecord::stopEvent(prizeId, QStringLiteral("一等奖"), 1, 2, DrawRecord::CandidateDigest({}),
                {{QStringLiteral("张三"), winnerIds(prizeId, QStringLiteral("张三"))}});
            return true;
        }));
        const QString head = DrawRecord::Head();
        // The head is 16 characters.
        QCOMPARE(head.size(), 16);
        const QString path = fixture->folder.file(QStringLiteral("中奖名单.xlsx"));
        fixture->dialogs.queueSaveFile(path, kXlsxExportFilter);
        list->ExportWinners();
        QByteArray strings; // the record's sheet, its texts inline
        QCOMPARE(ZipArchive(readAll(path)).read(QStringLiteral("xl/worksheets/sheet2.xml"), 1 << 20, &strings),
            ZipArchive::Entry::Read);
        QVERIFY2(strings.contains(head.toUtf8()), strings.constData());
        // The sheet also carries the verify command line for this head.
        QVERIFY(strings.contains(("luckydraw --verify-record --head " + head).toUtf8()));

        const QString textPath = fixture->folder.file(QStringLiteral("中奖名单.txt"));
        fixture->dialogs.queueSaveFile(textPath, kExportFilter);
        list->ExportWinners();
        // The text export keeps its plain three-column layout, with no head added.
        QCOMPARE(readAll(textPath),
            EncodeGbk(QStringLiteral("序号\t抽奖显示内容(不能重复)\t中奖奖项\t\r\n1\t张三\t一等奖\t\r\n")));
    }

    void aFailedWorkbookLeavesTheOldFileAndSaysWhy()
    {
        // 40000 characters exceed the 32767-character limit of a worksheet cell, which is why the
        // report must quote that number.
        store({QString(40000, u'x')}); // longer than a worksheet cell takes
        const QString path = fixture->folder.file(QStringLiteral("名单.xlsx"));
        QVERIFY(fixture->folder.writeFile(QStringLiteral("名单.xlsx"), "old content"));
        fixture->dialogs.queueSaveFile(path, kXlsxExportFilter);
        // The file already exists, so the overwrite question is asked and answered yes.
        fixture->dialogs.queueConfirm(true); // overwrite
        QTest::mouseClick(list->btnExportAll, Qt::LeftButton);
        QCOMPARE(fixture->dialogs.texts(Kind::Confirm), QStringList{kOverwriteQuestion});
        QCOMPARE(readAll(path), QByteArray("old content"));
        const QString report = fixture->dialogs.lastText(Kind::Report);
        QVERIFY2(report.contains(QStringLiteral("名单.xlsx")) && report.contains("32767"), qPrintable(report));
        // The hidden-files listing with "*.xlsx*" catches any side file left by the failed write.
        // Only the old file may remain.
        QCOMPARE(
            QDir(fixture->folder.path()).entryList({"*.xlsx*"}, QDir::Files | QDir::Hidden), QStringList{"名单.xlsx"});
    }

    void anUnwritableFolderIsReported_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::newRow("csv") << ExportFormat::Csv;
        QTest::newRow("xlsx") << ExportFormat::Xlsx;
    }
    void anUnwritableFolderIsReported()
    {
        QFETCH(ExportFormat, format);
        store({QStringLiteral("张三")});
        // The folder does not exist, so one report is expected, naming it.
        fixture->dialogs.queueSaveFile(fixture->folder.file(QStringLiteral("没有的文件夹/名单")), filterOf(format));
        QTest::mouseClick(list->btnExportAll, Qt::LeftButton);
        QCOMPARE(fixture->dialogs.count(Kind::Report), 1);
        QVERIFY(fixture->dialogs.lastText(Kind::Report).contains(QStringLiteral("没有的文件夹")));
    }

    void theTypedExtensionDecidesTheKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ExportFormat>("filterChosen");
        QTest::addColumn<ExportFormat>("written");
        // A known extension wins over the chosen filter, in any letter case. No extension, or an
        // unknown one, leaves the choice to the filter.
        QTest::newRow(".xlsx typed, txt chosen") << "名单.xlsx" << ExportFormat::Text << ExportFormat::Xlsx;
        QTest::newRow(".csv typed, txt chosen") << "名单.csv" << ExportFormat::Text << ExportFormat::Csv;
        QTest::newRow(".TXT typed, xlsx chosen") << "名单.TXT" << ExportFormat::Xlsx << ExportFormat::Text;
        QTest::newRow(".Xlsx typed, csv chosen") << "名单.Xlsx" << ExportFormat::Csv << ExportFormat::Xlsx;
        QTest::newRow("no extension, csv chosen") << "名单" << ExportFormat::Csv << ExportFormat::Csv;
        QTest::newRow("another extension, xlsx chosen") << "名单.dat" << ExportFormat::Xlsx << ExportFormat::Xlsx;
    }
    void theTypedExtensionDecidesTheKind()
    {
        QFETCH(QString, name);
        QFETCH(ExportFormat, filterChosen);
        QFETCH(ExportFormat, written);
        // Checks the format decision directly, then checks that the written file really has that
        // kind's signature.
        QCOMPARE(exportFormatOf(name, filterOf(filterChosen)), written);
        store({QStringLiteral("张三")});
        const QString path = fixture->folder.file(name);
        fixture->dialogs.queueSaveFile(path, filterOf(filterChosen));
        QTest::mouseClick(list->btnExportAll, Qt::LeftButton);
        const QByteArray bytes = readAll(path);
        switch (written) {
        case ExportFormat::Xlsx: QVERIFY(bytes.startsWith("PK\x03\x04")); break;
        case ExportFormat::Csv: QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); break;
        case ExportFormat::Text: QVERIFY(bytes.startsWith(EncodeGbk(QStringLiteral("序号\t")))); break;
        }
    }

    void formulaLikeTitlesAreGuardedInCsvAndReadBackUnchanged()
    {
        // Titles starting with =, +, - or @ are written to CSV with a leading apostrophe. A title
        // that already starts with an apostrophe gets one more, so the apostrophe prefix can be
        // removed on reading. O'Neil is left alone because its apostrophe is not first.
        const QStringList titles = {QStringLiteral("=1+1"), QStringLiteral("+86 138 0013 8000"), QStringLiteral("-2+3"),
            QStringLiteral("@SUM(A1)"), QStringLiteral("'=已有撇号"), QStringLiteral("O'Neil")};
        store(titles);
        const QString path = fixture->folder.file(QStringLiteral("全部名单.csv"));
        fixture->dialogs.queueSaveFile(path, kCsvExportFilter);
        QTest::mouseClick(list->btnExportAll, Qt::LeftButton);
        const QString written = QString::fromUtf8(readAll(path));
        // Each needle spans the line start, the index and the closing comma, so it matches the
        // whole field.
        for (const QString &guarded :
            {QStringLiteral("\n1,'=1+1,"), QStringLiteral("\n2,'+86 138 0013 8000,"), QStringLiteral("\n3,'-2+3,"),
                QStringLiteral("\n4,'@SUM(A1),"), QStringLiteral("\n5,''=已有撇号,"), QStringLiteral("\n6,O'Neil,")})
            QVERIFY2(written.contains(guarded), qPrintable(guarded));

        fixture->dialogs.queueColumns({1}, true);
        readFile(path);
        // Reading back removes the guard and returns the titles as stored.
        QCOMPARE(memoText().split(u'\n'), titles);
    }

    // --- reading a file into the memo

    void aFilePastTheLimitsIsRefusedNamingIt()
    {
        const QString path = fixture->folder.file(QStringLiteral("炸弹.xlsx"));
        // A workbook the reader must refuse as over the sheet row limit, without filling the memo.
        QVERIFY(XlsxBomb::make(path, 2000000));
        window->mmName->setPlainText(QStringLiteral("已有的名单"));
        readFile(path);
        QCOMPARE(fixture->dialogs.lastText(Kind::Error),
            QStringLiteral(
                "无法读取文件“炸弹.xlsx”：\n行数超过 1048576 行（Excel 工作表的行数上限），不像是一份名单。"));
        // The refused read leaves the typed text as it was.
        QCOMPARE(memoText(), QStringLiteral("已有的名单"));
        verifyControlsFree();
    }

    void aLongReadingKeepsTheWindowAliveAndCanBeCancelled()
    {
        // Enough lines that reading them lasts well beyond the first look at the progress.
        const QString path = fixture->folder.file(QStringLiteral("大名单.txt"));
        {
            QFile file(path);
            QByteArray lines;
            // A million lines of about 20 bytes each, roughly 20 MB, so the read lasts long enough
            // for the poll to catch it.
            for (int i = 0; i < 1000000; ++i)
                lines += "participant " + QByteArray::number(i) + "\r\n";
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size());
        }
        window->mmName->setPlainText(QStringLiteral("已有的名单"));
        bool buttonsLocked = false;
        QPointer<QProgressDialog> progress;
        QString label;
        QString cancelCaption;
        QTimer poll;
        // A 1 ms interval lets the poll fire inside the window's own event loop while the read
        // runs.
        poll.setInterval(1);
        connect(&poll, &QTimer::timeout, this, [&] {
            // The window's own event loop runs while the file is read.
            if (progress)
                return;
            progress = window->findChild<QProgressDialog *>(QStringLiteral("dlgReadProgress"));
            if (!progress)
                return;
            // Captured while reading: the read and import buttons are disabled and the memo is
            // read-only.
            buttonsLocked =
                !window->btnReadFile->isEnabled() && !window->btnImport->isEnabled() && window->mmName->isReadOnly();
            label = progress->labelText();
            auto *cancel = progress->findChild<QPushButton *>();
            cancelCaption = cancel ? cancel->text() : QString();
            // Cancelling must end the read with the memo unchanged, and with no error and no
            // question.
            if (cancel)
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        poll.start();
        readFile(path);
        poll.stop();
        QVERIFY(buttonsLocked);
        QCOMPARE(label, QStringLiteral("正在读取文件“大名单.txt”…"));
        QCOMPARE(cancelCaption, QStringLiteral("取消"));
        // The QPointer turns null when the progress dialog is deleted.
        QVERIFY(!progress); // gone with the reading
        QCOMPARE(memoText(), QStringLiteral("已有的名单"));
        QCOMPARE(fixture->dialogs.count(Kind::Error) + fixture->dialogs.count(Kind::Confirm), 0);
        verifyControlsFree();

        // The window reads the next file as usual.
        fixture->dialogs.queueConfirm(true);
        readFile(QFINDTESTDATA("data/names_gbk.txt"));
        QCOMPARE(memoText(), QStringLiteral("周婉清\n郭子昂"));
    }

    void typedTextIsReplacedOnlyOnYes_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("after");
        const QString read = QStringLiteral("周婉清\n郭子昂");
        // The question is asked only when the memo holds real typed text. Empty text, blank lines
        // or the window's sample lines are replaced without asking.
        QTest::newRow("typed, no") << QStringLiteral("我的名单") << true << false << QStringLiteral("我的名单");
        QTest::newRow("typed, yes") << QStringLiteral("我的名单") << true << true << read;
        QTest::newRow("empty") << QString() << false << false << read;
        QTest::newRow("blank lines") << QStringLiteral(" \n\n") << false << false << read;
        QTest::newRow("the sample lines")
            << QStringLiteral("林晓雯\n陈志远\n周婉清（市场部）\n郭子昂") << false << false << read;
    }
    void typedTextIsReplacedOnlyOnYes()
    {
        QFETCH(QString, memo);
        QFETCH(bool, asked);
        QFETCH(bool, yes);
        QFETCH(QString, after);
        window->mmName->setPlainText(memo);
        if (asked)
            fixture->dialogs.queueConfirm(yes);
        readFile(QFINDTESTDATA("data/names_gbk.txt"));
        // When asked, the question is this exact text. Otherwise no confirm appears at all.
        QCOMPARE(fixture->dialogs.texts(Kind::Confirm),
            asked ? QStringList{QStringLiteral("左侧输入框中已有名单，读取的文件将替换这些内容。是否继续？")}
                  : QStringList{});
        QCOMPARE(memoText(), after);
    }

    // A file read into the memo leaves it as setting its text does: the caret at the start, no
    // undo step back to the replaced text, and typing and the line counter going on as usual.
    void aReadFileLeavesTheMemoAsSettingItsTextDoes()
    {
        window->mmName->setPlainText(QStringLiteral("旧名单"));
        window->mmName->moveCursor(QTextCursor::End);
        // Builds up undo history before the read. The read must drop it.
        QTest::keyClicks(window->mmName, "x"); // undo steps before the reading
        QTest::keyClick(window->mmName, Qt::Key_Return);
        QTest::keyClicks(window->mmName, "y");
        fixture->dialogs.queueConfirm(true);
        readFile(QFINDTESTDATA("data/names_gbk.txt"));
        QCOMPARE(memoText(), QStringLiteral("周婉清\n郭子昂"));
        QCOMPARE(window->mmName->textCursor().position(), 0);
        QVERIFY(!window->mmName->textCursor().hasSelection());
        // Nothing before the read can be undone.
        QVERIFY(!window->mmName->document()->isUndoAvailable());
        QCOMPARE(window->lblRowCount->text(), QStringLiteral("2"));

        QTest::keyClicks(window->mmName, "A");
        QTest::keyClick(window->mmName, Qt::Key_Return);
        QCOMPARE(memoText(), QStringLiteral("A\n周婉清\n郭子昂"));
        QCOMPARE(window->lblRowCount->text(), QStringLiteral("3"));
        // More undos than the typing made stop at the read text and go no further back.
        window->mmName->undo();
        window->mmName->undo();
        window->mmName->undo();
        QCOMPARE(memoText(), QStringLiteral("周婉清\n郭子昂")); // and no further back
        QCOMPARE(window->lblRowCount->text(), QStringLiteral("2"));
    }

    // A long list goes into the memo in blocks of many lines; every line must still be a line
    // of its own to the eye, the counter, the clipboard, a triple click, typing and the import.
    void aLongListIsOneLinePerNameEverywhere()
    {
        QStringList names;
        // Two full blocks plus 22 lines, so the memo holds three blocks with the last one partly
        // filled.
        for (int i = 1; i <= 2 * ImportMemo::kLinesPerBlock + 22; ++i)
            names << QStringLiteral("参选人%1").arg(i);
        QVERIFY(fixture->folder.writeFile(QStringLiteral("长名单.txt"), names.join(u'\n').toUtf8()));
        readFile(fixture->folder.file(QStringLiteral("长名单.txt")));
        QCOMPARE(memoText().split(u'\n'), names);
        QCOMPARE(window->lblRowCount->text(), QString::number(names.size()));
        // Several lines share one document block. Copying, counting and importing must still see
        // '\n'-separated lines.
        QVERIFY(window->mmName->document()->blockCount() < names.size()); // the lines are grouped

        window->mmName->selectAll();
        window->mmName->copy();
        QCOMPARE(QGuiApplication::clipboard()->text().split(u'\n'), names);

        // A triple click on a line in the middle of a block selects that line.
        const int line = ImportMemo::kLinesPerBlock + 5;
        // find selects the name. Clearing the selection leaves the caret at its end, and the click
        // point sits 4 px to the left so it lands on the name's last character.
        QTextCursor cursor = window->mmName->document()->find(names[line]);
        QVERIFY(!cursor.isNull());
        cursor.clearSelection();
        window->mmName->setTextCursor(cursor);
        window->mmName->ensureCursorVisible();
        const QPoint at = window->mmName->cursorRect().center() - QPoint(4, 0);
        QTest::mouseDClick(window->mmName->viewport(), Qt::LeftButton, {}, at);
        // A double click followed by a click forms a triple click.
        QTest::mouseClick(window->mmName->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(window->mmName->textCursor().selectedText(), names[line]);

        // Typing over it changes that line only.
        QTest::keyClicks(window->mmName, "Wang Wu");
        names[line] = QStringLiteral("Wang Wu");
        QCOMPARE(memoText().split(u'\n'), names);
        QCOMPARE(window->lblRowCount->text(), QString::number(names.size()));

        QTest::mouseClick(window->btnImport, Qt::LeftButton);
        // Every line is saved as its own title.
        QCOMPARE(window->lblSaveCount->text(), QString::number(names.size()));
        QCOMPARE(storedTitles(), names.join(u','));
    }

    void theColumnHeadedAsANameIsProposed()
    {
        const QString path = fixture->folder.file(QStringLiteral("名单.csv"));
        QVERIFY(
            fixture->folder.writeFile(QStringLiteral("名单.csv"), QStringLiteral("部门,工号\n财务部,001\n").toUtf8()));
        fixture->dialogs.queueColumns({1}, true);
        readFile(path);
        // Neither header looks like a name, so column 0 is proposed. The queued answer still picks
        // column 1.
        QCOMPARE(fixture->dialogs.lastColumnProposal.columns, QList<int>{0}); // none is a name: the first
        QVERIFY(
            fixture->folder.writeFile(QStringLiteral("名单.csv"), QStringLiteral("部门,Name\n财务部,Li\n").toUtf8()));
        fixture->dialogs.queueColumns({1}, true);
        // Clearing the memo avoids the replace question on the second read.
        window->mmName->clear();
        readFile(path);
        // The header "Name" makes column 1 the proposal.
        QCOMPARE(fixture->dialogs.lastColumnProposal.columns, QList<int>{1});
        QCOMPARE(memoText(), QStringLiteral("Li"));
    }

    void aFileOfOneColumnFillsTheMemoWithoutAQuestion()
    {
        readFile(QFINDTESTDATA("data/names_gbk.txt"));
        QCOMPARE(fixture->dialogs.lastOpenFilter.section(QStringLiteral(";;"), 0, 0),
            QStringLiteral("名单文件 (*.txt *.csv *.xlsx)"));
        // A single column is read without asking which column to use.
        QCOMPARE(fixture->dialogs.count(Kind::Columns), 0);
        QCOMPARE(memoText(), QStringLiteral("周婉清\n郭子昂"));
        QCOMPARE(window->lblRowCount->text(), QStringLiteral("2"));
    }

    void chosenColumnsMakeTheTitles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QString>("memo");
        // Chosen columns are joined by a space, left to right, one title per row.
        QTest::newRow("xlsx name and department")
            << "staff_libreoffice.xlsx" << QList<int>{1, 2} << true
            << QStringLiteral("李四 财务部\n李四 人事部\n王五\n张 三 市场部, 华东");
        QTest::newRow("xlsx number and name")
            << "staff_libreoffice.xlsx" << QList<int>{0, 1} << true
            << QStringLiteral("00123 李四\n00456 李四\n00789 王五\n13800138000 张 三");
        // Without a header, the first row becomes a title too.
        QTest::newRow("gbk csv, no header")
            << "staff_excel_gbk.csv" << QList<int>{1} << false << QStringLiteral("姓名\n李四\n李四\n王\"小\"五\n张 三");
    }
    void chosenColumnsMakeTheTitles()
    {
        QFETCH(QString, file);
        QFETCH(QList<int>, columns);
        QFETCH(bool, header);
        QFETCH(QString, memo);
        fixture->dialogs.queueColumns(columns, header);
        readFile(QFINDTESTDATA("data/" + file));
        // The column question is asked once, and it shows the file name.
        QCOMPARE(fixture->dialogs.texts(Kind::Columns), QStringList{file}); // asked, naming the file
        // The proposal is the column headed 姓名, with a header row, whatever answer is queued.
        QCOMPARE(fixture->dialogs.lastColumnProposal.columns, QList<int>{1}); // headed 姓名
        QVERIFY(fixture->dialogs.lastColumnProposal.firstRowIsHeader);
        QCOMPARE(memoText(), memo);
    }

    void readTitlesImportAsUsual()
    {
        // The stored title is imported again from the file, so it counts as one repeat: 3 saved, 1
        // repeat.
        store({QStringLiteral("李四 人事部")});
        fixture->dialogs.queueColumns({1, 2}, true);
        readFile(QFINDTESTDATA("data/staff_excel_gbk.csv"));
        QTest::mouseClick(window->btnImport, Qt::LeftButton);
        QCOMPARE(window->lblSaveCount->text(), QStringLiteral("3"));
        QCOMPARE(window->lblRepeatCount->text(), QStringLiteral("1"));
        QCOMPARE(storedTitles(), QStringLiteral("李四 人事部,李四 财务部,王\"小\"五 市场部, 华东,张 三 行政部·综合"));
    }

    void cancellingOrABadFileLeavesTheMemo_data()
    {
        // An empty name makes the scripted open dialog cancel.
        QTest::addColumn<QString>("file"); // "" cancels the open dialog
        QTest::addColumn<bool>("cancelColumns");
        QTest::addColumn<QString>("error");
        QTest::newRow("open cancelled") << QString() << false << QString();
        QTest::newRow("columns cancelled") << "staff_libreoffice.xlsx" << true << QString();
        QTest::newRow("text named .xlsx")
            << "text_named.xlsx" << false
            << QStringLiteral("无法读取文件“text_named.xlsx”：\n这不是 Excel 工作簿（.xlsx）文件。");
        QTest::newRow("old .xls")
            << "staff_libreoffice.xls" << false
            << QStringLiteral("无法读取文件“staff_libreoffice.xls”：\n这是旧版 Excel 97-2003 格式（.xls）的文件。"
                              "请在 Excel 中另存为 .xlsx 或 CSV 后再读取。");
        QTest::newRow("empty") << "empty.csv" << false << QStringLiteral("无法读取文件“empty.csv”：\n文件是空的。");
    }
    void cancellingOrABadFileLeavesTheMemo()
    {
        QFETCH(QString, file);
        QFETCH(bool, cancelColumns);
        QFETCH(QString, error);
        window->mmName->setPlainText(QStringLiteral("已有的名单"));
        if (cancelColumns)
            fixture->dialogs.queueColumnsCancel();
        readFile(file.isEmpty() ? QString() : QFINDTESTDATA("data/" + file));
        QCOMPARE(memoText(), QStringLiteral("已有的名单"));
        QCOMPARE(fixture->dialogs.lastText(Kind::Error), error);
        // Every queued answer was used, so no expected question was skipped.
        QCOMPARE(fixture->dialogs.unansweredQuestions(), 0);
    }

    // --- the column question itself

    void theColumnDialogShowsAndGivesTheChoice()
    {
        // The third row is shorter, and one cell holds markup that must not be rendered.
        const TextRows rows = {{"工号", "姓名", "部门"}, {"001", "<b>李四</b>", "财务部"}, {"002", "王五"}};
        // The proposal is column 0 with a header row.
        ColumnChoiceDialog dialog(QStringLiteral("<i>名单</i>.xlsx"), rows, {{0}, true});
        // Plain text format shows the markup in the file name as typed.
        QCOMPARE(dialog.lblFile->textFormat(), Qt::PlainText);
        QVERIFY(dialog.lblFile->text().contains(QStringLiteral("<i>名单</i>.xlsx")));
        QCOMPARE(dialog.lstColumns->count(), 3);
        QCOMPARE(dialog.lstColumns->item(1)->text(), QStringLiteral("B 列：姓名"));
        QCOMPARE(dialog.tblPreview->rowCount(), 3);
        // The preview joins the chosen column of the two data rows with " / ".
        QCOMPARE(dialog.lblTitles->text(), QStringLiteral("导入后的名单如：001 / 002"));

        dialog.lstColumns->item(0)->setCheckState(Qt::Unchecked);
        // With no column checked, OK is disabled.
        QVERIFY(!dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled()); // nothing chosen
        dialog.lstColumns->item(2)->setCheckState(Qt::Checked);
        dialog.lstColumns->item(1)->setCheckState(Qt::Checked);
        QVERIFY(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled());
        QCOMPARE(dialog.lblTitles->textFormat(), Qt::PlainText);
        // Columns 1 and 2 are joined by a space. The row missing its 部门 cell gives just 王五, and
        // the markup stays literal.
        QCOMPARE(dialog.lblTitles->text(), QStringLiteral("导入后的名单如：<b>李四</b> 财务部 / 王五"));
        dialog.chkHeader->setChecked(false);
        // Without a header, the first row's text becomes an example instead of a heading.
        QCOMPARE(dialog.lstColumns->item(1)->text(), QStringLiteral("B 列（如：姓名）"));
        const Dialogs::ColumnChoice choice = dialog.choice();
        // Columns were checked as 2 then 1, yet the choice comes back sorted left to right.
        QCOMPARE(choice.columns, QList<int>({1, 2})); // left to right
        QVERIFY(!choice.firstRowIsHeader);
    }
};

QTEST_MAIN(TestFileImportExport)
#include "tst_fileimportexport.moc"
