// The display settings window driven through its controls against a temporary application
// folder, and its saves applied to a real ceremony screen.
#include "FakeCuePlayer.h"
#include "ScriptedDialogs.h"
#include "TestAppFolder.h"
#include "WindowTestFixture.h"
#include "display_settings/DisplaySettingsRules.h"
#include "display_settings/StoredChoiceLists.h"
#include "display_settings/TfrmSetting.h"
#include "draw/MultiLineLabel.h"
#include "draw/TFrmMain.h"
#include "store/Clock.h"
#include "store/IniHelper.h"
#include "store/LuckyHelper.h"
#include "store/RandomSource.h"
#include "store/Settings.h"
#include "store/SqliteHelper.h"
#include "ui/NumberSpinner.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using Kind = ScriptedDialogs::Kind;

namespace {
// Picture folder relative to the temporary application folder, held as UTF-8 bytes and turned into
// a QString in addPicture; the trailing slash lets a file name be appended directly.
const QByteArray kPictureFolder = "Data/背景图片/";

// A PNG of exactly `size` bytes: a small picture followed by padding, which decoders ignore.
QByteArray pngOfSize(qint64 size)
{
    // The padding step below runs only when this encoded picture is shorter than the requested
    // size; if it is already as long or longer, the bytes come back as encoded and are longer than
    // asked.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    // The buffer writes straight into bytes, and it must be opened for writing before image.save
    // can use it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Zero bytes make up the difference: if the encoded picture were 100 bytes and size were 3000,
    // 2900 zeros would be appended.
    if (bytes.size() < size)
        bytes.append(QByteArray(int(size - bytes.size()), '\0'));
    return bytes;
}

// Stands in for the desktop's file browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in the order received, so a test can count the calls and check the
    // path.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by the name "open" given in setUrlHandler; each call
    // appends exactly one URL.
    void open(const QUrl &url) { opened << url; }
};
} // namespace

