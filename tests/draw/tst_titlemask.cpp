// The audience screen's masking of titles, without a window.
#include "draw/TitleMask.h"

#include <QTest>

class TitleMaskTest : public QObject
{
    Q_OBJECT
private slots:
    void maskTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");

        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only separators") << QStringLiteral(" -_/ \t()") << QStringLiteral(" -_/ \t()");

        // Chinese names: the first character, and from three on the last. A hidden Chinese
        // character becomes a full-width star, as wide as the character it hides.
        QTest::newRow("one character") << QStringLiteral("张") << QStringLiteral("张");
        QTest::newRow("two characters") << QStringLiteral("张三") << QStringLiteral("张＊");
        QTest::newRow("three characters") << QStringLiteral("张三丰") << QStringLiteral("张＊丰");
        QTest::newRow("four characters") << QStringLiteral("欧阳娜娜") << QStringLiteral("欧＊＊娜");
        QTest::newRow("middle dot kept") << QStringLiteral("阿依古丽·买买提") << QStringLiteral("阿＊＊丽·买＊提");

        // Digits: a mobile number, other long runs, short runs as they are.
        QTest::newRow("mobile") << QStringLiteral("13800138000") << QStringLiteral("138****8000");
        QTest::newRow("seven digits") << QStringLiteral("1234567") << QStringLiteral("12***67");
        QTest::newRow("six digits shown") << QStringLiteral("123456") << QStringLiteral("123456");
        QTest::newRow("ten digits") << QStringLiteral("0123456789") << QStringLiteral("01******89");
        QTest::newRow("twelve digits") << QStringLiteral("861380013800") << QStringLiteral("86********00");
        QTest::newRow("identity number with X")
            << QStringLiteral("11010519491231002X") << QStringLiteral("11*************02X");
        QTest::newRow("full-width mobile")
            << QStringLiteral("１３８００１３８０００") << QStringLiteral("１３８＊＊＊＊８０００");
        QTest::newRow("mobile split by dashes") << QStringLiteral("138-0013-8000") << QStringLiteral("138-0013-8000");
        QTest::newRow("full-width letters") << QStringLiteral("Ａｌｉｃｅ") << QStringLiteral("Ａ＊＊＊＊");
        QTest::newRow("staff number shown") << QStringLiteral("A0012") << QStringLiteral("A0012");

        // Latin names: the first letter of each word.
        QTest::newRow("latin name") << QStringLiteral("Alice Wong") << QStringLiteral("A**** W***");
        QTest::newRow("one letter") << QStringLiteral("A") << QStringLiteral("A");
        QTest::newRow("hyphenated") << QStringLiteral("Mary-Jane") << QStringLiteral("M***-J***");
        QTest::newRow("apostrophe kept") << QStringLiteral("O'Brien") << QStringLiteral("O'B****");
        QTest::newRow("accented letters") << QStringLiteral("Zoë Müller") << QStringLiteral("Z** M*****");

        // Each part by its own rule, whatever separates them.
        QTest::newRow("name and mobile, space")
            << QStringLiteral("张三 13800138000") << QStringLiteral("张＊ 138****8000");
        QTest::newRow("name and mobile, tab")
            << QStringLiteral("张三丰\t13800138000") << QStringLiteral("张＊丰\t138****8000");
        QTest::newRow("name and mobile, nothing between")
            << QStringLiteral("张三13800138000") << QStringLiteral("张＊138****8000");
        QTest::newRow("dash") << QStringLiteral("销售部-李四") << QStringLiteral("销＊部-李＊");
        QTest::newRow("underscore") << QStringLiteral("王五_0012345") << QStringLiteral("王＊_00***45");
        QTest::newRow("slash") << QStringLiteral("赵六/工号1234567") << QStringLiteral("赵＊/工＊12***67");
        QTest::newRow("brackets") << QStringLiteral("孙七(13912345678)") << QStringLiteral("孙＊(139****5678)");
        QTest::newRow("full-width brackets") << QStringLiteral("周八（市场部）") << QStringLiteral("周＊（市＊部）");
        QTest::newRow("square brackets") << QStringLiteral("【VIP】吴九") << QStringLiteral("【V**】吴＊");
        QTest::newRow("ideographic space") << QStringLiteral("张三\u3000李四") << QStringLiteral("张＊\u3000李＊");
        QTest::newRow("mixed scripts") << QStringLiteral("张三Alice") << QStringLiteral("张＊A****");
        QTest::newRow("latin and chinese")
            << QStringLiteral("Alice 王 +86 13800138000") << QStringLiteral("A**** 王 +86 138****8000");

