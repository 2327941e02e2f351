/*
 * Tests the number generator window against a fresh store. init builds a new fixture and a
 * participant list, hands the list to the window with setNameList and shows the window. Most tests
 * set the fields directly or by simulated keys and clicks, then press "保存". They compare three
 * things: what WindowTestFixture::StoredTitles reads back, the saved/repeats/excluded labels, and
 * the reloaded grid of the list. The fixture's scripted dialogs record every report and
 * confirmation, and can queue an answer in advance. Other tests drive BulkNameWriter directly, or
 * use a second SQLite connection to write or hold the file from outside. Long saves are inspected
 * from a zero-interval QTimer that fires only while the save lets messages run.
 */
#include "OtherConnection.h"
#include "ScriptedDialogs.h"
#include "TestAppFolder.h"
#include "WindowTestFixture.h"
#include "participants/NumberCandidates.h"
#include "participants/TfrmCreateNum.h"
#include "participants/TfrmName.h"
#include "store/ActionError.h"
#include "store/AppFolder.h"
#include "store/BulkNameWriter.h"
#include "store/DatabaseConnection.h"
#include "store/LuckyHelper.h"
#include "store/SqliteHelper.h"
#include "ui/NumberSpinner.h"
#include "ui/VirtualTreeHelper.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <sqlite3.h>

#include <functional>
#include <memory>

using Kind = ScriptedDialogs::Kind;

// The number generator driven through its controls against a fresh database, with a real
// participant list to reload, and the candidate rules under it. The window is shown, not
// run modally, so a click on "保存" returns when the save is done.
class TestCreateNum : public QObject
{
    Q_OBJECT

private:
    // Built anew in init and checked and reset in cleanup. Tests use its folder for the database
    // path and its dialogs to read or queue dialog texts.
    std::unique_ptr<WindowTestFixture> fixture;
    // The list whose grid a save must reload. It is reset after the window in cleanup, because the
    // window was given a plain pointer to it.
    std::unique_ptr<TfrmName> list;
    std::unique_ptr<TfrmCreateNum> window;

