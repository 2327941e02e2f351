/*
 * Checks the colour conversions the settings file relies on: reading a colour from a name, a
 * $-prefixed hex value or a decimal number, and writing it back by name where one exists. Values
 * without a name are written as $ plus eight hex digits. Each data-driven test feeds its rows
 * through stringToColor, colorFromString and colorToString, and round trips confirm that what is
 * written reads back to the same value. Values are kept in BGR order, so red sits in the low byte
 * and blue in the third.
 */
#include "store/ColorTable.h"

#include <QtTest>

// Colours as the settings file writes and reads them.
class TestColorTable : public QObject
{
    Q_OBJECT

private slots:
    // Names match without regard to case. Values with 0xFF in the top byte are the system-colour
    // names, and the clHotLight row expects 0x1A, one past what a plain count would give, as its
    // row name says.
    void readByNameOrNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("value");
        QTest::newRow("name") << "clYellow" << true << 0x00FFFFu;
        QTest::newRow("small letters") << "clwhite" << true << 0xFFFFFFu;
        QTest::newRow("capitals") << "CLSKYBLUE" << true << 0xF0CAA6u;
        // The $ prefix introduces hex, so $000000FF gives 0x0000FF, the same value clRed is
        // written as.
        QTest::newRow("dollar red") << "$000000FF" << true << 0x0000FFu;
        QTest::newRow("decimal") << "255" << true << 0xFFu;
        QTest::newRow("system") << "clBtnFace" << true << 0xFF00000Fu;
        QTest::newRow("hot light skips 25") << "clHotLight" << true << 0xFF00001Au;
        QTest::newRow("menu bar") << "clMenuBar" << true << 0xFF00001Eu;
        QTest::newRow("none") << "clNone" << true << 0x1FFFFFFFu;
        QTest::newRow("default") << "cldefault" << true << 0x20000000u;
        // An unknown name and the empty string must both fail; the output value is then not
        // checked.
        QTest::newRow("unknown") << "clPink" << false << 0u;
        QTest::newRow("empty") << "" << false << 0u;
    }
    void readByNameOrNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(uint, value);
        TColor color = 0;
        QCOMPARE(stringToColor(text, &color), ok);
        if (ok)
            QCOMPARE(quint32(color), value);
        // On failure colorFromString returns its default. clBlack is 0x000000, so failing rows
        // expect 0 and succeeding rows the parsed value.
        QCOMPARE(quint32(colorFromString(text, clBlack)), ok ? value : 0u);
    }

    void writtenByNameWhenItHasOne_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("red") << 0x0000FFu << "clRed";
        QTest::newRow("cream") << 0xF0FBFFu << "clCream";
        QTest::newRow("window text") << 0xFF000008u << "clWindowText";
        QTest::newRow("none") << 0x1FFFFFFFu << "clNone";
        // A value with no name is written as $ and eight upper-case hex digits: 0x00123456 gives
        // $00123456.
        QTest::newRow("unnamed") << 0x00123456u << "$00123456";
        QTest::newRow("hex letters upper") << 0x00ABCDEFu << "$00ABCDEF";
    }
    void writtenByNameWhenItHasOne()
    {
        QFETCH(uint, value);
        QFETCH(QString, text);
        // Each written form must also read back to the value it came from.
        QCOMPARE(colorToString(TColor(value)), text);
        TColor back = 0;
        QVERIFY(stringToColor(text, &back));
        QCOMPARE(quint32(back), value);
    }

    void everyFixedColourBothWays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("bgr");
        const std::pair<const char *, uint> table[] = {
            {"clBlack", 0x000000},
            {"clMaroon", 0x000080},
            {"clGreen", 0x008000},
            {"clOlive", 0x008080},
            {"clNavy", 0x800000},
            {"clPurple", 0x800080},
            {"clTeal", 0x808000},
            {"clGray", 0x808080},
            {"clSilver", 0xC0C0C0},
            {"clRed", 0x0000FF},
            {"clLime", 0x00FF00},
            {"clYellow", 0x00FFFF},
            {"clBlue", 0xFF0000},
            {"clFuchsia", 0xFF00FF},
            {"clAqua", 0xFFFF00},
            {"clWhite", 0xFFFFFF},
            {"clMoneyGreen", 0xC0DCC0},
            {"clSkyBlue", 0xF0CAA6},
            {"clCream", 0xF0FBFF},
            {"clMedGray", 0xA4A0A0},
        };
        for (const auto &[name, bgr] : table)
            QTest::newRow(name) << QString::fromLatin1(name) << bgr;
    }
    void everyFixedColourBothWays()
    {
        QFETCH(QString, name);
        QFETCH(uint, bgr);
        QCOMPARE(colorToString(TColor(bgr)), name);
        // The name is read back in lower case with clNone as the default. A failed lookup then
        // yields 0x1FFFFFFF and cannot pass as clBlack's 0.
        QCOMPARE(quint32(colorFromString(name.toLower(), clNone)), bgr);
        QVERIFY(fixedColorNames().contains(name));
    }

    void tableHasEveryName()
    {
        // The 20 fixed names match the table above. The full list holds 52 and runs from clBlack
        // to clDefault.
        QCOMPARE(fixedColorNames().size(), 20);
        QCOMPARE(ColorNames().size(), 20 + 30 + 2);
        QCOMPARE(ColorNames().first(), QStringLiteral("clBlack"));
        QCOMPARE(ColorNames().last(), QStringLiteral("clDefault"));
    }
};

// Runs without creating an application object, since the conversions are plain functions.
QTEST_APPLESS_MAIN(TestColorTable)
#include "tst_colortable.moc"
