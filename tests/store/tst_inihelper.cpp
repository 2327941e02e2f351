/*
 * Tests the settings-file helpers against a temporary application folder, which init makes and
 * cleanup deletes for each test. Each reader takes a section, key, default and file. Results are
 * checked both through the readers and as the exact bytes on disk, read back with configBytes.
 * Data-driven tests use writeConfig to write a one-key file and then read it back, pinning which
 * spellings parse and which fall back to the default. The last test puts a folder where the file
 * should be, to pin what readers and writers return when the file cannot be used.
 */
#include "TestAppFolder.h"
#include "store/IniHelper.h"

#include <QtTest>

// The settings file: one key per call, names without regard to case, everything else kept.
class TestIniHelper : public QObject
{
    Q_OBJECT

private:
    // Owned by the fixture: set in init and deleted in cleanup, which Qt Test runs after every
    // test function, including one whose check failed.
    TestAppFolder *folder = nullptr;

    // Returns empty bytes when the file cannot be opened, so a missing file and an empty file
    // compare the same.
    QByteArray configBytes() const
    {
        QFile f(folder->file("Data/Config.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // QVERIFY in a void helper returns only from the helper: a failed write is recorded, but the
    // calling test goes on to its read.
    void writeConfig(const QByteArray &bytes) { QVERIFY(folder->writeFile("Data/Config.ini", bytes)); }

private slots:
    void init()
    {
        folder = new TestAppFolder;
        QVERIFY(folder->isValid());
    }
    void cleanup() { delete folder; }

    void withoutAFileEveryReaderGetsItsDefault()
    {
        // Reading with no file returns each default and, as the last check shows, creates no file.
        QCOMPARE(IniReadString(kMainSection, "MainTitle", "澄岚抽奖软件", kConfigFile), QStringLiteral("澄岚抽奖软件"));
        QCOMPARE(IniReadInteger(kMainSection, "LuckyFontSize", 35, kConfigFile), 35);
        // The same missing key read with either default gives back that default, so a bool has no
        // fixed fallback of its own.
        QCOMPARE(IniReadBool(kMainSection, "NotAllowRepeat", true, kConfigFile), true);
        QCOMPARE(IniReadBool(kMainSection, "NotAllowRepeat", false, kConfigFile), false);
        QVERIFY(!QFile::exists(folder->file("Data/Config.ini")));
    }

    void firstWriteCreatesTheFileWithTheSection()
    {
        QVERIFY(IniWriteString(kMainSection, "MainTitle", "年会抽奖", kConfigFile));
        // A new file gets the section header and CRLF line ends.
        QCOMPARE(configBytes(), QByteArray("[Main]\r\nMainTitle=年会抽奖\r\n"));
        QCOMPARE(IniReadString(kMainSection, "MainTitle", "", kConfigFile), QStringLiteral("年会抽奖"));
    }

    void namesMatchWithoutRegardToCase()
    {
        QVERIFY(IniWriteString(kMainSection, "SubTitlebottom", "12", kConfigFile));
        // The section "MAIN" and the differently cased key still find the value written under
        // kMainSection and "SubTitlebottom".
        QCOMPARE(IniReadInteger("MAIN", "SubTitleBottom", 0, kConfigFile), 12);
        QVERIFY(IniWriteString("main", "SUBTITLEBOTTOM", "7", kConfigFile));
        // The rewrite replaces the whole line, and the key takes the case the writer passed. The
        // section header keeps its original spelling.
        QCOMPARE(configBytes(),
            QByteArray("[Main]\r\nSubTitlebottom=7\r\n").replace("SubTitlebottom=7", "SUBTITLEBOTTOM=7"));
    }

    // Worked cases: "0x1F" and "$ff" are hex, giving 31 and 255, and "$FFFFFFFF" fills all 32 bits
    // and reads as -1. Blanks around the number are trimmed. Values outside 32 bits, text,
    // trailing characters, a doubled prefix, or a blank after a prefix or sign give the default
    // 35.
    void integersReadInEveryForm_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << QByteArray("42") << 42;
        QTest::newRow("negative") << QByteArray("-3") << -3;
        QTest::newRow("0x") << QByteArray("0x1F") << 31;
        QTest::newRow("dollar") << QByteArray("$ff") << 255;
        QTest::newRow("blanks around") << QByteArray("  9  ") << 9;
        QTest::newRow("text gives default") << QByteArray("abc") << 35;
        QTest::newRow("empty gives default") << QByteArray("") << 35;
        QTest::newRow("half number gives default") << QByteArray("12px") << 35;
        QTest::newRow("bare dollar gives default") << QByteArray("$") << 35;
        QTest::newRow("capital 0X") << QByteArray("0X1f") << 31;
        QTest::newRow("all 32 bits of hex") << QByteArray("$FFFFFFFF") << -1;
        QTest::newRow("largest decimal") << QByteArray("2147483647") << 2147483647;
        QTest::newRow("smallest decimal") << QByteArray("-2147483648") << int(-2147483647 - 1);
        QTest::newRow("decimal beyond 32 bits gives default") << QByteArray("3000000000") << 35;
        QTest::newRow("hex beyond 32 bits gives default") << QByteArray("$100000000") << 35;
        QTest::newRow("two prefixes give default") << QByteArray("$0x10") << 35;
        QTest::newRow("0x twice gives default") << QByteArray("0x0x10") << 35;
        QTest::newRow("blank after the prefix gives default") << QByteArray("$ 10") << 35;
        QTest::newRow("blank after the sign gives default") << QByteArray("- 5") << 35;
        QTest::newRow("hex letters without a prefix give default") << QByteArray("1F") << 35;
    }
    void integersReadInEveryForm()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        // Written with LF line ends, unlike the CRLF the helper writes itself, so reading accepts
        // either.
        writeConfig("[Main]\nLuckyFontSize=" + stored + "\n");
        QCOMPARE(IniReadInteger(kMainSection, "LuckyFontSize", 35, kConfigFile), expected);
    }

    void booleansAreIntegers_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        // Any integer other than 0 reads as true, as "2" shows; a non-number returns the default
        // as given.
        QTest::newRow("0") << QByteArray("0") << true << false;
        QTest::newRow("1") << QByteArray("1") << false << true;
        QTest::newRow("2") << QByteArray("2") << false << true;
        QTest::newRow("text true default") << QByteArray("yes") << true << true;
        QTest::newRow("text false default") << QByteArray("yes") << false << false;
    }
    void booleansAreIntegers()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        writeConfig("[Main]\nNotAllowRepeat=" + stored + "\n");
        QCOMPARE(IniReadBool(kMainSection, "NotAllowRepeat", defaultValue, kConfigFile), expected);
    }

    void writingKeepsEveryOtherLine()
    {
        // The file mixes comments starting with ; and #, blank lines, an unknown key, and the same
        // key under another section.
        writeConfig("; our event\n[Other]\nMainTitle=not this one\n\n[Main]\nUnknownKey=keep me\n"
                    "MainTitle=old\n# note\n\n[Tail]\nx=1\n");
        // An existing key is rewritten where it stands. A new key goes after the section's last
        // non-blank line, before the blank line that ends it, with the file's LF ends.
        QVERIFY(IniWriteString(kMainSection, "maintitle", "新标题", kConfigFile));
        QVERIFY(IniWriteBool(kMainSection, "HidePrizeNameAndPic", false, kConfigFile));
        QCOMPARE(configBytes(),
            QByteArray("; our event\n[Other]\nMainTitle=not this one\n\n[Main]\nUnknownKey=keep me\n"
                       "maintitle=新标题\n# note\nHidePrizeNameAndPic=0\n\n[Tail]\nx=1\n"));
        QCOMPARE(IniReadString(kMainSection, "MainTitle", "", kConfigFile), QStringLiteral("新标题"));
        QCOMPARE(IniReadString("Other", "MainTitle", "", kConfigFile), QStringLiteral("not this one"));
    }

    void writingKeepsTheBytesOfLinesItDoesNotTouch()
    {
        // A file saved elsewhere in GBK: its Chinese bytes are not UTF-8, yet they must
        // survive a write of another key unchanged.
        const QByteArray gbkTitle("MainTitle=\xC4\xEA\xBB\xE1\r\n"); // 年会 in GBK
        writeConfig("[Main]\r\n" + gbkTitle + "; \xB1\xB8\xD7\xA2\r\n");
        QVERIFY(IniWriteBool(kMainSection, "NotAllowRepeat", false, kConfigFile));
        // Untouched lines go back out as the same bytes, and the new line takes the file's CRLF
        // ends.
        QCOMPARE(configBytes(), "[Main]\r\n" + gbkTitle + "; \xB1\xB8\xD7\xA2\r\nNotAllowRepeat=0\r\n");
    }

    void byteOrderMarkIsReadPastAndKept()
    {
        // The byte order mark does not stop the first header from matching, and a write keeps it
        // at the start.
        writeConfig("\xEF\xBB\xBF[Main]\r\nMainTitle=年会\r\n");
        QCOMPARE(IniReadString(kMainSection, "MainTitle", "", kConfigFile), QStringLiteral("年会"));
        QVERIFY(IniWriteString(kMainSection, "SubTitle", "抽奖", kConfigFile));
        QCOMPARE(configBytes(), QByteArray("\xEF\xBB\xBF[Main]\r\nMainTitle=年会\r\nSubTitle=抽奖\r\n"));
    }

    void valuesKeepTheirBlanksAndQuotes()
    {
        // Leading and trailing blanks and surrounding quotes are stored and returned as they are.
        // An empty value reads as empty, not as the default.
        QVERIFY(IniWriteString(kMainSection, "MainTitle", "  居中 ", kConfigFile));
        QCOMPARE(IniReadString(kMainSection, "MainTitle", "", kConfigFile), QStringLiteral("  居中 "));
        QVERIFY(IniWriteString(kMainSection, "SubTitle", "\"引号\"", kConfigFile));
        QCOMPARE(IniReadString(kMainSection, "SubTitle", "", kConfigFile), QStringLiteral("\"引号\""));
        QVERIFY(IniWriteString(kMainSection, "BackgroundPic", "", kConfigFile));
        QCOMPARE(IniReadString(kMainSection, "BackgroundPic", "x", kConfigFile), QString());
    }

    void otherFilesAreUsedAsGiven()
    {
        // A path other than kConfigFile is used directly, and Data/Config.ini is never created.
        const QString path = folder->file("elsewhere.ini");
        QVERIFY(IniWriteBool(kMainSection, "NotAllowRepeat", true, path));
        QCOMPARE(IniReadBool(kMainSection, "NotAllowRepeat", false, path), true);
        QVERIFY(!QFile::exists(folder->file("Data/Config.ini")));
    }

    void failuresGiveTheFailureResults()
    {
        // A folder where the file should be: nothing can be read or written.
        QVERIFY(QDir().mkpath(folder->file("Data/Config.ini")));
        // On failure the readers ignore their defaults and return an empty string, -1 and false,
        // and the writers return false.
        QCOMPARE(IniReadString(kMainSection, "MainTitle", "default", kConfigFile), QString());
        QCOMPARE(IniReadInteger(kMainSection, "LuckyFontSize", 35, kConfigFile), -1);
        QCOMPARE(IniReadBool(kMainSection, "NotAllowRepeat", true, kConfigFile), false);
        QCOMPARE(IniWriteString(kMainSection, "MainTitle", "x", kConfigFile), false);
        QCOMPARE(IniWriteBool(kMainSection, "NotAllowRepeat", true, kConfigFile), false);
    }
};

QTEST_GUILESS_MAIN(TestIniHelper)
#include "tst_inihelper.moc"
