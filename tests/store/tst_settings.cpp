#include "TestAppFolder.h"
#include "store/IniHelper.h"
#include "store/Settings.h"

#include <QtTest>

// The catalogue of settings: every key under its exact spelling, both readers' defaults, and
// the ceremony screen's conversion of numbers and colours.
class TestSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestAppFolder> folder;

    QStringList configLines() const
    {
        QFile f(folder->file("Data/Config.ini"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // Every display value different, so a value under the wrong key shows.
    static DisplaySettings distinctValues()
    {
        DisplaySettings s;
        s.backgroundPic = "背景.jpg";
        s.mainTitle = {"年会", "Noto Sans CJK SC", "41", "clRed", "1", "2", "3", "4"};
        s.subTitle = {"抽奖", "DejaVu Sans", "42", "$00123456", "5", "6", "7", "8"};
        s.luckyFont = "DejaVu Serif";
        s.luckyFontSize = "43";
        s.luckyFontColor = "clAqua";
        return s;
    }
    // The value each key holds in distinctValues(), by the key as it is read.
    static QMap<QString, QString> valuesByKey(const DisplaySettings &s)
    {
        return {{"BackgroundPic", s.backgroundPic}, {"MainTitle", s.mainTitle.text},
            {"MainTitleFont", s.mainTitle.font}, {"MainTitleFontSize", s.mainTitle.fontSize},
            {"MainTitleFontColor", s.mainTitle.fontColor}, {"MainTitleTop", s.mainTitle.top},
            {"MainTitleBottom", s.mainTitle.bottom}, {"MainTitleLeft", s.mainTitle.left},
            {"MainTitleRight", s.mainTitle.right}, {"SubTitle", s.subTitle.text}, {"SubTitleFont", s.subTitle.font},
            {"SubTitleFontSize", s.subTitle.fontSize}, {"SubTitleFontColor", s.subTitle.fontColor},
            {"SubTitleTop", s.subTitle.top}, {"SubTitleBottom", s.subTitle.bottom}, {"SubTitleLeft", s.subTitle.left},
            {"SubTitleRight", s.subTitle.right}, {"LuckyFont", s.luckyFont}, {"LuckyFontSize", s.luckyFontSize},
            {"LuckyFontColor", s.luckyFontColor}};
    }

private slots:
    void init()
    {
        folder = std::make_unique<TestAppFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup() { folder.reset(); }

    // Each display key is written under its exact spelling (the sub-title's bottom margin as
    // "SubTitlebottom"), in the window's order, and read back by the reader's spelling.
    void everyDisplayKeyWrittenAndReadBack_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("writtenKey");
        QTest::addColumn<QString>("readKey");
        const QStringList written = {"BackgroundPic", "MainTitle", "MainTitleFont", "MainTitleFontSize",
            "MainTitleFontColor", "MainTitleTop", "MainTitleBottom", "MainTitleLeft", "MainTitleRight", "SubTitle",
            "SubTitleFont", "SubTitleFontSize", "SubTitleFontColor", "SubTitleTop", "SubTitlebottom", "SubTitleLeft",
            "SubTitleRight", "LuckyFont", "LuckyFontSize", "LuckyFontColor"};
        for (int i = 0; i < written.size(); ++i) {
            const QString read = written.at(i) == "SubTitlebottom" ? QStringLiteral("SubTitleBottom") : written.at(i);
            QTest::newRow(qPrintable(written.at(i))) << i + 1 << written.at(i) << read;
        }
    }
    void everyDisplayKeyWrittenAndReadBack()
    {
        QFETCH(int, line);
        QFETCH(QString, writtenKey);
        QFETCH(QString, readKey);
        const DisplaySettings values = distinctValues();
        writeDisplaySettings(values);
        const QString value = valuesByKey(values).value(readKey);
        const QStringList lines = configLines();
        QCOMPARE(lines.size(), 21); // [Main] and the twenty keys
        QCOMPARE(lines.first(), QStringLiteral("[Main]"));
        QCOMPARE(lines.at(line), writtenKey + QLatin1Char('=') + value);
        QCOMPARE(IniReadString(kMainSection, readKey, QStringLiteral("-"), kConfigFile), value);
        QCOMPARE(valuesByKey(readDisplaySettings(kCeremonyDisplayDefaults)).value(readKey), value);
    }

    void everyDrawOptionWrittenAndReadBack()
    {
        writePrizeSort("desc");
        writeNotAllowRepeat(false);
        writeHidePrizeNameAndPic(false);
        QCOMPARE(configLines(), QStringList({"[Main]", "PrizeSort=desc", "NotAllowRepeat=0", "HidePrizeNameAndPic=0"}));
        for (const DrawOptions &defaults : {kCeremonyDrawDefaults, kPrizeListDrawDefaults}) {
            const DrawOptions read = readDrawOptions(defaults);
            QCOMPARE(read.prizeSort, QStringLiteral("desc"));
            QVERIFY(!read.notAllowRepeat);
            QVERIFY(!read.hidePrizeNameAndPic);
        }
        writeNotAllowRepeat(true);
        QVERIFY(configLines().contains("NotAllowRepeat=1"));
        QVERIFY(readDrawOptions(kPrizeListDrawDefaults).notAllowRepeat);
    }

    // The audience screen's masking is off unless the file says otherwise, and is written
    // on its own, not with the display keys.
    void maskWinnerInfo()
    {
        QVERIFY(!readMaskWinnerInfo());
        writeMaskWinnerInfo(true);
        QCOMPARE(configLines(), QStringList({"[Main]", "MaskWinnerInfo=1"}));
        QVERIFY(readMaskWinnerInfo());
        writeDisplaySettings(distinctValues());
        QVERIFY(readMaskWinnerInfo());
        writeMaskWinnerInfo(false);
        QVERIFY(!readMaskWinnerInfo());
        QVERIFY(folder->writeFile("Data/Config.ini", "[Main]\nmaskwinnerinfo=yes\n"));
        QVERIFY(!readMaskWinnerInfo());
    }

    // With no settings file the ceremony and the settings window read the same defaults.
    void readersShareTheCeremonyDefaults()
    {
        const DisplaySettings window = readDisplaySettings(kCeremonyDisplayDefaults);
        QCOMPARE(window.mainTitle.font, QStringLiteral("Tahoma"));
        QCOMPARE(window.mainTitle.fontSize, QStringLiteral("35"));
        QCOMPARE(window.luckyFontSize, QStringLiteral("35"));
        const DisplayLook ceremony = readCeremonyDisplayLook();
        QCOMPARE(ceremony.mainTitle.text, QStringLiteral("澄岚抽奖软件"));
        QCOMPARE(ceremony.mainTitle.font, QStringLiteral("Tahoma"));
        QCOMPARE(ceremony.mainTitle.fontSize, 35);
        QCOMPARE(ceremony.mainTitle.fontColor.color, clWhite);
        QCOMPARE(ceremony.subTitle.text, QStringLiteral("抽奖仪式"));
        QCOMPARE(ceremony.subTitle.fontSize, 25);
        QCOMPARE(ceremony.subTitle.fontColor.color, clYellow);
        QCOMPARE(ceremony.luckyFont, QStringLiteral("Tahoma"));
        QCOMPARE(ceremony.luckyFontSize, 35);
        QCOMPARE(readDrawOptions(kCeremonyDrawDefaults).prizeSort, QStringLiteral("asc"));
        QCOMPARE(readDrawOptions(kPrizeListDrawDefaults).prizeSort, QStringLiteral("desc"));
        QVERIFY(!QFile::exists(folder->file("Data/Config.ini")));
    }

    // The ceremony screen's numbers: an integer in any stored form, else its own default.
    void ceremonyNumbers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("margin");
        QTest::newRow("decimal") << "48" << 48 << 48;
        QTest::newRow("hexadecimal") << "$20" << 32 << 32;
        QTest::newRow("negative") << "-5" << -5 << -5;
        QTest::newRow("not a number") << "abc" << 35 << 0;
        QTest::newRow("empty") << "" << 35 << 0;
        // Extremes are held to what a screen can show, so no arithmetic on them overflows.
        QTest::newRow("largest integer") << "2147483647" << 500 << 10000;
        QTest::newRow("smallest integer") << "-2147483648" << -500 << -10000;
        QTest::newRow("just inside") << "500" << 500 << 500;
    }
    void ceremonyNumbers()
    {
        QFETCH(QString, stored);
        DisplaySettings settings = kCeremonyDisplayDefaults;
        settings.mainTitle.fontSize = stored;
        settings.luckyFontSize = stored;
        settings.subTitle.top = stored;
        const DisplayLook look = toDisplayLook(settings, kCeremonyDisplayDefaults);
        QTEST(look.mainTitle.fontSize, "fontSize");
        QTEST(look.luckyFontSize, "fontSize");
        QTEST(look.subTitle.top, "margin");
    }

    // A colour is a name in any letter case or a number; anything else is reported with the
    // conversion error the ceremony screen and the settings window show.
    void colours_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("color");
        QTest::newRow("name") << "clRed" << true << int(clRed);
        QTest::newRow("small letters") << "clyellow" << true << int(clYellow);
        QTest::newRow("$ form") << "$000000FF" << true << int(clRed);
        QTest::newRow("decimal") << "16777215" << true << int(clWhite);
        QTest::newRow("no colour") << "pink" << false << 0;
    }
    void colours()
    {
        QFETCH(QString, stored);
        QFETCH(bool, valid);
        QVERIFY(folder->writeFile("Data/Config.ini", "[Main]\nLuckyFontColor=" + stored.toUtf8() + "\n"));
        const ColorSetting colour = readCeremonyDisplayLook().luckyFontColor;
        QCOMPARE(colour.text, stored);
        QCOMPARE(colour.valid, valid);
        if (valid)
            QTEST(int(colour.color), "color");
        else
            QCOMPARE(colour.errorMessage(), QStringLiteral("''pink'' is not a valid integer value"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