    // Reads the title column of every adapter row in row order. It shows what the list displays,
    // not what the store holds, so comparing it with StoredTitles tells whether a reload happened.
    QStringList gridTitles() const
    {
        QStringList titles;
        for (int row = 0; row < list->Adapter()->RowCount(); ++row)
            titles << list->Adapter()->GetCell(TfrmName::kColumnTitle, row);
        return titles;
    }
    // saved/repeats/excluded as the three labels show them.
    QString counters() const
    {
        return window->lblSaveCount->text() + '/' + window->lblRepeatCount->text() + '/'
            + window->lblRemoveCount->text();
    }
    // Builds the same "saved/repeats/excluded" text from numbers, so one comparison checks all
    // three labels; counts(81, 0, 19) gives "81/0/19".
    static QString counts(qint64 saved, qint64 repeats, qint64 excluded)
    {
        return QStringLiteral("%1/%2/%3").arg(saved).arg(repeats).arg(excluded);
    }
    // Every number of the range at three digits, without those containing "4".
    static QStringList threeDigitsWithoutFour(int start, int end)
    {
        // For 1 to 100 this yields 81 texts: 19 of the 100 contain "4" (004, 014, 024, 034, 040 to
        // 049, 054, 064, 074, 084, 094). rightJustified never truncates, so "100" stays three
        // digits and longer numbers pass unchanged.
        QStringList titles;
        for (int n = start; n <= end; ++n) {
            const QString text = QString::number(n).rightJustified(3, '0');
            if (!text.contains('4'))
                titles << text;
        }
        return titles;
    }
    // Goes through the real button, so validation, the large-range question and the reload all run
    // as for a user.
    void save() { QTest::mouseClick(window->btnOK, Qt::LeftButton); }
    // setText skips the fields' key filtering, but the tests expect the preview to follow these
    // texts all the same.
    void setFields(const QString &start, const QString &end, const QString &width)
    {
        window->edtStartNum->setText(start);
        window->edtEndNum->setText(end);
        window->edtFixLong->setText(width);
    }
    // Empties the field as a user would, by selecting all and pressing Backspace, so the field's
    // reaction to an edit runs.
    static void clearByKeys(QLineEdit *field)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    // Runs a statement on a connection of its own to the program's database file.
    static void insertFromAnotherProgram(const char *sql)
    {
        // Opens its own sqlite3 handle rather than the program's connection, so the program can
        // learn of the row only by looking at the file again.
        sqlite3 *other = nullptr;
        QCOMPARE(
            sqlite3_open_v2(GetAppFile(kDatabaseFile).toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        // The same key the program's connection uses is applied before any statement, or the file
        // could not be read through this handle.
        const QByteArray key = DatabaseConnection::DatabaseKey();
        QCOMPARE(sqlite3_key(other, key.constData(), int(key.size())), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }

private slots:
    void init()
    {
        // The fixture comes first so the store exists before either window is built.
        fixture = std::make_unique<WindowTestFixture>();
        QVERIFY(fixture->isValid());
        // The list is created before the window that takes a pointer to it.
        list = std::make_unique<TfrmName>();
        window = std::make_unique<TfrmCreateNum>();
        window->setNameList(list.get());
        // Shown rather than run modally; waiting for exposure makes geometry, visibility and mouse
        // clicks act on a real on-screen window.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        // The window goes first because it refers to the list; the fixture is checked and reset
        // last, after both windows are gone.
        window.reset();
        list.reset();
        CHECK_AND_RESET_FIXTURE(fixture);
    }

    // --- the window

    void opensWithItsStartValues()
    {
        // Checks the start state the other tests rely on: range 1 to 100, width 3, and exclusion
        // of "4" switched on, which gives the preview "001 - 100" and zero counters.
        QCOMPARE(window->windowTitle(), QStringLiteral("自动生成号码"));
        QCOMPARE(window->size(), QSize(568, 299));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(window->edtStartNum->text(), QStringLiteral("1"));
        QCOMPARE(window->edtEndNum->text(), QStringLiteral("100"));
        QCOMPARE(window->edtPrefix->text(), QString());
        QCOMPARE(window->edtSuffix->text(), QString());
        QVERIFY(window->chkRemoveStr->isChecked());
        QCOMPARE(window->chkRemoveStr->text(), QStringLiteral("排除包含的数字:"));
        QVERIFY(window->edtRemoveStr->isEnabled());
        QCOMPARE(window->edtRemoveStr->text(), QStringLiteral("4"));
        QCOMPARE(window->edtFixLong->text(), QStringLiteral("3"));
        QCOMPARE(window->lblPreviewData->text(), QStringLiteral("001 - 100"));
        QCOMPARE(counters(), counts(0, 0, 0));
        // Ten characters fit the largest int, "2147483647", and also "-999999999", both of which
        // later tests use.
        for (QLineEdit *field : {window->edtStartNum, window->edtEndNum, window->edtFixLong})
            QCOMPARE(field->maxLength(), 10);
        QCOMPARE(window->btnOK->text(), QStringLiteral("保存"));
        QVERIFY(window->btnOK->isDefault());
        QCOMPARE(window->btnCancel->text(), QStringLiteral("取消"));
        QVERIFY(!window->btnCancel->isDefault());
    }

    // Each row names a control by its objectName and its geometry, which QWidget::geometry gives
    // relative to the control's parent.
    void controlsSitAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("group") << "gbParams" << QRect(8, 8, 552, 225);
        QTest::newRow("start") << "edtStartNum" << QRect(123, 33, 130, 22);
        QTest::newRow("start spinner") << "udStartNum" << QRect(253, 33, 16, 22);
        QTest::newRow("end") << "edtEndNum" << QRect(399, 33, 130, 22);
        QTest::newRow("end spinner") << "udEndNum" << QRect(529, 33, 16, 22);
        QTest::newRow("prefix") << "edtPrefix" << QRect(123, 77, 130, 22);
        QTest::newRow("suffix") << "edtSuffix" << QRect(399, 77, 130, 22);
        QTest::newRow("exclusion") << "edtRemoveStr" << QRect(123, 122, 130, 22);
        QTest::newRow("width") << "edtFixLong" << QRect(399, 122, 130, 22);
        QTest::newRow("width spinner") << "udFixLong" << QRect(529, 122, 16, 22);
        QTest::newRow("save") << "btnOK" << QRect(382, 256, 80, 25);
        QTest::newRow("cancel") << "btnCancel" << QRect(480, 256, 80, 25);
    }
    void controlsSitAtTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        // findChild searches all descendants, so controls inside the group box are found too;
        // QVERIFY2 prints the name if one is missing.
        auto *control = window->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        QCOMPARE(control->geometry(), geometry);
    }

    // The four figure labels share one row at y 185 and differ only in their left edge.
    void figuresAreRedAndLarge_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::newRow("preview") << "lblPreviewData" << 73;
        QTest::newRow("saved") << "lblSaveCount" << 313;
        QTest::newRow("repeats") << "lblRepeatCount" << 419;
        QTest::newRow("excluded") << "lblRemoveCount" << 520;
    }
    void figuresAreRedAndLarge()
    {
        QFETCH(QString, name);
        QFETCH(int, left);
        auto *label = window->findChild<QLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        QCOMPARE(label->pos(), QPoint(left, 185));
        // 19 pixels is the full size of the figures, against the window's own 12-pixel font
        // checked on the next line.
        QCOMPARE(label->font().pixelSize(), 19);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(window->font().pixelSize(), 12);
    }

    // One save of a range, checked against what the store then holds.
    void savesTheRange_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("excluding");
        QTest::addColumn<QString>("excluded");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("counters");