        // Other scripts and symbols are outside the rules: shown as they are.
        QTest::newRow("cyrillic") << QStringLiteral("Иван Петров") << QStringLiteral("Иван Петров");
        QTest::newRow("hangul") << QStringLiteral("김민준") << QStringLiteral("김민준");
        QTest::newRow("kana after kanji") << QStringLiteral("山田はなこ") << QStringLiteral("山＊はなこ");

        // A character is what the reader sees: one "*" for a surrogate pair or for a letter
        // with its combining marks; emoji sequences are kept whole.
        QTest::newRow("surrogate pair han") << QStringLiteral("𠮷野家") << QStringLiteral("𠮷＊家");
        QTest::newRow("surrogate pair masked") << QStringLiteral("𠮷𠮷𠮷𠮷") << QStringLiteral("𠮷＊＊𠮷");
        QTest::newRow("combining marks") << QStringLiteral("Zoe\u0308 Jose\u0301") << QStringLiteral("Z** J***");
        QTest::newRow("marks on a kept letter") << QStringLiteral("e\u0301mile") << QStringLiteral("e\u0301****");
        QTest::newRow("mark with no letter") << QStringLiteral("\u0301ab") << QStringLiteral("\u0301a*");
        QTest::newRow("broken surrogate kept")
            << QString(QChar(0xD800)) + QStringLiteral("张三") << QString(QChar(0xD800)) + QStringLiteral("张＊");
        QTest::newRow("emoji kept") << QStringLiteral("张三🎉") << QStringLiteral("张＊🎉");
        QTest::newRow("emoji between") << QStringLiteral("李🎉四五") << QStringLiteral("李🎉四＊");
        QTest::newRow("joined emoji") << QStringLiteral("👨\u200D👩\u200D👧 李四")
                                      << QStringLiteral("👨\u200D👩\u200D👧 李＊");
        QTest::newRow("skin tone") << QStringLiteral("👍🏽Bob") << QStringLiteral("👍🏽B**");
        QTest::newRow("flag") << QStringLiteral("🇨🇳张三") << QStringLiteral("🇨🇳张＊");
        QTest::newRow("keycap digits") << QStringLiteral("1\uFE0F\u20E32\uFE0F\u20E3345678")
                                       << QStringLiteral("1\uFE0F\u20E32\uFE0F\u20E3345678");
    }
    void maskTitle()
    {
        QFETCH(QString, title);
        QTEST(MaskTitle(title), "shown");
    }

    // Masking what was already masked changes nothing more: the "*" belong to no rule.
    void maskingTwiceIsMaskingOnce()
    {
        for (const QString &title : {QStringLiteral("欧阳娜娜 13800138000"), QStringLiteral("Alice Wong")})
            QCOMPARE(MaskTitle(MaskTitle(title)), MaskTitle(title));
    }

    // The hall's list, index for index; with masking off, the same titles.
    void audienceTitles()
    {
        const QStringList titles = {QStringLiteral("张三"), QStringLiteral("P001"), QStringLiteral("13800138000")};
        QCOMPARE(AudienceTitles(titles, true),
            QStringList({QStringLiteral("张＊"), QStringLiteral("P001"), QStringLiteral("138****8000")}));
        QCOMPARE(AudienceTitles(titles, false), titles);
        QCOMPARE(AudienceTitles(titles, false).constData(), titles.constData()); // shared, not copied
        QVERIFY(AudienceTitles({}, true).isEmpty());
    }
};

QTEST_MAIN(TitleMaskTest)

#include "tst_titlemask.moc"
