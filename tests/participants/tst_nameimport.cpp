/*
 * Drives the bulk name import window through its clicks and keys against a fresh database from
 * WindowTestFixture, whose scripted dialogs record every message shown. init builds a TfrmName
 * list and a TfrmNameImport window tied to it by setNameList, so an import also reloads that list;
 * cleanup tears both down and has the fixture check its state. Helpers read the
 * saved/repeats/empty labels and build text. The tests then check the counters, the stored titles,
 * the dialogs and which controls are enabled, including imports that are stopped, refused by
 * triggers or blocked by another connection.
 */
#include "OtherConnection.h"
#include "ScriptedDialogs.h"
#include "TestAppFolder.h"
#include "WindowTestFixture.h"
#include "participants/ImportLines.h"
#include "participants/TfrmName.h"
#include "participants/TfrmNameImport.h"
#include "store/BulkNameWriter.h"
#include "store/DatabaseConnection.h"
#include "store/SqliteHelper.h"
#include "ui/VirtualTreeHelper.h"

#include <QAbstractTextDocumentLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <sqlite3.h>

#include <functional>
#include <memory>

using Kind = ScriptedDialogs::Kind;

// The bulk import driven through its controls against a fresh database, with a real
// participant list to reload, and the line logic under it.
class TestNameImport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowTestFixture> fixture;
    std::unique_ptr<TfrmName> list;
    std::unique_ptr<TfrmNameImport> window;

    // saved/repeats/empty as the three labels show them.
    QString counters() const
    {
        return window->lblSaveCount->text() + '/' + window->lblRepeatCount->text() + '/'
            + window->lblEmptyCount->text();
    }
    // Same shape as counters(), so a failing comparison shows both sides as, say, "2/1/1".
    static QString counts(int saved, int repeats, int empties)
    {
        return QStringLiteral("%1/%2/%3").arg(saved).arg(repeats).arg(empties);
    }
    QStringList gridTitles() const
    {
        QStringList titles;
        // Reads the title column of every row the list's adapter holds, in the order shown.
        for (int row = 0; row < list->Adapter()->RowCount(); ++row)
            titles << list->Adapter()->GetCell(TfrmName::kColumnTitle, row);
        return titles;
    }
    void importText(const QString &text)
    {
        // setPlainText replaces the whole memo before the click starts the import.
        window->mmName->setPlainText(text);
        QTest::mouseClick(window->btnImport, Qt::LeftButton);
    }
    // Distinct lines enough to close at least one chunk, so the import lets messages run.
    static QStringList manyLines(const QString &prefix)
    {
        // Each line carries its number, so none repeats another, and a different prefix keeps two
        // such lists apart.
        QStringList lines;
        for (int i = 0; i < BulkNameWriter::kChunkRows + 1000; ++i)
            lines << prefix + QString::number(i);
        return lines;
    }
    void verifyControlsFree() const
    {
        // The state every finished import, stopped or failed ones included, must leave behind.
        QVERIFY(window->btnImport->isEnabled());
        QVERIFY(window->btnClean->isEnabled());
        QVERIFY(window->btnReadFile->isEnabled());
        QVERIFY(!window->mmName->isReadOnly());
    }