        // With the start values, 81 titles are stored and the 19 containing "4" are counted as
        // excluded.
        QTest::newRow("start values") << "1"
                                      << "100"
                                      << "3"
                                      << ""
                                      << "" << true << "4"
                                      << "001 - 100" << threeDigitsWithoutFour(1, 100) << counts(81, 0, 19);
        // The expectation with exclusion off: all hundred numbers, padded to three digits.
        QStringList all;
        for (int n = 1; n <= 100; ++n)
            all << QString::number(n).rightJustified(3, '0');
        QTest::newRow("exclusion off") << "1"
                                       << "100"
                                       << "3"
                                       << ""
                                       << "" << false << "4"
                                       << "001 - 100" << all << counts(100, 0, 0);
        // The exclusion is tested on the whole title, prefix included, so "No4-" excludes every
        // number: nothing stored, 100 excluded.
        QTest::newRow("prefix holds the exclusion") << "1"
                                                    << "100"
                                                    << "3"
                                                    << "No4-"
                                                    << "" << true << "4"
                                                    << "No4-001 - No4-100" << QStringList() << counts(0, 0, 100);
        QTest::newRow("prefix and suffix trimmed of low codes only")
            << "8"
            << "11"
            << "3"
            << " \tA "
            << "\u3000B\t" << true << "4"
            << "A008\u3000B - A011\u3000B" << QStringList{"A008\u3000B", "A009\u3000B", "A010\u3000B", "A011\u3000B"}
            << counts(4, 0, 0);
        // The exclusion is the whole text "12", not each digit: only "012" is excluded, and "014"
        // is kept although it holds a 1 and a 2.
        QTest::newRow("two-digit exclusion")
            << "10"
            << "14"
            << "3"
            << ""
            << "" << true << "12"
            << "010 - 014" << QStringList{"010", "011", "013", "014"} << counts(4, 0, 1);
        // The exclusion text is a single space set directly. The row expects it to count as empty,
        // so "004" is stored although the box is checked.
        QTest::newRow("empty exclusion excludes nothing")
            << "3"
            << "5"
            << "3"
            << ""
            << "" << true << " "
            << "003 - 005" << QStringList{"003", "004", "005"} << counts(3, 0, 0);
        // Width 16 still pads: 9 becomes fifteen zeros and a 9.
        QTest::newRow("width 16 pads") << "9"
                                       << "10"
                                       << "16"
                                       << ""
                                       << "" << true << "4"
                                       << "0000000000000009 - 0000000000000010"
                                       << QStringList{"0000000000000009", "0000000000000010"} << counts(2, 0, 0);
        // At width 17 no padding is added at all, so "1" stays "1". Only "4" is excluded from 1 to
        // 12, giving 11 saved and 1 excluded.
        QTest::newRow("width 17 adds no zeros")
            << "1"
            << "12"
            << "17"
            << ""
            << "" << true << "4"
            << "1 - 12" << QStringList{"1", "2", "3", "5", "6", "7", "8", "9", "10", "11", "12"} << counts(11, 0, 1);
        // Zero is generated and padded like any other number.
        QTest::newRow("starting at zero") << "0"
                                          << "2"
                                          << "3"
                                          << ""
                                          << "" << true << "4"
                                          << "000 - 002" << QStringList{"000", "001", "002"} << counts(3, 0, 0);
        // The width counts digits only, with the minus placed in front of the zeros: -2 becomes
        // "-002", and zero becomes "000".
        QTest::newRow("negative start keeps its minus in front")
            << "-2"
            << "1"
            << "3"
            << ""
            << "" << true << "4"
            << "-002 - 001" << QStringList{"-002", "-001", "000", "001"} << counts(4, 0, 0);
        // An int loop counter would wrap round after the last number and never end.
        QTest::newRow("range ends at the largest int")
            << "2147483645"
            << "2147483647"
            << "3"
            << ""
            << "" << false << "4"
            << "2147483645 - 2147483647" << QStringList{"2147483645", "2147483646", "2147483647"} << counts(3, 0, 0);
        // A reversed range generates nothing and counts nothing, but the preview still shows both
        // ends as typed.
        QTest::newRow("end below start") << "5"
                                         << "3"
                                         << "3"
                                         << ""
                                         << "" << true << "4"
                                         << "005 - 003" << QStringList() << counts(0, 0, 0);
    }
    void savesTheRange()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, width);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(bool, excluding);
        QFETCH(QString, excluded);
        QFETCH(QString, preview);
        QFETCH(QStringList, titles);
        QFETCH(QString, counters);

        setFields(start, end, width);
        window->edtPrefix->setText(prefix);
        window->edtSuffix->setText(suffix);
        window->edtRemoveStr->setText(excluded);
        // The box is clicked only when its state differs, and near its left edge rather than the
        // widget's centre, so its real toggle handling runs.
        if (window->chkRemoveStr->isChecked() != excluding)
            QTest::mouseClick(window->chkRemoveStr, Qt::LeftButton, {}, QPoint(5, window->chkRemoveStr->height() / 2));
        QCOMPARE(window->chkRemoveStr->isChecked(), excluding);
        // The exclusion field is enabled exactly while the box is checked.
        QCOMPARE(window->edtRemoveStr->isEnabled(), excluding);
        QCOMPARE(window->lblPreviewData->text(), preview);

        save();
        // StoredTitles gives the store's order, so this also checks that numbers are written in
        // ascending order.
        QCOMPARE(WindowTestFixture::StoredTitles(), titles);
        QCOMPARE(this->counters(), counters);
        QCOMPARE(gridTitles(), titles); // the list was reloaded
        QVERIFY(window->isVisible()); // the window stays open for the next range
        // A plain save shows no dialog at all.
        QVERIFY(fixture->dialogs.shown().isEmpty());
    }

    // The second save finds every one of the 81 titles already stored and counts them as repeats,
    // without storing them twice. The 19 exclusions are counted again.
    void savingAgainCountsRepeats()
    {
        save();
        QCOMPARE(counters(), counts(81, 0, 19));
        const QStringList first = WindowTestFixture::StoredTitles();
        save();
        QCOMPARE(counters(), counts(0, 81, 19));
        QCOMPARE(WindowTestFixture::StoredTitles(), first);
    }

    // Counts of six digits and a long preview stay readable in their fixed gaps: drawn
    // smaller, never cut off.
    void largeFiguresFitTheirGaps()
    {
        // The click turns exclusion off, so all 100000 numbers are saved and the saved figure has
        // six digits.
        window->chkRemoveStr->click();
        window->edtPrefix->setText(QStringLiteral("第一分会场-"));
        setFields("1", "100000", "6");
        save();
        QCOMPARE(window->lblSaveCount->text(), QStringLiteral("100000"));
        for (QLabel *label :
            {window->lblPreviewData, window->lblSaveCount, window->lblRepeatCount, window->lblRemoveCount})
            QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
                qPrintable(label->objectName()));
        QVERIFY(window->lblSaveCount->font().pixelSize() < 19);
        QCOMPARE(window->lblRepeatCount->font().pixelSize(), 19); // "0" keeps the full size
    }

    void repeatsIgnoreLetterCaseAndComeBeforeTheExclusion()
    {
        // Stored titles in mixed case that match the generated "Ab…X" titles for 1, 2 and 4 when
        // case is ignored.
        WindowTestFixture::addNames({"ab001x", "AB002X", "aB004x"});
        setFields("1", "4", "3");
        window->edtPrefix->setText("Ab");
        window->edtSuffix->setText("X");
        save();
        // 004 is present: a repeat, although it holds the excluded "4".
        QCOMPARE(counters(), counts(1, 3, 0));
        // The new title keeps the window's own letter case, "Ab003X", and is stored after the
        // existing ones.
        QCOMPARE(WindowTestFixture::StoredTitles(), (QStringList{"ab001x", "AB002X", "aB004x", "Ab003X"}));
    }

    // The writer told of many titles answers most lookups from the stored titles it read at
    // its start; titles stored before it, by itself, by another window between its chunks or
    // by another program must all still be found.
    void writerFindsTitlesStoredBeforeByItselfAndByOthers()
    {
        WindowTestFixture::addNames({"Ab001", QStringLiteral("名单甲")});
        BulkNameWriter writer;
        // A thousand expected titles puts the writer on the path that reads the stored titles once
        // at its start.
        writer.expectTitles(1000);
        // "Ab001" was stored before the writer began, and is found here in another letter case.
        QVERIFY(writer.Exists("aB001"));
        QVERIFY(writer.Exists(QStringLiteral("名单甲")));
        QVERIFY(!writer.Exists("ab002"));
        QVERIFY(writer.Insert("AB002"));
        // The insert is found while its chunk is still open.
        QVERIFY(writer.Exists("ab002")); // in the open chunk
        QVERIFY(writer.endChunk());
        QVERIFY(writer.Exists("Ab002"));
        // Ending a chunk with no inserts still succeeds.
        QVERIFY(writer.endChunk());

        // Another program's connection to the same file, between two chunks.
        insertFromAnotherProgram("insert into tb_Name(Title) values('ab003')");
        // The other program's row is found in the next chunk, so the start-up snapshot is not the
        // only source of answers.
        QVERIFY(writer.Exists("AB003"));
        QVERIFY(!writer.Exists("ab004"));
        QVERIFY(writer.endChunk());
        // Only the writer's own insert, "AB002", counts as saved; rows written by others between
        // chunks do not.
        QCOMPARE(writer.Committed().saved, 1);

        // Another window's statement on the program's own connection, between two chunks.
        BulkNameWriter second;
        second.expectTitles(1000);
        QVERIFY(!second.Exists("ab004"));
        QVERIFY(second.endChunk());
        // Written on the program's own connection while the second writer sits between chunks.
        WindowTestFixture::addNames({"ab004"});
        QVERIFY(second.Exists("AB004"));
        QVERIFY(second.endChunk());
    }

    // Told that the titles to come are the numbers of one range, the writer keeps only the
    // stored titles that could be one of them, yet finds each, in any letter case, including
    // those stored by another program or window between its chunks.
    void writerOfARangeFindsStoredTitlesOfItsForm()
    {
        // Only "No-007x" has the form prefix, digits, suffix for "NO-" and "X"; "名单甲", "no-8" (no
        // suffix) and "No-x" (no digits) do not.
        WindowTestFixture::addNames({"No-007x", QStringLiteral("名单甲"), "no-8", "No-x"});
        BulkNameWriter writer;
        // numberCandidateForm describes titles that are "NO-", a number, then "X", matched without
        // regard to case.
        writer.expectDistinctTitles(1000, numberCandidateForm("NO-", "X"));
        QVERIFY(writer.existsUtf8("nO-007X"));
        QVERIFY(writer.Exists("NO-007X"));
        // A lookup matches the title text, not the number's value, so "no-8" stored does not make
        // "NO-008X" present.
        QVERIFY(!writer.existsUtf8("NO-008X"));
        QVERIFY(writer.insertUtf8("NO-008X"));
        QVERIFY(writer.endChunk());
        insertFromAnotherProgram("insert into tb_Name(Title) values('no-009x')");
        QVERIFY(writer.existsUtf8("NO-009X"));
        QVERIFY(!writer.existsUtf8("NO-010X"));
        QVERIFY(writer.endChunk());

        // No stored title has the form: the answers need no lookup, until one is stored elsewhere.
        BulkNameWriter second;
        // No stored title has the form of prefix "Z" with no suffix, so these first answers come
        // without a stored match.
        second.expectDistinctTitles(1000, numberCandidateForm("Z", ""));
        QVERIFY(!second.existsUtf8("Z1"));
        QVERIFY(second.insertUtf8("Z2"));
        QVERIFY(second.endChunk());
        WindowTestFixture::addNames({"z1"});
        QVERIFY(second.existsUtf8("Z1"));
        QVERIFY(second.Exists("Z2"));
        QVERIFY(second.endChunk());
        // Only "Z2" is the writer's own row; "z1" came from elsewhere.
        QCOMPARE(second.Committed().saved, 1);
        // mid(4) skips the four names stored at the start. The order shows each writer's rows
        // committed at its chunk ends, interleaved with the rows added from outside.
        QCOMPARE(WindowTestFixture::StoredTitles().mid(4), (QStringList{"NO-008X", "no-009x", "Z2", "z1"}));
    }

    // A title is stored and looked up as the designed InsertName and NameExists do it, one
    // beginning with U+FEFF or U+FFFE included (the engine takes either for a byte-order mark
    // in text bound as UTF-16).
    void writerStoresUnusualTitlesAsInsertNameDoes()
    {
        // Five titles: one with a character outside the BMP (a surrogate pair in UTF-16), two
        // starting with U+FEFF or U+FFFE, one with a non-ASCII letter, and one with an apostrophe
        // and a tab.
        const QStringList titles = {QStringLiteral("😀名单"), QString(QChar(0xFEFF)) + QStringLiteral("甲"),
            QStringLiteral("Ab") + QString(QChar(0x00E9)), QStringLiteral("O'Neil\t丙"),
            QString(QChar(0xFFFE)) + QStringLiteral("z")};
        for (const QString &title : titles)
            QVERIFY(InsertName(sqlQuote(title)));
        // The stored result of the designed path is kept as the reference, then the table is
        // emptied so the writer starts from nothing.
        const QStringList designed = WindowTestFixture::StoredTitles();
        QVERIFY(DeleteAllNames());

        BulkNameWriter writer;
        writer.expectTitles(titles.size());
        for (const QString &title : titles) {
            QVERIFY(!writer.Exists(title));
            QVERIFY(writer.Insert(title));
            QVERIFY(writer.Exists(title));
        }
        // ASCII letters are folded to match: "aB" finds the stored "Ab" before the same é.
        QVERIFY(writer.Exists(QStringLiteral("aB") + QString(QChar(0x00E9))));
        QVERIFY(!writer.Exists(QStringLiteral("Ab") + QString(QChar(0x00C9)))); // ASCII letters only
        QVERIFY(writer.endChunk());
        // The writer must store exactly the text the designed InsertName stored, title by title,
        // with NameExists finding each.
        QCOMPARE(WindowTestFixture::StoredTitles(), designed);
        for (const QString &title : titles)
            QVERIFY(NameExists(title));
    }

    // A reversed range saves nothing and sets the counters to zero, yet the list is reloaded: the
    // grid then shows the name added elsewhere after the first save's titles.
    void endBelowStartStillReloadsTheList()
    {
        save();
        QCOMPARE(counters(), counts(81, 0, 19));
        WindowTestFixture::addNames({"added elsewhere"});
        setFields("9", "2", "3");
        save();
        QCOMPARE(counters(), counts(0, 0, 0));
        QCOMPARE(gridTitles(), threeDigitsWithoutFour(1, 100) << "added elsewhere");
    }

    // Typing the end raises the width to the end's character count, leading zeros included. "0100"
    // has four characters, so the width becomes 4 and the preview shows "0001 - 0100".
    void endFieldRaisesTheWidth_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("widthBefore");
        QTest::addColumn<QString>("widthAfter");
        QTest::addColumn<QString>("preview");
        QTest::newRow("four digits") << "1000"
                                     << "3"
                                     << "4"
                                     << "0001 - 1000";
        QTest::newRow("leading zeros count") << "0100"
                                             << "3"
                                             << "4"
                                             << "0001 - 0100";
        QTest::newRow("five digits") << "99999"
                                     << "3"
                                     << "5"
                                     << "00001 - 99999";
        // A width already above the end's length is kept: 5 stays 5 for "100".
        QTest::newRow("never lowered") << "100"
                                       << "5"
                                       << "5"
                                       << "00001 - 00100";
    }
    void endFieldRaisesTheWidth()
    {
        QFETCH(QString, end);
        QFETCH(QString, widthBefore);
        QFETCH(QString, widthAfter);
        QFETCH(QString, preview);
        window->edtFixLong->setText(widthBefore);
        window->edtEndNum->setFocus();
        window->edtEndNum->selectAll();
        // Typed key by key, so the width follows each intermediate text as well; the check after
        // it is that no dialog appears.
        QTest::keyClicks(window->edtEndNum, end);
        QCOMPARE(window->edtEndNum->text(), end);
        QCOMPARE(window->edtFixLong->text(), widthAfter);
        QCOMPARE(window->lblPreviewData->text(), preview);
        QVERIFY(fixture->dialogs.shown().isEmpty());
    }

    // A width typed below the end's four digits is put back to 4, and the save then pads to that
    // width, from "0001" to "1000".
    void widthFieldCannotGoBelowTheEnd()
    {
        window->edtEndNum->setText("1000");
        window->edtFixLong->setFocus();
        window->edtFixLong->selectAll();
        QTest::keyClicks(window->edtFixLong, "2");
        QCOMPARE(window->edtFixLong->text(), QStringLiteral("4"));
        save();
        QCOMPARE(WindowTestFixture::StoredTitles().first(), QStringLiteral("0001"));
        QCOMPARE(WindowTestFixture::StoredTitles().last(), QStringLiteral("1000"));
    }

    // A field that holds no whole number: the default error report with the program's integer
    // message; the preview keeps its text and a save stores nothing, counts nothing and
    // does not reload the list.
    void fieldWithoutANumberStopsBeforeAnything_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty start") << "edtStartNum"
                                     << ""
                                     << "'''' is not a valid integer value";
        QTest::newRow("empty end") << "edtEndNum"
                                   << ""
                                   << "'''' is not a valid integer value";
        QTest::newRow("empty width") << "edtFixLong"
                                     << ""
                                     << "'''' is not a valid integer value";
        // One above the largest 32-bit int, so it fails as a number although it is all digits.
        QTest::newRow("start above 32 bits") << "edtStartNum"
                                             << "2147483648"
                                             << "''2147483648'' is not a valid integer value";
        QTest::newRow("pasted letters in the end") << "edtEndNum"
                                                   << "12a"
                                                   << "''12a'' is not a valid integer value";
    }
    void fieldWithoutANumberStopsBeforeAnything()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // A first good save gives non-zero counters and a filled grid, so any later change to
        // either would be visible.
        save();
        QCOMPARE(counters(), counts(81, 0, 19));
        QStringList before = WindowTestFixture::StoredTitles();
        // Added behind the window's back; it appears in the grid only if the list is reloaded.
        WindowTestFixture::addNames({"added elsewhere"});
        const QString preview = window->lblPreviewData->text();

        auto *edit = window->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        if (text.isEmpty())
            clearByKeys(edit);
        else
            edit->setText(text); // as pasted from the context menu
        QCOMPARE(edit->text(), text);
        // The report comes as soon as the field is edited, before any save.
        QCOMPARE(fixture->dialogs.texts(Kind::Report), QStringList{message});
        QCOMPARE(window->lblPreviewData->text(), preview);

        // Clearing the recorded dialogs lets the save's own report be checked alone.
        fixture->dialogs.clear();
        save();
        QCOMPARE(fixture->dialogs.texts(Kind::Report), QStringList{message});
        // The store holds only the earlier titles and the outside name: the failing save wrote
        // nothing.
        QCOMPARE(WindowTestFixture::StoredTitles(), before << "added elsewhere");
        QCOMPARE(counters(), counts(81, 0, 19));
        QCOMPARE(gridTitles(), threeDigitsWithoutFour(1, 100)); // not reloaded
        // The failed save must leave the controls usable.
        QVERIFY(window->btnOK->isEnabled());
        QVERIFY(window->edtStartNum->isEnabled());
    }

    void numberFieldsTakeDigitsOnly_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Number fields drop every non-digit key, the minus and the dot included, although a
        // negative start can still be set directly.
        QTest::newRow("start") << "edtStartNum"
                               << "7a 8-."
                               << "78";
        QTest::newRow("end") << "edtEndNum"
                             << "x12 y"
                             << "12";
        // The exclusion field keeps digits only, so "4 b4" becomes "44".
        QTest::newRow("exclusion") << "edtRemoveStr"
                                   << "4 b4"
                                   << "44";
        QTest::newRow("width") << "edtFixLong"
                               << "5+e"
                               << "5";
        QTest::newRow("prefix takes anything") << "edtPrefix"
                                               << "A b-1"
                                               << "A b-1";
        QTest::newRow("suffix takes anything") << "edtSuffix"
                                               << "x 2."
                                               << "x 2.";
    }
    void numberFieldsTakeDigitsOnly()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        auto *edit = window->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
        // Backspace edits; the paste shortcut pastes nothing into a number field.
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Backspace is let through and removes the last kept character.
        QCOMPARE(edit->text(), kept.left(kept.size() - 1));
        // The clipboard is global, so the text is set on each run before Ctrl+V is pressed.
        QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        const bool numberField = field != "edtPrefix" && field != "edtSuffix";
        // Paste leaves a number field unchanged, while prefix and suffix receive "abc" after their
        // text.
        QCOMPARE(edit->text(), numberField ? kept.left(kept.size() - 1) : kept.left(kept.size() - 1) + "abc");
    }

    // The start cannot step below 1, the end not above 100000 and the width not above 20.
    void spinnersStepWithinTheirRanges_data()
    {
        QTest::addColumn<QString>("spinner");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("after");
        QTest::newRow("end up") << "udEndNum"
                                << "edtEndNum"
                                << "100"
                                << "up"
                                << "101";
        QTest::newRow("start down stops at 1") << "udStartNum"
                                               << "edtStartNum"
                                               << "1"
                                               << "down"
                                               << "1";
        QTest::newRow("end up stops at 100000") << "udEndNum"
                                                << "edtEndNum"
                                                << "100000"
                                                << "up"
                                                << "100000";
        QTest::newRow("width up") << "udFixLong"
                                  << "edtFixLong"
                                  << "19"
                                  << "up"
                                  << "20";
        QTest::newRow("width up stops at 20") << "udFixLong"
                                              << "edtFixLong"
                                              << "20"
                                              << "up"
                                              << "20";
    }
    void spinnersStepWithinTheirRanges()
    {
        QFETCH(QString, spinner);
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(QString, button);
        QFETCH(QString, after);
        auto *edit = window->findChild<QLineEdit *>(field);
        auto *ud = window->findChild<NumberSpinner *>(spinner);
        QVERIFY(edit && ud);
        edit->setText(before);
        // Each spinner's buttons are QToolButton children named "up" and "down".
        QTest::mouseClick(ud->findChild<QToolButton *>(button), Qt::LeftButton);
        QCOMPARE(edit->text(), after);
    }

    void spinnerStepUpdatesThePreview()
    {
        // One step up on the end spinner turns 100 into 101 and the preview follows at once.
        QTest::mouseClick(window->udEndNum->findChild<QToolButton *>("up"), Qt::LeftButton);
        QCOMPARE(window->lblPreviewData->text(), QStringLiteral("001 - 101"));
        window->edtStartNum->setFocus();
        // The Up arrow in the start field steps it as the spinner would, and also updates the
        // preview.
        QTest::keyClick(window->edtStartNum, Qt::Key_Up);
        QCOMPARE(window->edtStartNum->text(), QStringLiteral("2"));
        QCOMPARE(window->lblPreviewData->text(), QStringLiteral("002 - 101"));
    }

    void enterInAFieldSaves()
    {
        window->edtSuffix->setFocus();
        // btnOK is the default button, so Return in a plain field saves with the start values.
        QTest::keyClick(window->edtSuffix, Qt::Key_Return);
        QCOMPARE(counters(), counts(81, 0, 19));
        QCOMPARE(WindowTestFixture::StoredTitles(), threeDigitsWithoutFour(1, 100));
    }

    void largeRangeAsksFirst_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("count");
        QTest::newRow("just above a million") << "1"
                                              << "1000001"
                                              << "1,000,001";
        // The count is the end minus the start plus one: 2147483647 + 999999999 + 1 =
        // 3,147,483,647, beyond 32 bits. The question shows it with thousands separators.
        QTest::newRow("beyond 32 bits of count") << "-999999999"
                                                 << "2147483647"
                                                 << "3,147,483,647";
    }
    void largeRangeAsksFirst()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, count);
        setFields(start, end, "3");
        fixture->dialogs.clear();
        // The queued answer declines, so nothing may be stored or counted and the button stays
        // usable.
        fixture->dialogs.queueConfirm(false);
        save();
        QCOMPARE(fixture->dialogs.count(Kind::Confirm), 1);
        QVERIFY2(fixture->dialogs.lastText(Kind::Confirm).contains(count),
            qPrintable(fixture->dialogs.lastText(Kind::Confirm)));
        QCOMPARE(WindowTestFixture::StoredTitles(), QStringList());
        QCOMPARE(counters(), counts(0, 0, 0));
        QVERIFY(window->btnOK->isEnabled());
    }

    void aMillionNeedsNoQuestion()
    {
        // The question starts above a million; a million itself runs at once. A prefix
        // holding the exclusion keeps this run free of writes.
        setFields("1", "1000000", "3");
        // Prefix "4" makes every title excluded, so all 1000000 numbers are counted as excluded
        // and none written.
        window->edtPrefix->setText("4");
        save();
        QCOMPARE(fixture->dialogs.count(Kind::Confirm), 0);
        QCOMPARE(counters(), counts(0, 0, 1000000));
    }

    void failedInsertsCountNowhereAndAreReportedOncePerKind()
    {
        // The triggers make inserts fail with two different messages. The second one skips titles
        // with a 7, so each failing title matches one trigger only.
        QVERIFY(ExecuteSql("create trigger noSevens before insert on tb_Name when new.Title like '%7%' "
                           "begin select raise(abort, 'no sevens here'); end",
            kDatabaseFile));
        QVERIFY(ExecuteSql("create trigger noNines before insert on tb_Name "
                           "when new.Title like '%9%' and new.Title not like '%7%' "
                           "begin select raise(abort, 'no nines here'); end",
            kDatabaseFile));
        QStringList expected;
        int sevens = 0;
        int nines = 0;
        // The expectations are worked out over the 81 titles the start values produce: those with
        // a 7, those with a 9 but no 7, and the rest.
        for (const QString &title : threeDigitsWithoutFour(1, 100)) {
            if (title.contains('7'))
                ++sevens;
            else if (title.contains('9'))
                ++nines;
            else
                expected << title;
        }
        save();
        QCOMPARE(WindowTestFixture::StoredTitles(), expected);
        // Failed titles count as neither saved, repeated nor excluded; the excluded count stays
        // 19.
        QCOMPARE(counters(), counts(expected.size(), 0, 19));
        const QStringList reports = fixture->dialogs.texts(Kind::Plain);
        // One report per error message, each with the number of rows that failed for it. The
        // sevens come first because 007 fails before 009.
        QCOMPARE(reports.size(), 2);
        QVERIFY2(reports[0].contains("no sevens here") && reports[0].contains(QStringLiteral("共 %1 行").arg(sevens)),
            qPrintable(reports[0]));
        QVERIFY2(reports[1].contains("no nines here") && reports[1].contains(QStringLiteral("共 %1 行").arg(nines)),
            qPrintable(reports[1]));
        QCOMPARE(gridTitles(), expected);
    }

    // Another program reads the file while the numbers are stored: the program waits for it,
    // and when it waits in vain the lines not stored are counted and reported, never lost
    // without a word. The counters and the report always add up to the range.
    void busyFileIsWaitedForOrEveryLineReported_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("stored");
        QTest::newRow("read for a moment") << 300 << true;
        QTest::newRow("read throughout") << -1 << false;
    }
    void busyFileIsWaitedForOrEveryLineReported()
    {
        QFETCH(int, heldMs);
        QFETCH(bool, stored);
        // 1500 ms outlasts a 300 ms hold; 30 ms cannot outlast a hold that lasts throughout.
        DatabaseConnection::setBusyTimeoutMs(stored ? 1500 : 30);
        // Two chunks' worth of numbers, so the save spans more than one commit.
        const int last = 2 * BulkNameWriter::kChunkRows;
        setFields("1", QString::number(last), "6");
        window->chkRemoveStr->setChecked(true);
        window->edtRemoveStr->setText("4");
        qint64 excluded = 0;
        // Padding adds only zeros, so testing the unpadded numbers for "4" gives the same count as
        // the saved titles.
        for (int number = 1; number <= last; ++number)
            excluded += QString::number(number).contains('4') ? 1 : 0;
        {
            // The other connection lives only in this block, so its read is released once the save
            // returns.
            OtherConnection other(fixture->folder.databasePath());
            QVERIFY(other.holdRead());
            if (heldMs >= 0)
                other.releaseAfter(std::chrono::milliseconds(heldMs));
            save();
        }
        const qint64 wanted = last - excluded;
        if (stored) {
            QCOMPARE(counters(), counts(wanted, 0, excluded));
            QCOMPARE(WindowTestFixture::StoredTitles().size(), wanted);
            QCOMPARE(WindowTestFixture::StoredTitles().first(), QStringLiteral("000001"));
            QCOMPARE(fixture->dialogs.shown().size(), 0);
        } else {
            QCOMPARE(counters(), counts(0, 0, excluded));
            QCOMPARE(WindowTestFixture::StoredTitles().size(), 0);
            QCOMPARE(fixture->dialogs.count(Kind::Plain), 1);
            const QString report = fixture->dialogs.lastText(Kind::Plain);
            // The report must open with the busy explanation and count every wanted line as not
            // saved.
            QVERIFY2(report.startsWith(busyExplanation())
                    && report.contains(QStringLiteral("共 %1 行因同样的原因未能保存").arg(wanted)),
                qPrintable(report));
        }
    }

    // "停止" ends a long save after the chunk being written; the rest is not stored and the
    // report says how much.
    void stopEndsTheSaveKeepingWhatWasSaved()
    {
        const int last = 3 * BulkNameWriter::kChunkRows;
        setFields("1", QString::number(last), "6");
        // Exclusion off, so saved rows map one to one onto numbers from 1.
        window->chkRemoveStr->setChecked(false);
        QVERIFY(!window->btnStop->isVisible());
        bool stopShown = false;
        QTimer probe;
        probe.setInterval(0);
        connect(&probe, &QTimer::timeout, window.get(), [&] {
            // The probe acts once, and only while a save is running.
            if (stopShown || !window->Saving())
                return;
            // Records whether "停止" is visible and usable during the save, then clicks it.
            stopShown = window->btnStop->isVisible() && window->btnStop->isEnabled();
            QTest::mouseClick(window->btnStop, Qt::LeftButton);
        });
        probe.start();
        save();
        probe.stop();

        QVERIFY(stopShown);
        // "停止" is hidden again once the save ends.
        QVERIFY(!window->btnStop->isVisible());
        const int saved = window->lblSaveCount->text().toInt();
        QVERIFY2(saved > 0 && saved < last, qPrintable(QString::number(saved)));
        QCOMPARE(WindowTestFixture::StoredTitles().size(), saved);
        // Rows are stored in ascending order, so the last stored title is the number equal to the
        // saved count, padded to six digits.
        QCOMPARE(WindowTestFixture::StoredTitles().last(), QStringLiteral("%1").arg(saved, 6, 10, QLatin1Char('0')));
        QCOMPARE(fixture->dialogs.lastText(Kind::Plain),
            QStringLiteral("已停止：已保存 %1 行，其余 %2 行没有保存。").arg(saved).arg(last - saved));
        QVERIFY(window->btnOK->isEnabled());
    }

    // A range long enough to close several chunks lets window messages run; meanwhile the
    // controls are locked, closing is refused and the counters show the committed rows.
    void longSaveLocksTheWindowAndShowsProgress()
    {
        const int last = 3 * BulkNameWriter::kChunkRows;
        setFields("1", QString::number(last), "3");
        // Clicking the box turns exclusion off, so all numbers are saved and the exclusion field
        // becomes disabled.
        QTest::mouseClick(window->chkRemoveStr, Qt::LeftButton, {}, QPoint(5, window->chkRemoveStr->height() / 2));
        QVERIFY(!window->edtRemoveStr->isEnabled());

        bool ran = false;
        bool anyEnabled = true;
        qint64 shownMidway = -1;
        // Looks at the window the first time messages run during the save.
        QTimer probe;
        probe.setInterval(0);
        connect(&probe, &QTimer::timeout, window.get(), [&] {
            if (ran || !window->Saving())
                return;
            ran = true;
            anyEnabled = false;
            // The flag ends up true if any one of these controls is still enabled while the save
            // runs.
            for (QWidget *control : std::initializer_list<QWidget *>{window->edtStartNum, window->edtEndNum,
                     window->edtPrefix, window->edtSuffix, window->chkRemoveStr, window->edtFixLong, window->udStartNum,
                     window->udEndNum, window->udFixLong, window->btnOK, window->btnCancel})
                anyEnabled = anyEnabled || control->isEnabled();
            shownMidway = window->lblSaveCount->text().toLongLong();
            // Escape, close, reject and a click on the save button are all tried during the save.
            // The later checks expect the window still shown and exactly one range stored.
            QTest::keyClick(window.get(), Qt::Key_Escape);
            window->close();
            window->reject();
            QTest::mouseClick(window->btnOK, Qt::LeftButton); // disabled: no second save
        });
        probe.start();
        save();

        probe.stop();
        QVERIFY(ran);
        QVERIFY(!anyEnabled);
        QVERIFY2(shownMidway > 0 && shownMidway < last, qPrintable(QString::number(shownMidway)));
        QVERIFY(window->isVisible());
        // Saving is false again once save() returns.
        QVERIFY(!window->Saving());
        QCOMPARE(counters(), counts(last, 0, 0));
        QCOMPARE(WindowTestFixture::StoredTitles().size(), last);
        // Each control has its own state back: the exclusion field stays off with its box.
        QVERIFY(window->btnOK->isEnabled());
        QVERIFY(window->btnCancel->isEnabled());
        QVERIFY(window->udEndNum->isEnabled());
        QVERIFY(window->edtStartNum->isEnabled());
        // The exclusion field's disabled state comes from its unchecked box, not from the lock,
        // and is kept after the save.
        QVERIFY(!window->edtRemoveStr->isEnabled());
    }

    void cancelClosesAndTheFieldsStay()
    {
        setFields("5", "20", "4");
        window->edtPrefix->setText("P");
        save();
        const QString shownCounters = counters();
        // From 5 to 20 there are 16 numbers; only 14 holds a "4", leaving 15 saved and 1 excluded.
        QCOMPARE(shownCounters, counts(15, 0, 1)); // 5 to 20 without 14
        QTest::mouseClick(window->btnCancel, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        // Showing the window again must not reset the fields, the preview or the counters.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->edtStartNum->text(), QStringLiteral("5"));
        QCOMPARE(window->edtEndNum->text(), QStringLiteral("20"));
        QCOMPARE(window->edtFixLong->text(), QStringLiteral("4"));
        QCOMPARE(window->edtPrefix->text(), QStringLiteral("P"));
        QCOMPARE(window->lblPreviewData->text(), QStringLiteral("P0005 - P0020"));
        QCOMPARE(counters(), shownCounters);
    }
};

// QTEST_MAIN creates the application object the widgets and clipboard need, then runs every
// private slot as a test.
QTEST_MAIN(TestCreateNum)
#include "tst_createnum.moc"