// Each test gets a fresh fixture from init; the settings window is created on the first
// openWindow, and the ceremony screen only where openCeremony is called. cleanup tears both down
// before checking the fixture.
class TestDisplaySettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFixture> fixture;
    // Null unless openCeremony ran, so the window is then constructed with a null pointer and the
    // apply action must not forward.
    std::unique_ptr<TFrmMain> ceremony;
    // cleanup resets this before the ceremony pointer, so the window goes first.
    std::unique_ptr<TfrmSetting> window;
    // Number of times the installed apply action ran; init sets it to zero, and tests compare it
    // to show that loads never apply and each save applies once.
    int applied = 0;

    // Creates the window only once per test and installs an apply action that counts the call and
    // forwards to ApplyDisplaySettings when a ceremony screen exists; later calls just show the
    // existing window again.
    void openWindow()
    {
        if (!window) {
            window = std::make_unique<TfrmSetting>(ceremony.get());
            window->setApplyAction([this] {
                ++applied;
                // Most tests run without a ceremony screen, so forwarding is skipped there and
                // only the count changes.
                if (ceremony)
                    ceremony->ApplyDisplaySettings();
            });
        }
        // Showing is what loads the stored values, as defaultsWithNoSettingsFile and
        // storedValuesShownAndNotWrittenBack check.
        window->show();
    }
    // Needs openWindow first, since it dereferences the window; the hide-then-show pair makes the
    // window reload from the settings file.
    void reopenWindow()
    {
        window->hide();
        window->show();
    }
    // Call this before openWindow when a test needs the ceremony screen, so the window is built
    // with it.
    void openCeremony()
    {
        ceremony = std::make_unique<TFrmMain>(new FakeCuePlayer);
        ceremony->show();
        // A failed wait records a failure but returns only from this helper, not from the calling
        // test.
        QVERIFY(QTest::qWaitForWindowExposed(ceremony.get()));
    }
    // Looks a child up by object name and type, defaulting to QLineEdit; a missing name or a
    // different type gives null and a warning.
    template <class T = QLineEdit> T *control(const char *name) const
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }
    // Shorthand for lists, font lists and colour lists found as QComboBox.
    QComboBox *list(const char *name) const { return control<QComboBox>(name); }
    // Dereferences the lookup directly, so the named QLabel has to exist.
    QString label(const char *name) const { return control<QLabel>(name)->text(); }
    // The operator picks an entry, as a click in the open list does.
    static void pick(QComboBox *box, const QString &text)
    {
        // The match is exact and case-sensitive, so "clRed" never selects an entry spelled
        // differently.
        const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A missing entry fails the test and leaves this helper before anything is selected.
        QVERIFY2(index >= 0, qPrintable(text));
        // setCurrentIndex alone does not emit activated, the signal Qt sends only for a user's
        // choice; emitting it by hand is what makes the window save, as picksOfListsSave expects
        // one apply per pick.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Replaces the whole settings file with a [Main] section followed by the given lines, which
    // callers end with CRLF.
    void writeSettings(const QByteArray &lines)
    {
        QVERIFY(fixture->folder.writeFile(QStringLiteral("Data/Config.ini"), "[Main]\r\n" + lines));
    }
    // Gives an empty array when the file is missing or cannot be opened, so an isEmpty check also
    // covers a file that was never written.
    QByteArray configBytes() const
    {
        QFile file(fixture->folder.file(QStringLiteral("Data/Config.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString stored(const QString &key) const
    {
        return IniReadString(kMainSection, key, QStringLiteral("<none>"), kConfigFile);
    }
    // Writes the bytes into the picture folder under the temporary application folder, where the
    // background list looks.
    void addPicture(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(fixture->folder.writeFile(QString::fromUtf8(kPictureFolder) + name, bytes));
    }

private slots:
    // Runs before every test function: a new temporary folder and fixture, the counter cleared,
    // and the random generator seeded with 11 so the draws repeat.
    void init()
    {
        fixture = std::make_unique<WindowTestFixture>();
        QVERIFY(fixture->isValid());
        applied = 0;
        seedRandomGenerator(11);
    }
    // Runs after every test function, in this order: window, ceremony screen, then the fixture
    // check; finally setFixedDateTime gets a null QDateTime, replacing any fixed time a test set.
    void cleanup()
    {
        window.reset();
        ceremony.reset();
        CHECK_AND_RESET_FIXTURE(fixture);
        setFixedDateTime(QDateTime());
    }

    // ---- rules ------------------------------------------------------------------------------

    void fileSizeRoundsUp_data()
    {
        // Sizes round up to whole kilobytes: 1024 bytes is 1 KB, while 1025 leaves one byte over
        // and becomes 2; 204801 is 200 KB plus one byte, so 201.
        QTest::addColumn<int>("bytes");
        QTest::addColumn<qint64>("kb");
        QTest::newRow("empty file") << 0 << qint64(0);
        QTest::newRow("one byte") << 1 << qint64(1);
        QTest::newRow("1024") << 1024 << qint64(1);
        QTest::newRow("1025") << 1025 << qint64(2);
        QTest::newRow("204800") << 204800 << qint64(200);
        QTest::newRow("204801") << 204801 << qint64(201);
    }
    // Writes a file of that many 'x' bytes and lets QTEST compare fileSizeKb against the kb
    // column.
    void fileSizeRoundsUp()
    {
        QFETCH(int, bytes);
        QVERIFY(fixture->folder.writeFile(QStringLiteral("f.bin"), QByteArray(bytes, 'x')));
        QTEST(fileSizeKb(fixture->folder.file(QStringLiteral("f.bin"))), "kb");
    }

    // A missing file, a folder path and an empty path all count as 0 KB; the picture limit accepts
    // 200 and refuses 201, so the check is strictly greater than 200.
    void unreadableFilesCountAsNothing()
    {
        QCOMPARE(fileSizeKb(fixture->folder.file(QStringLiteral("missing.jpg"))), qint64(0));
        QCOMPARE(fileSizeKb(fixture->folder.file(QStringLiteral("Data/"))), qint64(0)); // no picture named
        QCOMPARE(fileSizeKb(QString()), qint64(0));
        QVERIFY(!pictureTooLarge(200));
        QVERIFY(pictureTooLarge(201));
    }

    // ---- loading ----------------------------------------------------------------------------

    // No settings file: the defaults the ceremony itself shows, and the load writes nothing.
    void defaultsWithNoSettingsFile()
    {
        openWindow();
        // The load finishes even though no settings file exists.
        QVERIFY(window->firstLoadFinished());
        QCOMPARE(window->windowTitle(), QStringLiteral("系统设置"));
        // The window has this fixed size after showing.
        QCOMPARE(window->size(), QSize(527, 445));
        QCOMPARE(control("edtMainTitle")->text(), QStringLiteral("澄岚抽奖软件"));
        QCOMPARE(control("edtSubTitle")->text(), QStringLiteral("抽奖仪式"));
        for (const char *name : {"cbbMainTitleFont", "cbbSubTitleFont", "cbbLuckyFont"})
            QCOMPARE(control<FontListBox>(name)->fontName(), QStringLiteral("Tahoma"));
        QCOMPARE(list("cbbMainTitleFontSize")->currentText(), QStringLiteral("35"));
        QCOMPARE(list("cbbSubTitleFontSize")->currentText(), QStringLiteral("25"));
        QCOMPARE(list("cbbLuckyFontSize")->currentText(), QStringLiteral("35"));
        QCOMPARE(list("clrbxMainTitleFontColor")->currentText(), QStringLiteral("clWhite"));
        QCOMPARE(list("clrbxSubTitleFontColor")->currentText(), QStringLiteral("clYellow"));
        QCOMPARE(list("clrbxLuckyFontColor")->currentText(), QStringLiteral("clYellow"));
        for (const char *name : {"edtMainTitleTop", "edtMainTitleBottom", "edtMainTitleLeft", "edtMainTitleRight",
                 "edtSubTitleTop", "edtSubTitleBottom", "edtSubTitleLeft", "edtSubTitleRight"})
            QCOMPARE(control(name)->text(), QStringLiteral("0"));
        // With no stored picture nothing is selected, and the size label shows 0 KB.
        QCOMPARE(list("cbbBackgroundPicList")->currentIndex(), -1);
        QCOMPARE(label("lblFileSize"), QStringLiteral("0 KB"));
        QCOMPARE(label("lblMsg"), QString());
        // Loading alone must not create the settings file or call the apply action.
        QVERIFY(!QFile::exists(fixture->folder.file(QStringLiteral("Data/Config.ini"))));
        QCOMPARE(applied, 0);
    }

    // Stored values are shown as they are; showing the window again reloads them and still
    // writes nothing.
    void storedValuesShownAndNotWrittenBack()
    {
        // 3000 bytes is about 2.93 KB, which rounds up to the 3 KB checked below.
        addPicture("蓝色.png", pngOfSize(3000));
        // The colour name "clred" is stored in lower case, the lucky colour as a number, and the
        // margin as letters, to show how each is displayed on load.
        const QByteArray settings = "BackgroundPic=蓝色.png\r\nMainTitle=年会\r\nMainTitleFontSize=44\r\n"
                                    "SubTitleFontColor=clred\r\nSubTitleLeft=abc\r\nLuckyFontColor=$0000FF00\r\n";
        writeSettings(settings);
        openWindow();
        QCOMPARE(list("cbbBackgroundPicList")->currentText(), QStringLiteral("蓝色.png"));
        QCOMPARE(label("lblFileSize"), QStringLiteral("3 KB"));
        QCOMPARE(control("edtMainTitle")->text(), QStringLiteral("年会"));
        QCOMPARE(list("cbbMainTitleFontSize")->currentText(), QStringLiteral("44"));
        // The colour name is matched regardless of case and shown with the list's own spelling.
        QCOMPARE(list("clrbxSubTitleFontColor")->currentText(), QStringLiteral("clRed"));
        QCOMPARE(control("edtSubTitleLeft")->text(), QStringLiteral("abc"));
        // The stored number is shown as the named entry that has that value.
        QCOMPARE(list("clrbxLuckyFontColor")->currentText(), QStringLiteral("clLime"));

        // Changes only the main title in the file; the byte snapshot then proves the reload writes
        // nothing.
        writeSettings(QByteArray(settings).replace("MainTitle=年会", "MainTitle=新年晚会"));
        const QByteArray before = configBytes();
        reopenWindow();
        QCOMPARE(control("edtMainTitle")->text(), QStringLiteral("新年晚会"));
        QCOMPARE(configBytes(), before);
        QCOMPARE(applied, 0);
    }

    // Sizes run from 15 to 70 inclusive, which is 56 entries; a second showing must not append
    // another set.
    void fiftySixSizesAfterTwoOpenings()
    {
        openWindow();
        reopenWindow();
        QStringList expected;
        for (int size = 15; size <= 70; ++size)
            expected << QString::number(size);
        for (const char *name : {"cbbMainTitleFontSize", "cbbSubTitleFontSize", "cbbLuckyFontSize"}) {
            QComboBox *sizes = list(name);
            QCOMPARE(sizes->count(), 56);
            QStringList items;
            for (int i = 0; i < sizes->count(); ++i)
                items << sizes->itemText(i);
            QCOMPARE(items, expected);
        }
    }

    // A stored size the list lacks leaves its first entry, "15", as the design has it.
    void unlistedSizeShowsTheFirstEntry()
    {
        // 80 is outside the 15 to 70 range, so no entry matches.
        writeSettings("LuckyFontSize=80\r\n");
        openWindow();
        QCOMPARE(list("cbbLuckyFontSize")->currentText(), QStringLiteral("15"));
    }

    // Checks the count, entries at 0, 19 and 49, and that clNone and clDefault are left out.
    void colourListsOfferTheFiftyNamedColours()
    {
        openWindow();
        ColorListBox *colours = control<ColorListBox>("clrbxLuckyFontColor");
        QCOMPARE(colours->count(), 50);
        QCOMPARE(colours->itemText(0), QStringLiteral("clBlack"));
        QCOMPARE(colours->itemText(19), QStringLiteral("clMedGray"));
        QCOMPARE(colours->itemText(49), QStringLiteral("clMenuBar"));
        QCOMPARE(colours->findText(QStringLiteral("clNone")), -1);
        QCOMPARE(colours->findText(QStringLiteral("clDefault")), -1);
        QVERIFY(!colours->itemIcon(0).isNull()); // each entry shows its colour
    }

    // A colour that is neither a name nor a number stops the load with the conversion error;
    // the controls after it keep their contents and changes do not save until a load finishes.
    void badColourStopsTheLoad()
    {
        // The bad colour comes first, so the top margin and sub-title after it are never read.
        writeSettings("MainTitleFontColor=pink\r\nMainTitleTop=9\r\nSubTitle=副标题\r\n");
        openWindow();
        // The exact conversion message is reported in a report dialog.
        QCOMPARE(fixture->dialogs.lastText(Kind::Report), QStringLiteral("''pink'' is not a valid integer value"));
        QVERIFY(!window->firstLoadFinished());
        QCOMPARE(control("edtMainTitleTop")->text(), QStringLiteral("0"));
        // The sub-title is empty here, not its default, because the load stopped before filling
        // it.
        QCOMPARE(control("edtSubTitle")->text(), QString());
        control("edtMainTitle")->setText(QStringLiteral("改了"));
        // An edit before any finished load is not saved, so the key stays absent.
        QCOMPARE(stored(SettingKey::MainTitle), QStringLiteral("<none>"));

        // A valid colour lets the next showing finish its load, and the same edit then saves.
        writeSettings("MainTitleFontColor=clRed\r\n");
        reopenWindow();
        QVERIFY(window->firstLoadFinished());
        control("edtMainTitle")->setText(QStringLiteral("改了"));
        QCOMPARE(stored(SettingKey::MainTitle), QStringLiteral("改了"));
    }

    // ---- typing -----------------------------------------------------------------------------

    void marginEditsTakeDigitsOnly_data()
    {
        // The margin field starts as "0" with the cursor at its end: "15" gives "015", letters,
        // the minus sign and a space are dropped, and a backspace removes the 0, leaving "".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << "15"
                                << "015";
        QTest::newRow("letters dropped") << "a7b"
                                         << "07";
        QTest::newRow("minus dropped") << "-"
                                       << "0";
        QTest::newRow("space dropped") << " "
                                       << "0";
        QTest::newRow("backspace works") << "\b"
                                         << "";
    }
    void marginEditsTakeDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        openWindow();
        // Tried on the first and last margin fields, both sub-title and main-title sides.
        for (const char *name : {"edtMainTitleTop", "edtSubTitleRight"}) {
            QLineEdit *margin = control(name);
            // Moves the cursor to the end without selecting, so typed keys append to the "0".
            margin->end(false);
            QTest::keyClicks(margin, typed);
            QCOMPARE(margin->text(), expected);
        }
    }

    void marginSpinnerStepsWithinZeroToSeventy()
    {
        // Starting at 69, one step reaches 70 and a second step stays there, showing 70 is the
        // top.
        writeSettings("MainTitleLeft=69\r\n");
        openWindow();
        NumberSpinner *spinner = control<NumberSpinner>("udMainTitleLeft");
        QVERIFY(spinner);
        spinner->StepBy(1);
        QCOMPARE(control("edtMainTitleLeft")->text(), QStringLiteral("70"));
        spinner->StepBy(1);
        QCOMPARE(control("edtMainTitleLeft")->text(), QStringLiteral("70"));
        // A spinner step saves at once.
        QCOMPARE(stored(SettingKey::MainTitleLeft), QStringLiteral("70"));
        // From 1, the first down click gives 0 and the second stays at 0, so 0 is the bottom.
        control("edtMainTitleLeft")->setText(QStringLiteral("1"));
        QTest::mouseClick(spinner->findChild<QToolButton *>(QStringLiteral("down")), Qt::LeftButton);
        QTest::mouseClick(spinner->findChild<QToolButton *>(QStringLiteral("down")), Qt::LeftButton);
        QCOMPARE(stored(SettingKey::MainTitleLeft), QStringLiteral("0"));
    }

    // ---- saving -----------------------------------------------------------------------------

    // Every save writes all twenty keys, the sub-title's bottom margin as "SubTitlebottom",
    // which the ceremony screen reads as SubTitleBottom and the window shows again.
    void subTitleBottomRoundTrip()
    {
        // A text change saves on its own, with no button pressed.
        openWindow();
        control("edtSubTitleBottom")->setText(QStringLiteral("12"));
        const QString text = QString::fromUtf8(configBytes());
        QVERIFY2(text.contains(QStringLiteral("\r\nSubTitlebottom=12\r\n")), qPrintable(text));
        // 21 line ends are the section header plus the twenty keys, each on its own
        // CRLF-terminated line.
        QCOMPARE(text.count(QStringLiteral("\r\n")), 21);
        // The ceremony screen's reader finds the value under its lower-case spelling.
        QCOMPARE(readCeremonyDisplayLook().subTitle.bottom, 12);
        reopenWindow();
        QCOMPARE(control("edtSubTitleBottom")->text(), QStringLiteral("12"));
        // One edit gives exactly one apply.
        QCOMPARE(applied, 1);
    }

    // The first save after a load writes what the window shows, its defaults included: the
    // look the ceremony had without a settings file, unchanged.
    void firstSaveWritesWhatIsShown()
    {
        // The ceremony look is read before any settings file exists, for comparison after the
        // save.
        openWindow();
        const DisplayLook before = readCeremonyDisplayLook();
        control<QPushButton>("btnSave")->click();
        // Reads back what the save wrote, with a default-constructed DisplaySettings as the
        // fallback.
        const DisplaySettings written = readDisplaySettings(DisplaySettings{});
        QCOMPARE(written.backgroundPic, QString());
        QCOMPARE(written.mainTitle.text, QStringLiteral("澄岚抽奖软件"));
        QCOMPARE(written.mainTitle.font, QStringLiteral("Tahoma"));
        QCOMPARE(written.mainTitle.fontSize, QStringLiteral("35"));
        QCOMPARE(written.mainTitle.fontColor, QStringLiteral("clWhite"));
        QCOMPARE(written.subTitle.fontSize, QStringLiteral("25"));
        QCOMPARE(written.subTitle.fontColor, QStringLiteral("clYellow"));
        QCOMPARE(written.subTitle.bottom, QStringLiteral("0"));
        QCOMPARE(written.luckyFont, QStringLiteral("Tahoma"));
        QCOMPARE(written.luckyFontSize, QStringLiteral("35"));
        // Fonts and sizes the ceremony screen had without a file are unchanged after the first
        // save.
        const DisplayLook after = readCeremonyDisplayLook();
        QCOMPARE(after.mainTitle.font, before.mainTitle.font);
        QCOMPARE(after.mainTitle.fontSize, before.mainTitle.fontSize);
        QCOMPARE(after.luckyFont, before.luckyFont);
        QCOMPARE(after.luckyFontSize, before.luckyFontSize);
    }

    // "恢复默认" puts every display value back to the ceremony's defaults and applies them
    // once; answered No, nothing changes.
    void restoreDefaultsAppliesTheCeremonyDefaults_data()
    {
        // Each row is the answer queued for the confirmation dialog.
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void restoreDefaultsAppliesTheCeremonyDefaults()
    {
        QFETCH(bool, confirmed);
        // This file uses LF line ends instead of CRLF, and the load still reads it.
        QVERIFY(fixture->folder.writeFile("Data/Config.ini",
            "[Main]\nMainTitle=年会\nMainTitleFont=宋体\nMainTitleFontSize=60\nLuckyFontColor=clRed\n"
            "SubTitleTop=40\n"));
        openWindow();
        const int appliedBefore = applied;
        fixture->dialogs.queueConfirm(confirmed);
        control<QPushButton>("btnDefault")->click();
        const DisplaySettings stored = readDisplaySettings(DisplaySettings{});
        // Answered No: the stored and shown title stay as they were and nothing is applied.
        if (!confirmed) {
            QCOMPARE(stored.mainTitle.text, QStringLiteral("年会"));
            QCOMPARE(control("edtMainTitle")->text(), QStringLiteral("年会"));
            QCOMPARE(applied, appliedBefore);
            return;
        }
        // Answered Yes: a single apply, and the stored values equal kCeremonyDisplayDefaults.
        QCOMPARE(applied, appliedBefore + 1);
        QCOMPARE(stored.mainTitle.text, kCeremonyDisplayDefaults.mainTitle.text);
        QCOMPARE(stored.mainTitle.font, kCeremonyDisplayDefaults.mainTitle.font);
        QCOMPARE(stored.mainTitle.fontSize, kCeremonyDisplayDefaults.mainTitle.fontSize);
        QCOMPARE(stored.luckyFontColor, kCeremonyDisplayDefaults.luckyFontColor);
        QCOMPARE(stored.subTitle.top, kCeremonyDisplayDefaults.subTitle.top);
        QCOMPARE(control("edtMainTitle")->text(), kCeremonyDisplayDefaults.mainTitle.text);
        // The size list follows the restored default of 35.
        QCOMPARE(list("cbbMainTitleFontSize")->currentText(), QStringLiteral("35"));
    }

    // Titles and margins are stored without the control characters around them; other
    // spaces (U+3000) are part of the text.
    void textsAreTrimmed()
    {
        // " 5 " is stored as "5"; in the title the leading space and tab and the trailing space
        // go, while the U+3000 before the last space stays.
        openWindow();
        control("edtMainTitleRight")->setText(QStringLiteral(" 5 "));
        control("edtMainTitle")->setText(QStringLiteral(" \t年会\u3000 "));
        QCOMPARE(stored(SettingKey::MainTitle), QStringLiteral("年会\u3000"));
        QCOMPARE(stored(SettingKey::MainTitleRight), QStringLiteral("5"));
    }

    void picksOfListsSave_data()
    {
        // Each row names the list control, the entry to pick, and the key that should then hold
        // that entry.
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("key");
        QTest::newRow("main size") << "cbbMainTitleFontSize"
                                   << "48" << SettingKey::MainTitleFontSize;
        QTest::newRow("sub colour") << "clrbxSubTitleFontColor"
                                    << "clAqua" << SettingKey::SubTitleFontColor;
        QTest::newRow("system colour") << "clrbxLuckyFontColor"
                                       << "clHighlight" << SettingKey::LuckyFontColor;
        QTest::newRow("lucky size") << "cbbLuckyFontSize"
                                    << "70" << SettingKey::LuckyFontSize;
    }
    void picksOfListsSave()
    {
        QFETCH(QString, listName);
        QFETCH(QString, entry);
        QFETCH(QString, key);
        openWindow();
        // control takes a const char *, and the object names here are plain ASCII, so toLatin1
        // loses nothing.
        pick(list(listName.toLatin1().constData()), entry);
        QCOMPARE(stored(key), entry);
        // One pick means one save and one apply.
        QCOMPARE(applied, 1);
    }

    void fontPickSaves()
    {
        openWindow();
        // Requires at least one installed font; the last entry is picked and must then be the
        // stored font.
        FontListBox *fonts = control<FontListBox>("cbbSubTitleFont");
        QVERIFY(fonts->count() > 0);
        const QString font = fonts->itemText(fonts->count() - 1);
        pick(fonts, font);
        QCOMPARE(stored(SettingKey::SubTitleFont), font);
    }

    // A stored font that is not installed and a stored colour the list does not offer are
    // shown with no entry selected and written back unchanged.
    void unofferedFontAndColourKept()
    {
        // A font name that is not installed and a colour number with no named entry.
        writeSettings("MainTitleFont=No Such Font 9\r\nLuckyFontColor=$00123456\r\n");
        openWindow();
        QCOMPARE(list("cbbMainTitleFont")->currentIndex(), -1);
        QCOMPARE(list("clrbxLuckyFontColor")->currentIndex(), -1);
        // The unlisted font name is still shown, as the list's placeholder text.
        QCOMPARE(list("cbbMainTitleFont")->placeholderText(), QStringLiteral("No Such Font 9"));
        // Editing another field saves every key, so the two unlisted values are written back
        // unchanged.
        control("edtSubTitle")->setText(QStringLiteral("新副标题"));
        QCOMPARE(stored(SettingKey::MainTitleFont), QStringLiteral("No Such Font 9"));
        QCOMPARE(stored(SettingKey::LuckyFontColor), QStringLiteral("$00123456"));
        // Picking a listed colour then replaces the stored number.
        pick(list("clrbxLuckyFontColor"), QStringLiteral("clRed"));
        QCOMPARE(stored(SettingKey::LuckyFontColor), QStringLiteral("clRed"));
    }

    void statusTextAtFixedTime()
    {
        // The fixed time makes the status text predictable: 09:05:03.
        setFixedDateTime(QDateTime(QDate(2024, 1, 20), QTime(9, 5, 3)));
        openWindow();
        // The Return key triggers a save and an apply, just like the apply button.
        QTest::keyClick(window.get(), Qt::Key_Return); // Enter is "应用"
        // The status shows the save time as hh:mm:ss, and the text ends with a space.
        QCOMPARE(label("lblMsg"), QStringLiteral("在 09:05:03 保存成功！ "));
        QCOMPARE(applied, 1);
    }

    // An error raised while saving or applying names its kind and message on two lines; the
    // keys written before it stay written.
    void saveErrorShowsKindAndMessage()
    {
        openWindow();
        // Replaces the counting action with one that throws, so applied stays 0 in this test.
        window->setApplyAction([] { throw ActionError(QStringLiteral("磁盘已满")); });
        control<QPushButton>("btnSave")->click();
        // The error dialog puts the error's kind and its message on two lines separated by '\r'.
        QCOMPARE(fixture->dialogs.lastText(Kind::Error),
            QStringLiteral("异常类名 Exception class：ActionError\r异常信息 Exception Information：磁盘已满"));
        // The keys were written before the apply action threw.
        QCOMPARE(stored(SettingKey::LuckyFontColor), QStringLiteral("clYellow"));
        // The status line is still set even though applying failed.
        QCOMPARE(label("lblMsg").startsWith(QStringLiteral("在 ")), true);
    }

    // ---- the background picture --------------------------------------------------------------

    void pictureSizeLimit_data()
    {
        // 204800 bytes is exactly 200 KB and passes; 204801 bytes shows as 201 KB and is refused.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("sizeText");
        QTest::newRow("200 KB exactly") << qint64(204800) << true << "200 KB";
        QTest::newRow("one byte more") << qint64(204801) << false << "201 KB";
    }
    void pictureSizeLimit()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, accepted);
        addPicture("大图.png", pngOfSize(bytes));
        openWindow();
        pick(list("cbbBackgroundPicList"), QStringLiteral("大图.png"));
        QTEST(label("lblFileSize"), "sizeText");
        if (accepted) {
            // Accepted: no error, and the pick saves the name.
            QCOMPARE(fixture->dialogs.count(Kind::Error), 0);
            QCOMPARE(stored(SettingKey::BackgroundPic), QStringLiteral("大图.png"));
            return;
        }
        // Refused: the size error is shown and no settings file is written.
        QCOMPARE(fixture->dialogs.lastText(Kind::Error), QStringLiteral("背景图片不能大于 200 KB！"));
        QVERIFY(!QFile::exists(fixture->folder.file(QStringLiteral("Data/Config.ini"))));
        // While it stays picked, every save is refused the same way.
        control("edtMainTitle")->setText(QStringLiteral("年会"));
        control<QPushButton>("btnSave")->click();
        // Three errors in total: the pick, the title edit, and the button click, each refused
        // while the large picture stays picked.
        QCOMPARE(fixture->dialogs.count(Kind::Error), 3);
        QVERIFY(!QFile::exists(fixture->folder.file(QStringLiteral("Data/Config.ini"))));
        QCOMPARE(applied, 0);
    }

    // A file that is not a picture would stop the ceremony screen's settings: refused.
    void undecodablePictureRefused_data()
    {
        // Both rows hold the same plain text, one named as a JPEG and one with a text extension.
        QTest::addColumn<QString>("name");
        QTest::newRow("damaged") << "坏图.jpg";
        QTest::newRow("no picture type") << "说明.txt";
    }
    void undecodablePictureRefused()
    {
        QFETCH(QString, name);
        addPicture(name, "not a picture at all");
        openWindow();
        pick(list("cbbBackgroundPicList"), name);
        // Checks only the start of the error, which may carry more text after it.
        QVERIFY2(fixture->dialogs.lastText(Kind::Error).startsWith(QStringLiteral("背景图片无法打开，请换一张图片！")),
            qPrintable(fixture->dialogs.lastText(Kind::Error)));
        QVERIFY(!QFile::exists(fixture->folder.file(QStringLiteral("Data/Config.ini"))));
        QCOMPARE(applied, 0);
    }

    // After a refresh nothing is picked: the next save writes an empty BackgroundPic, which
    // takes the picture off the ceremony screen's settings.
    void refreshLeavesNothingSelected()
    {
        // Two pictures exist at load; a third is added before the refresh, so the refreshed list
        // holds three.
        addPicture("蓝色.png", pngOfSize(1000));
        addPicture("红色.png", pngOfSize(1000));
        writeSettings("BackgroundPic=蓝色.png\r\n");
        openWindow();
        QCOMPARE(list("cbbBackgroundPicList")->currentText(), QStringLiteral("蓝色.png"));
        addPicture("新.png", pngOfSize(1000));
        control<QPushButton>("btnRefreshBackgroundPicList")->click();
        QCOMPARE(list("cbbBackgroundPicList")->currentIndex(), -1);
        QCOMPARE(list("cbbBackgroundPicList")->count(), 3);
        // Refreshing clears the selection but saves nothing.
        QCOMPARE(stored(SettingKey::BackgroundPic), QStringLiteral("蓝色.png")); // a refresh alone saves nothing
        control<QPushButton>("btnSave")->click();
        // The next save writes an empty picture name, and the size label drops to 0 KB.
        QCOMPARE(stored(SettingKey::BackgroundPic), QString());
        QCOMPARE(label("lblFileSize"), QStringLiteral("0 KB"));
    }

    void openFolderOpensThePictureFolder()
    {
        // Sends file URLs opened through QDesktopServices to the recorder instead of the desktop.
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        openWindow();
        control<QPushButton>("btnOpenBackgroundFolder")->click();
        // Removed before the checks, so a failing compare cannot leave the handler installed for
        // later tests.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(recorder.opened.size(), 1);
        // cleanPath on both sides makes separators and trailing slashes irrelevant to the
        // comparison.
        QCOMPARE(QDir::cleanPath(recorder.opened.first().toLocalFile()),
            QDir::cleanPath(fixture->folder.file(QStringLiteral("Data/背景图片"))));
    }

    // ---- with the ceremony screen -------------------------------------------------------------

    // The menu item shows the window; showing it while it is open only brings it up, every
    // showing of the hidden window reloads it.
    void menuShowsAndReloadsOnlyWhenHidden()
    {
        // The window starts hidden and is handed to the ceremony screen, whose NSetting action
        // shows it.
        openCeremony();
        openWindow();
        window->hide();
        ceremony->setSettingsWindow(window.get());
        QAction *item = ceremony->findChild<QAction *>(QStringLiteral("NSetting"));
        QVERIFY(item->isEnabled());
        writeSettings("MainTitle=第一次\r\n");
        // Showing the hidden window loads the first title.
        item->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(control("edtMainTitle")->text(), QStringLiteral("第一次"));
        writeSettings("MainTitle=第二次\r\n");
        // Triggering again while the window is visible does not reload, so the second title stays
        // unseen.
        item->trigger();
        QCOMPARE(control("edtMainTitle")->text(), QStringLiteral("第一次"));
        // Cancel hides the window, so the next trigger reloads and shows the second title.
        control<QPushButton>("btnCancel")->click();
        QVERIFY(!window->isVisible());
        item->trigger();
        QCOMPARE(control("edtMainTitle")->text(), QStringLiteral("第二次"));
    }

    // A change shows on the ceremony screen at once: titles, their colour and place, the
    // names' font.
    void changeAppliedToTheCeremonyScreen()
    {
        openCeremony();
        openWindow();
        // The screen width is what the horizontal centring below is measured against.
        const int screenWidth = ceremony->screen()->geometry().width();
        QLabel *main = ceremony->findChild<QLabel *>(QStringLiteral("lblMainTitle"));
        QLabel *sub = ceremony->findChild<QLabel *>(QStringLiteral("lblSubTitle"));
        auto *names = ceremony->findChild<MultiLineLabel *>(QStringLiteral("lblLucky"));
        control("edtMainTitle")->setText(QStringLiteral("公司年会"));
        QCOMPARE(main->text(), QStringLiteral("公司年会"));
        // The font size stays 35 because the first save writes the shown defaults.
        QCOMPARE(main->font().pointSize(), 35); // the size the screen had: a first save changes only the title
        control("edtSubTitle")->setText(QStringLiteral("二〇二五"));
        pick(list("clrbxSubTitleFontColor"), QStringLiteral("clRed"));
        QCOMPARE(sub->text(), QStringLiteral("二〇二五"));
        // The named colour clRed becomes Qt::red in the label's WindowText colour.
        QCOMPARE(sub->palette().color(QPalette::WindowText), QColor(Qt::red));
        control("edtSubTitleTop")->setText(QStringLiteral("10"));
        control("edtSubTitleLeft")->setText(QStringLiteral("20"));
        // The sub-title is centred across the screen and shifted right by the left margin of 20;
        // the y value is the expected place for a top margin of 10.
        QCOMPARE(sub->pos(), QPoint((screenWidth - sub->width()) / 2 + 20, 133));
        pick(list("cbbLuckyFontSize"), QStringLiteral("50"));
        QCOMPARE(names->font().pointSize(), 50);
        FontListBox *fonts = control<FontListBox>("cbbLuckyFont");
        const QString font = fonts->itemText(0);
        pick(fonts, font);
        // The names take the font picked from the list's first entry.
        QCOMPARE(names->font().family(), font);
    }

    // "中奖者信息遮挡": off with no settings file; a click saves its own key alone and has the
    // ceremony screen mask the rolling names from the next tick; the load shows it again and
    // saves nothing.
    void maskingCheckBox()
    {
        // One prize and three names are set up so the ceremony screen has names to roll.
        QVERIFY(!WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 2, 2, 1, QStringLiteral("")).isEmpty());
        for (const QString &title :
            {QStringLiteral("张三丰"), QStringLiteral("欧阳娜娜"), QStringLiteral("13800138000")})
            QVERIFY(InsertName(sqlQuote(title)));
        openCeremony();
        openWindow();
        auto *box = control<QCheckBox>("chkMaskWinnerInfo");
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("中奖者信息遮挡"));
        QVERIFY(!box->isChecked());
        QVERIFY(configBytes().isEmpty());
        // The same two presses that, in changeDuringTheDrawKeepsItsState, lead to Rolling after a
        // tick.
        QTest::keyClick(ceremony.get(), Qt::Key_Space);
        QTest::keyClick(ceremony.get(), Qt::Key_Space);
        auto *names = ceremony->findChild<MultiLineLabel *>(QStringLiteral("lblLucky"));

        setFixedDateTime(QDateTime(QDate(2024, 1, 2), QTime(9, 5, 3)));
        box->click();
        // A click saves only the masking key under [Main], not the twenty display keys.
        QCOMPARE(configBytes(), QByteArray("[Main]\r\nMaskWinnerInfo=1\r\n"));
        QCOMPARE(applied, 1);
        // The fixed time set just above shows in the status line.
        QCOMPARE(label("lblMsg"), QStringLiteral("在 09:05:03 保存成功！ "));
        QVERIFY(ceremony->session()->masksTitles());
        // A single tick redraws the names: middle characters of a name become full-width
        // asterisks, 张三丰 giving 张＊丰 and 欧阳娜娜 giving 欧＊＊娜, and the number keeps its first three and
        // last four digits.
        ceremony->tmrPreviewTimer();
        const QStringList shown = {QStringLiteral("张＊丰"), QStringLiteral("欧＊＊娜"), QStringLiteral("138****8000")};
        QCOMPARE(names->lines().size(), 2);
        for (const QString &line : names->lines())
            QVERIFY2(shown.contains(line), qPrintable(line));

        // The reload shows the saved state without calling the apply action.
        reopenWindow();
        QVERIFY(box->isChecked());
        QCOMPARE(applied, 1);
        // Unticking saves "0", turns masking off, and the next tick shows none of the masked
        // forms.
        box->click();
        QCOMPARE(stored(SettingKey::MaskWinnerInfo), QStringLiteral("0"));
        QVERIFY(!ceremony->session()->masksTitles());
        ceremony->tmrPreviewTimer();
        for (const QString &line : names->lines())
            QVERIFY2(!shown.contains(line), qPrintable(line));
    }

    // A save while names roll restyles them without stopping, restarting or recording the
    // round; during the results board the board keeps scrolling and the titles stay off it.
    void changeDuringTheDrawKeepsItsState()
    {
        // Three names and one prize, like maskingCheckBox, so a draw can roll.
        QVERIFY(!WindowTestFixture::AddPrize(QStringLiteral("一等奖"), 2, 2, 1, QStringLiteral("")).isEmpty());
        for (const QString &title : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")})
            QVERIFY(InsertName(sqlQuote(title)));
        openCeremony();
        openWindow();
        QTest::keyClick(ceremony.get(), Qt::Key_Space);
        QTest::keyClick(ceremony.get(), Qt::Key_Space);
        ceremony->tmrPreviewTimer();
        // Two Space presses and a tick put the draw in the Rolling state; the picks are recorded
        // for later comparison.
        QCOMPARE(ceremony->session()->drawState(), DrawState::Rolling);
        const QStringList picks = ceremony->session()->picks();
        auto *names = ceremony->findChild<MultiLineLabel *>(QStringLiteral("lblLucky"));
        const QPoint place = names->pos();

        // The new size takes effect at once, while the position stays until the next tick.
        pick(list("cbbLuckyFontSize"), QStringLiteral("60"));
        QCOMPARE(names->font().pointSize(), 60);
        QCOMPARE(names->pos(), place); // until the next tick
        QCOMPARE(ceremony->session()->drawState(), DrawState::Rolling);
        QVERIFY(ceremony->findChild<QTimer *>(QStringLiteral("tmrPreview"))->isActive());
        QCOMPARE(ceremony->session()->picks(), picks);
        // Nobody has a prize yet, so the save did not record the round.
        QCOMPARE(columnValues(QStringLiteral("select count(*) as n from tb_Name where PrizeID > 0"), "n"),
            QStringLiteral("0"));

        // The queued Yes answers the question that the next Space raises, which moves the draw to
        // showing results.
        fixture->dialogs.queueConfirm(true); // show the results
        QTest::keyClick(ceremony.get(), Qt::Key_Space);
        QCOMPARE(ceremony->session()->drawState(), DrawState::ShowingResults);
        const QString board = names->text();
        // A title edit during the results board leaves the board timer running, its text and
        // centred place unchanged, and the main title hidden but updated.
        control("edtMainTitle")->setText(QStringLiteral("结果"));
        QCOMPARE(ceremony->session()->drawState(), DrawState::ShowingResults);
        QVERIFY(ceremony->findChild<QTimer *>(QStringLiteral("tmrLucky"))->isActive());
        QCOMPARE(names->text(), board);
        QCOMPARE(names->x(), (ceremony->width() - names->width()) / 2);
        QVERIFY(!ceremony->findChild<QLabel *>(QStringLiteral("lblMainTitle"))->isVisible());
        QCOMPARE(ceremony->findChild<QLabel *>(QStringLiteral("lblMainTitle"))->text(), QStringLiteral("结果"));
    }
};

// QTEST_MAIN supplies main, which runs every private slot as a test; the .moc include is needed
// because this file defines classes with Q_OBJECT.
QTEST_MAIN(TestDisplaySettings)
#include "tst_displaysettings.moc"