private slots:
    void init()
    {
        fixture = std::make_unique<WindowTestFixture>();
        // Nothing is built if the fixture reports it is unusable.
        QVERIFY(fixture->isValid());
        list = std::make_unique<TfrmName>();
        window = std::make_unique<TfrmNameImport>();
        window->setNameList(list.get());
        window->show();
        // The mouse and key events sent by the tests need an exposed window.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        // The window was handed list.get() by setNameList, so it goes first and never outlives the
        // list it points to.
        window.reset();
        list.reset();
        CHECK_AND_RESET_FIXTURE(fixture);
    }

    // --- the window

    void startsWithFourSampleLines()
    {
        // A new window opens with four sample lines, counters at zero and import as the default
        // button, which is what lets Enter on the window import.
        QCOMPARE(window->windowTitle(), QStringLiteral("导入名单"));
        QCOMPARE(splitImportLines(window->mmName->toPlainText()).size(), 4);
        QCOMPARE(window->lblRowCount->text(), QStringLiteral("4"));
        QCOMPARE(counters(), counts(0, 0, 0));
        QVERIFY(window->btnImport->isDefault());
        QCOMPARE(window->lblNote->text(),
            QStringLiteral("注意: \r\n1. 把 txt 或 Excel等等 里面的名单内容复制粘贴到左下侧的输入框中；\r\n"
                           "2. 一个参选人占一行，抽奖时是随机抽取的，非顺序滚动，可以不打乱名单；\r\n"
                           "3. 同名同姓的参选人请务必加以区分，如：李四（财务部） 、李四（人事部）；\r\n"
                           "4.为了抽奖滚动时整齐好看，保存名单前建议进行名单等长处理。\r\n\r\n\r\n"));
    }

    void rowCounterFollowsMemo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("empty memo") << QString() << 0;
        QTest::newRow("one line") << QStringLiteral("张三") << 1;
        QTest::newRow("trailing break") << QStringLiteral("张三\n李四\n") << 2;
        // A trailing break opens no line, but a blank line before it does: "张三\n\n" is "张三" and
        // "".
        QTest::newRow("blank last line") << QStringLiteral("张三\n\n") << 2;
        QTest::newRow("only a break") << QStringLiteral("\n") << 1;
        QTest::newRow("CR LF") << QStringLiteral("张三\r\n李四\r\n王五") << 3;
        QTest::newRow("line separator") << QStringLiteral("张三\u2028李四") << 2;
        // 400 characters are one row however the memo wraps them on screen.
        QTest::newRow("long line") << QString(400, QChar(0x540d)) << 1;
    }
    void rowCounterFollowsMemo()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        window->mmName->setPlainText(text);
        QCOMPARE(window->lblRowCount->text(), QString::number(rows));
    }

    void rowCounterFollowsTyping()
    {
        // Starts empty so each key below changes the count by a known amount.
        window->mmName->clear();
        QCOMPARE(window->lblRowCount->text(), QStringLiteral("0"));
        QTest::keyClicks(window->mmName, "ab");
        QCOMPARE(window->lblRowCount->text(), QStringLiteral("1"));
        QTest::keyClick(window->mmName, Qt::Key_Return);
        QCOMPARE(window->lblRowCount->text(), QStringLiteral("1")); // no line after the break yet
        QTest::keyClicks(window->mmName, "cd");
        QCOMPARE(window->lblRowCount->text(), QStringLiteral("2"));
        // Shift+Enter breaks the line inside its paragraph: still a line of its own.
        QTest::keyClick(window->mmName, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(window->mmName, "e");
        QCOMPARE(window->lblRowCount->text(), QStringLiteral("3"));
        // The first Backspace removes "e", the second the line break before it, leaving two lines.
        QTest::keyClick(window->mmName, Qt::Key_Backspace);
        QTest::keyClick(window->mmName, Qt::Key_Backspace);
        QCOMPARE(window->lblRowCount->text(), QStringLiteral("2"));
    }

    void importsLines_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QStringList>("titles");

        // Lines of only spaces or a tab count as empty like the blank one, 3 in all, so just the
        // two names are saved.
        QTest::newRow("empty and blank lines") << QStringList() << QStringLiteral("张三\n\n   \n\t \n李四\n")
                                               << counts(2, 0, 3) << QStringList{"张三", "李四"};
        // The trailing tab is trimmed, the inner tabs stay.
        QTest::newRow("tab inside a line kept") << QStringList() << QStringLiteral("王五\t财务部\t001\t")
                                                << counts(1, 0, 0) << QStringList{"王五\t财务部\t001"};
        QTest::newRow("single quote") << QStringList() << QStringLiteral("O'Neil 赵六\n'") << counts(2, 0, 0)
                                      << QStringList{"O'Neil 赵六", "'"};
        // 孙八 is already stored and 钱七 is saved once; its two later copies, one with spaces round
        // it, and 孙八 make three repeats.
        QTest::newRow("repeat within the paste") << QStringList{"孙八"} << QStringLiteral("钱七\n孙八\n钱七\n  钱七 ")
                                                 << counts(1, 3, 0) << QStringList{"孙八", "钱七"};
        // Repeats are found regardless of letter case, and the stored spelling stays as it was.
        QTest::newRow("letter case of a stored title")
            << QStringList{"Alice Wang"} << QStringLiteral("ALICE WANG\nalice wang\nBob Li") << counts(1, 2, 0)
            << QStringList{"Alice Wang", "Bob Li"};
        // Trimming removes ASCII spaces but not U+3000, so the first line is a new title rather
        // than a repeat of 周九, and the second keeps its leading U+3000.
        QTest::newRow("full-width space kept")
            << QStringList{"周九"} << QStringLiteral("\u3000周九\u3000\n \u3000吴十 ") << counts(2, 0, 0)
            << QStringList{"周九", "\u3000周九\u3000", "\u3000吴十"};
        // A no-break space is kept too, so the line differs from the stored 褚三.
        QTest::newRow("no-break space kept") << QStringList{"褚三"} << QStringLiteral("褚三\u00a0") << counts(1, 0, 0)
                                             << QStringList{"褚三", "褚三\u00a0"};
        // Once trimmed, "\t郑十一" matches the first line and is a repeat; the inner space makes "郑
        // 十一" a title of its own.
        QTest::newRow("end spaces trimmed, inner kept")
            << QStringList() << QStringLiteral("  郑十一  \n郑 十一\n\t郑十一") << counts(2, 1, 0)
            << QStringList{"郑十一", "郑 十一"};
        QTest::newRow("CR LF, CR and line separator")
            << QStringList() << QStringLiteral("冯一\r\n陈二\r卫三\u2028蒋四\r\n") << counts(4, 0, 0)
            << QStringList{"冯一", "陈二", "卫三", "蒋四"};
        const QString longLine = QString(300, QChar(0x540d)) + QStringLiteral("（很长很长的部门名称）");
        QTest::newRow("long line wrapped on screen")
            << QStringList() << longLine + QStringLiteral("\n沈五") << counts(2, 0, 0) << QStringList{longLine, "沈五"};
        // An empty memo stores nothing and leaves the stored title alone.
        QTest::newRow("empty memo") << QStringList{"韩六"} << QString() << counts(0, 0, 0) << QStringList{"韩六"};
    }
    void importsLines()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, text);
        QFETCH(QString, counts);
        QFETCH(QStringList, titles);
        // Titles stored before the paste, so repeats against the database can be counted.
        WindowTestFixture::addNames(stored);
        window->mmName->setPlainText(text);
        const QTextBlock first = window->mmName->document()->firstBlock();
        window->mmName->document()->documentLayout()->blockBoundingRect(first); // lays the block out
        // lineCount means something only after the layout call above.
        if (QString(QTest::currentDataTag()).startsWith("long line"))
            QVERIFY2(first.lineCount() > 1, "the long line must wrap on screen for this case to mean anything");

        // toRawText keeps no-break spaces and line or paragraph separators as they are, unlike
        // toPlainText, so the later comparison sees any rewrite of them.
        const QString shownText = window->mmName->document()->toRawText();
        QTest::mouseClick(window->btnImport, Qt::LeftButton);

        QCOMPARE(counters(), counts);
        QCOMPARE(WindowTestFixture::StoredTitles(), titles);
        // An import with nothing refused or blocked shows no dialog at all.
        QCOMPARE(fixture->dialogs.shown().size(), 0);
        QCOMPARE(window->mmName->document()->toRawText(), shownText); // the memo keeps its text
        verifyControlsFree();
    }

    void cleanEmptiesMemoAndKeepsCounters()
    {
        importText(QStringLiteral("甲一\n甲一\n\n乙二"));
        // 甲一 is saved and then repeated, one line is empty, 乙二 is saved.
        QCOMPARE(counters(), counts(2, 1, 1));
        QTest::mouseClick(window->btnClean, Qt::LeftButton);
        QVERIFY(window->mmName->toPlainText().isEmpty());
        QCOMPARE(window->lblRowCount->text(), QStringLiteral("0"));
        // Clean empties the memo and its row count but leaves the counters of the last import.
        QCOMPARE(counters(), counts(2, 1, 1));
        // A new import starts its counts from zero.
        importText(QStringLiteral("丙三"));
        QCOMPARE(counters(), counts(1, 0, 0));
    }

    void enterImports()
    {
        window->mmName->setPlainText(QStringLiteral("甲一\n乙二"));
        // Return on the window triggers the default import button.
        QTest::keyClick(window.get(), Qt::Key_Return);
        QCOMPARE(counters(), counts(2, 0, 0));
        QCOMPARE(WindowTestFixture::StoredTitles(), (QStringList{"甲一", "乙二"}));
        // Enter in the memo is a line break, not an import.
        window->mmName->moveCursor(QTextCursor::End);
        QTest::keyClick(window->mmName, Qt::Key_Return);
        QCOMPARE(counters(), counts(2, 0, 0));
        QCOMPARE(window->mmName->toPlainText(), QStringLiteral("甲一\n乙二\n"));
    }

    void listReloadedWithNewParticipantsInLineOrder()
    {
        WindowTestFixture::addNames({"老员工甲", "老员工乙"});
        list->LoadNames(true); // the list shows winners only (none) before the import
        QCOMPARE(list->Adapter()->RowCount(), 0);
        importText(QStringLiteral("新人丙\n老员工甲\n新人甲\n\n新人乙"));
        // The reload shows every participant, not winners only: the stored titles first, then the
        // new ones in line order, with the repeated 老员工甲 and the blank line left out.
        QCOMPARE(gridTitles(), (QStringList{"老员工甲", "老员工乙", "新人丙", "新人甲", "新人乙"}));
        // The group title counts the same five participants.
        QCOMPARE(list->gbName->title(), QStringLiteral("已录入名单 - 共 5 个参选人"));
        QVERIFY(!list->isVisible()); // reloaded without being shown
    }

    // "停止导入" ends a long import after the chunk being written: what the counters show is
    // stored, nothing after it, and the report says how many lines were left.
    void stopEndsTheImportKeepingWhatWasSaved()
    {
        // Two lists of distinct lines, so the import needs several chunks and has lines left after
        // a stop.
        const QStringList lines = manyLines(QStringLiteral("参选人")) + manyLines(QStringLiteral("后来者"));
        window->mmName->setPlainText(lines.join('\n'));
        // Stop is disabled while no import runs.
        QVERIFY(!window->btnStop->isEnabled());
        bool stopWasEnabled = false;
        // The zero-delay timer fires only once the import lets messages run, after a chunk is
        // written; there it records whether stop is enabled and clicks it.
        QTimer::singleShot(0, window.get(), [&] {
            stopWasEnabled = window->btnStop->isEnabled();
            QTest::mouseClick(window->btnStop, Qt::LeftButton);
        });
        // click() returns once the import has ended, so the checks below see its final state.
        window->btnImport->click();

        QVERIFY(stopWasEnabled);
        QVERIFY(!window->btnStop->isEnabled());
        const int saved = window->lblSaveCount->text().toInt();
        QVERIFY2(saved > 0 && saved < lines.size(), qPrintable(QString::number(saved)));
        // The stored titles are exactly the first saved lines: the counter never runs ahead of
        // what was written.
        QCOMPARE(WindowTestFixture::StoredTitles(), lines.mid(0, saved));
        QCOMPARE(fixture->dialogs.lastText(Kind::Plain),
            QStringLiteral("已停止：已保存 %1 行，其余 %2 行没有保存。").arg(saved).arg(lines.size() - saved));
        verifyControlsFree();
    }

    // After the import the list shows the rows just added: the first one selected and in view.
    void listShowsTheFirstRowAdded()
    {
        QStringList earlier;
        for (int i = 0; i < 300; ++i)
            earlier << QStringLiteral("老员工%1").arg(i);
        // 300 earlier titles push the new rows far below the first screen.
        WindowTestFixture::addNames(earlier);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        importText(QStringLiteral("老员工5\n新人甲\n新人乙"));
        QCOMPARE(list->Adapter()->RowCount(), 302);
        // 老员工5 is a repeat, so the new rows are 300 and 301, and the first of them is selected and
        // focused.
        QCOMPARE(list->Adapter()->SelectedRows(), QList<int>{300});
        QCOMPARE(list->Adapter()->focusedRow(), 300);
        const QRect shown = list->vst->visualRect(list->vst->model()->index(300, TfrmName::kColumnTitle));
        // The row's rectangle must overlap the viewport, so the list was scrolled to it.
        QVERIFY(list->vst->viewport()->rect().intersects(shown));
    }

    void failedInsertsCountNowhereAndAreReportedOncePerKind()
    {
        // Triggers abort the insert of any title starting with bad or long, each with its own
        // message.
        QVERIFY(ExecuteSql("create trigger refuse before insert on tb_Name when new.Title like 'bad%' "
                           "begin select raise(abort, 'refused'); end",
            kDatabaseFile));
        QVERIFY(ExecuteSql("create trigger tooLong before insert on tb_Name when new.Title like 'long%' "
                           "begin select raise(abort, 'too long'); end",
            kDatabaseFile));
        QStringList lines;
        // 30 bad lines, plus a long line after every third one, i = 0, 3, …, 27, which makes 10.
        for (int i = 0; i < 30; ++i) {
            lines << QStringLiteral("bad%1").arg(i);
            if (i % 3 == 0)
                lines << QStringLiteral("long%1").arg(i);
        }
        // 好人一 sits among the refused lines; its copy at the end is a repeat, and the empty line is
        // counted as empty.
        lines.insert(5, QStringLiteral("好人一"));
        lines << QStringLiteral("好人二") << QString() << QStringLiteral("好人一");
        importText(lines.join('\n'));

        // Refused lines count as neither saved, repeat nor empty, so the counters read 2/1/1.
        QCOMPARE(counters(), counts(2, 1, 1));
        QCOMPARE(WindowTestFixture::StoredTitles(), (QStringList{"好人一", "好人二"}));
        const QStringList reports = fixture->dialogs.texts(Kind::Plain);
        // One Plain report for each error message, naming the message, the first refused title and
        // how many lines it refused.
        QCOMPARE(reports.size(), 2);
        QVERIFY2(reports[0].contains("refused") && reports[0].contains("bad0") && reports[0].contains("共 30 行"),
            qPrintable(reports[0]));
        QVERIFY2(reports[1].contains("too long") && reports[1].contains("long0") && reports[1].contains("共 10 行"),
            qPrintable(reports[1]));
        // Refused lines do not stop the import, so no Report dialog appears.
        QCOMPARE(fixture->dialogs.count(Kind::Report), 0);
        QCOMPARE(gridTitles(), (QStringList{"好人一", "好人二"}));
    }

    void rolledBackChunkIsNotCountedAsSaved()
    {
        // A failure that takes the whole open transaction with it.
        QVERIFY(ExecuteSql("create trigger undo before insert on tb_Name when new.Title like 'undo%' "
                           "begin select raise(rollback, 'undone'); end",
            kDatabaseFile));
        importText(QStringLiteral("甲一\n乙二\nundo1\n丙三\n甲一"));
        // 甲一 and 乙二 went with the rollback and were written again, so the second 甲一 is
        // a repeat; only the refused line is missing, and the report says so.
        QCOMPARE(WindowTestFixture::StoredTitles(), (QStringList{"甲一", "乙二", "丙三"}));
        // 甲一, 乙二 and 丙三 are saved and the last 甲一 is a repeat; undo1 counts nowhere.
        QCOMPARE(counters(), counts(3, 1, 0));
        QCOMPARE(fixture->dialogs.count(Kind::Plain), 1);
        QVERIFY2(fixture->dialogs.lastText(Kind::Plain).contains("undone"),
            qPrintable(fixture->dialogs.lastText(Kind::Plain)));
    }

    // A backup tool or virus scanner reads the file during an import.
    void importWaitsForAFileReadElsewhere()
    {
        // The wait for a locked file is longer than the other connection holds it below, so the
        // import rides it out.
        DatabaseConnection::setBusyTimeoutMs(1500);
        const QStringList lines = manyLines(QStringLiteral("参选人"));
        OtherConnection other(fixture->folder.databasePath());
        // The other connection holds a read on the file and gives it up 300 ms later, while the
        // import is waiting.
        QVERIFY(other.holdRead());
        other.releaseAfter(std::chrono::milliseconds(300));
        importText(lines.join('\n'));
        QCOMPARE(counters(), counts(int(lines.size()), 0, 0));
        QCOMPARE(WindowTestFixture::StoredTitles(), lines);
        // Every line is saved with no dialog: the wait is invisible to the operator.
        QCOMPARE(fixture->dialogs.shown().size(), 0);
    }

    void fileBusyThroughoutImportReportsEveryLineNotSaved()
    {
        // 30 ms is far shorter than the read held below, which lasts until the import has ended.
        DatabaseConnection::setBusyTimeoutMs(30);
        WindowTestFixture::addNames({"老员工"});
        const QStringList names = manyLines(QStringLiteral("参选人"));
        // An empty line and a repeat still count as such.
        const QStringList lines = names + QStringList{QString(), QStringLiteral("老员工")};
        {
            OtherConnection other(fixture->folder.databasePath());
            QVERIFY(other.holdRead());
            importText(lines.join('\n'));
        }
        // Nothing new is stored, yet the repeat and the empty line are still counted.
        QCOMPARE(WindowTestFixture::StoredTitles(), QStringList{"老员工"});
        QCOMPARE(counters(), counts(0, 1, 1));
        QCOMPARE(fixture->dialogs.count(Kind::Plain), 1);
        const QString report = fixture->dialogs.lastText(Kind::Plain);
        // Counted in lines, not in commits: with the two counted above, every line of the text.
        QVERIFY2(report.startsWith(busyExplanation())
                && report.contains(QStringLiteral("共 %1 行因同样的原因未能保存").arg(names.size())),
            qPrintable(report));
        // Once the file is free, the same text goes in whole.
        QTest::mouseClick(window->btnImport, Qt::LeftButton);
        // The memo kept its text, so a second click imports every name; 老员工 is still a repeat and
        // the empty line still empty.
        QCOMPARE(counters(), counts(int(names.size()), 1, 1));
        QCOMPARE(WindowTestFixture::StoredTitles(), QStringList{"老员工"} + names);
    }

    void controlsLockedWhileImportRuns()
    {
        const QStringList lines = manyLines(QStringLiteral("参选人"));
        const QString text = lines.join('\n');
        window->mmName->setPlainText(text);
        bool ranDuringImport = false;
        bool importEnabled = true, cleanEnabled = true, readFileEnabled = true, memoWritable = true;
        QString savedShown;
        // Fires at the first point the import lets messages run, records the state of each
        // control, then tries every way back into the window.
        QTimer::singleShot(0, window.get(), [&] {
            ranDuringImport = true;
            importEnabled = window->btnImport->isEnabled();
            cleanEnabled = window->btnClean->isEnabled();
            readFileEnabled = window->btnReadFile->isEnabled();
            memoWritable = !window->mmName->isReadOnly();
            savedShown = window->lblSaveCount->text();
            // The operator tries everything at once.
            QTest::mouseClick(window->btnImport, Qt::LeftButton);
            QTest::keyClick(window.get(), Qt::Key_Return);
            QTest::mouseClick(window->btnClean, Qt::LeftButton);
            QTest::mouseClick(window->btnReadFile, Qt::LeftButton);
            QTest::keyClicks(window->mmName, "x");
        });
        window->btnImport->click(); // no event loop runs before the import starts

        QVERIFY(ranDuringImport);
        // Import, Clean, Read file and the memo were all locked while the import ran.
        QVERIFY(!importEnabled);
        QVERIFY(!cleanEnabled);
        QVERIFY(!readFileEnabled);
        QVERIFY(!memoWritable);
        // The counters had moved past the first chunk when messages ran.
        QVERIFY2(savedShown.toInt() > 0 && savedShown.toInt() < lines.size(), qPrintable(savedShown));
        QCOMPARE(counters(), counts(int(lines.size()), 0, 0));
        // None of the attempts changed the memo: the "x" was not typed and Clean emptied nothing.
        QCOMPARE(window->mmName->toPlainText(), text);
        QCOMPARE(window->lblRowCount->text(), QString::number(lines.size()));
        QCOMPARE(WindowTestFixture::StoredTitles(), lines);
        QCOMPARE(fixture->dialogs.shown().size(), 0);
        verifyControlsFree();
    }

    void errorEndsImportKeepingWhatWasShownAsSaved()
    {
        // 30 ms is too short a wait for the exclusive lock taken below, so the next chunk cannot
        // begin.
        DatabaseConnection::setBusyTimeoutMs(30);
        const QStringList lines = manyLines(QStringLiteral("参选人"));
        window->mmName->setPlainText(lines.join('\n'));
        // Between chunks another program takes the database longer than the program waits:
        // the next chunk cannot begin.
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(fixture->folder.databasePath().toUtf8().constData(), &other), SQLITE_OK);
        const QByteArray key = DatabaseConnection::DatabaseKey();
        // The raw connection gets the same key the program's connection uses, so it can open the
        // file.
        sqlite3_key(other, key.constData(), key.size());
        int locked = -1;
        QTimer::singleShot(
            0, window.get(), [&] { locked = sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr); });
        list->LoadNames(false);
        window->btnImport->click();
        // Releases the lock once the import has ended, so the later import can write.
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        QCOMPARE(locked, SQLITE_OK);
        // A lock that ends the import gives one Report dialog, not a Plain message, and it gives
        // the busy cause.
        QCOMPARE(fixture->dialogs.count(Kind::Report), 1);
        QVERIFY2(fixture->dialogs.lastText(Kind::Report).contains(busyExplanation()),
            qPrintable(fixture->dialogs.lastText(Kind::Report)));
        const int shownSaved = window->lblSaveCount->text().toInt();
        QVERIFY(shownSaved > 0 && shownSaved < lines.size());
        // The report gives the saved count shown on the label, with every other line counted as
        // not saved.
        QVERIFY2(
            fixture->dialogs.lastText(Kind::Report)
                .contains(
                    QStringLiteral("已保存 %1 行，共 %2 行未能保存").arg(shownSaved).arg(lines.size() - shownSaved)),
            qPrintable(fixture->dialogs.lastText(Kind::Report)));
        // The database holds exactly the lines the label showed as saved.
        QCOMPARE(WindowTestFixture::StoredTitles(), lines.mid(0, shownSaved));
        verifyControlsFree();
        // The window works again once the database is free.
        importText(QStringLiteral("迟到者"));
        QCOMPARE(counters(), counts(1, 0, 0));
        // The list reload after the second import shows the rows saved earlier plus the new one.
        QCOMPARE(list->Adapter()->RowCount(), shownSaved + 1);
    }
};

QTEST_MAIN(TestNameImport)
#include "tst_nameimport.moc"
