/*
 * Checks the free functions behind number candidates with QtTest data-driven slots. Each *_data
 * slot fills a table of named rows, and its partner slot fetches one row at a time and compares
 * the function's result with that row's expectation. The padding rows also drive numberCandidate
 * and the byte buffer NumberCandidateBytes, so the text form and the UTF-8 form must give the same
 * padded output. The exclusion and candidate-form rows check matching on QString and on UTF-8
 * bytes, and the last slots cover parsing, the ActionError text, widths and range counts. No slot
 * keeps state for another.
 */
#include "participants/NumberCandidates.h"
#include "store/ActionError.h"

#include <QtTest>

// The number generator's candidate rules, apart from its window: the numbers of a range, their
// width, the exclusions and the checks of the fields.
class TestNumberCandidates : public QObject
{
    Q_OBJECT

private slots:
    void padsNumbers_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("padded");
        // Zeros are added only up to the width and never cut a wider number: 1 at width 3 gives
        // "001", while 1000 at width 3 stays "1000".
        QTest::newRow("one digit at 3") << qint64(1) << 3 << "001";
        QTest::newRow("zero at 3") << qint64(0) << 3 << "000";
        QTest::newRow("as wide as the width") << qint64(100) << 3 << "100";
        QTest::newRow("wider than the width") << qint64(1000) << 3 << "1000";
        QTest::newRow("width 16 still pads") << qint64(7) << 16 << "0000000000000007";
        // At widths 17 and 20, as at 0 and -2, no zeros are added and the bare number is returned.
        QTest::newRow("width 17 adds no zeros") << qint64(7) << 17 << "7";
        QTest::newRow("width 20 adds no zeros") << qint64(123) << 20 << "123";
        QTest::newRow("width 0") << qint64(5) << 0 << "5";
        QTest::newRow("negative width") << qint64(5) << -2 << "5";
        // For negatives the width counts digits only and the minus sign goes before the zeros, so
        // -5 at width 3 gives "-005", four characters in all.
        QTest::newRow("minus before the zeros") << qint64(-5) << 3 << "-005";
        QTest::newRow("negative wider than the width") << qint64(-1234) << 3 << "-1234";
        QTest::newRow("negative at 17") << qint64(-5) << 17 << "-5";
        QTest::newRow("largest int") << qint64(2147483647) << 12 << "002147483647";
        // Written as a qint64 literal so the row can hold -2147483648 without overflowing an int;
        // its ten digits padded to twelve give "-002147483648".
        QTest::newRow("smallest int") << qint64(-2147483648LL) << 12 << "-002147483648";
    }
    void padsNumbers()
    {
        QFETCH(qint64, number);
        QFETCH(int, width);
        QFETCH(QString, padded);
        QCOMPARE(paddedNumber(number, width), padded);
        // The candidate is prefix, padded number and suffix joined in that order; the suffix is a
        // non-ASCII character, so the byte form below must encode it as UTF-8.
        QCOMPARE(numberCandidate(QStringLiteral("A-"), number, width, QStringLiteral("号")), "A-" + padded + "号");
        // Written over a longer candidate of the same buffer, in UTF-8.
        NumberCandidateBytes candidates(QStringLiteral("A-"), width, QStringLiteral("号"));
        // This number has 19 digits plus a sign, longer than every row's candidate, so each row's
        // next call on the same object writes shorter text over it and must not keep any of its
        // bytes.
        QCOMPARE(candidates.at(-9223372036854775807LL).toByteArray(), QByteArray("A--9223372036854775807号"));
        QCOMPARE(candidates.at(number).toByteArray(), ("A-" + padded + "号").toUtf8());
        // With an empty prefix and suffix the bytes are exactly the padded digits, so the empty
        // parts add nothing.
        QCOMPARE(NumberCandidateBytes(QString(), width, QString()).at(number).toByteArray(), padded.toUtf8());
    }

    // Matching is case-sensitive substring search over the whole candidate, prefix and suffix
    // included; the characters must be adjacent, so "12" matches "012" but not "102".
    void excludesByExactText_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("excluded");
        QTest::addColumn<bool>("skipped");
        QTest::newRow("in the digits") << "014"
                                       << "4" << true;
        QTest::newRow("not present") << "013"
                                     << "4" << false;
        QTest::newRow("in the prefix") << "No4-001"
                                       << "4" << true;
        QTest::newRow("in the suffix") << "001号4"
                                       << "4" << true;
        QTest::newRow("two digits together") << "012"
                                             << "12" << true;
        QTest::newRow("two digits apart") << "102"
                                          << "12" << false;
        // An empty excluded text excludes nothing, although an empty string is a substring of
        // every string.
        QTest::newRow("empty text occurs nowhere") << "001"
                                                   << "" << false;
        QTest::newRow("letter case counts") << "ab001"
                                            << "AB" << false;
    }
    void excludesByExactText()
    {
        QFETCH(QString, candidate);
        QFETCH(QString, excluded);
        QFETCH(bool, skipped);
        QCOMPARE(containsExcludedText(candidate, excluded), skipped);
        // The same rows run through the byte-view overload on UTF-8, so both overloads must agree
        // on every case.
        QCOMPARE(containsExcludedText(QByteArrayView(candidate.toUtf8()), QByteArrayView(excluded.toUtf8())), skipped);
    }

    // Only a stored title that reads prefix, number, suffix (ignoring ASCII letter case) can be
    // the same as a candidate; every other title may be left out of the repeat test.
    void candidateFormTellsWhichTitlesCouldRepeat_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("could");
        QTest::newRow("digits alone") << ""
                                      << ""
                                      << "007" << true;
        QTest::newRow("a name") << ""
                                << ""
                                << "参与者000001" << false;
        QTest::newRow("negative number") << ""
                                         << ""
                                         << "-005" << true;
        QTest::newRow("a lone minus") << ""
                                      << ""
                                      << "-" << false;
        QTest::newRow("empty title") << ""
                                     << ""
                                     << "" << false;
        // "Ab-" and "X号" match the lower-cased title without regard to ASCII case, and "12" lies
        // between them, so the title could repeat a candidate.
        QTest::newRow("prefix and suffix in another case") << "Ab-"
                                                           << "X号"
                                                           << "ab-12x号" << true;
        QTest::newRow("no number between them") << "Ab-"
                                                << "X号"
                                                << "ab-x号" << false;
        QTest::newRow("a letter in the number") << "Ab-"
                                                << "X号"
                                                << "ab-1a2x号" << false;
        QTest::newRow("another suffix") << "Ab-"
                                        << "X号"
                                        << "ab-12y号" << false;
        // Prefix and suffix cannot share the title's one character: the form needs the prefix, at
        // least one digit, then the suffix, so "1" is refused.
        QTest::newRow("prefix and suffix overlapping") << "1"
                                                       << "1"
                                                       << "1" << false;
        // After the prefix "no1" the digits "001" remain, so digits that also end the prefix do
        // not break the split.
        QTest::newRow("prefix ending in digits") << "No1"
                                                 << ""
                                                 << "no1001" << true;
        // Only A to Z are folded, so É in the prefix does not match é in the title.
        QTest::newRow("non-ASCII letters keep their case") << "É"
                                                           << ""
                                                           << "é1" << false;
    }
    void candidateFormTellsWhichTitlesCouldRepeat()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(QString, title);
        QFETCH(bool, could);
        // Folded as the stored titles are read: ASCII letters in lower case.
        QByteArray folded = title.toUtf8();
        for (char &byte : folded)
            byte = byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : byte;
        // numberCandidateForm returns a callable built from prefix and suffix, and that callable
        // is applied to the folded title.
        QCOMPARE(numberCandidateForm(prefix, suffix)(folded), could);
    }

    void parsesWholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("digits") << "100" << 100;
        QTest::newRow("leading zeros") << "00012" << 12;
        QTest::newRow("largest int") << "2147483647" << 2147483647;
        // A leading minus is accepted and leading zeros are dropped, so "00012" reads as 12.
        QTest::newRow("sign") << "-5" << -5;
    }
    void parsesWholeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(parseWholeNumber(text), number);
    }

    void refusesWhatIsNoWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "'''' is not a valid integer value";
        QTest::newRow("letters") << "abc"
                                 << "''abc'' is not a valid integer value";
        // 2147483648 is one past the largest 32-bit int and is refused rather than wrapped.
        QTest::newRow("above 32 bits") << "2147483648"
                                       << "''2147483648'' is not a valid integer value";
        QTest::newRow("fraction") << "1.5"
                                  << "''1.5'' is not a valid integer value";
        QTest::newRow("hexadecimal") << "0x10"
                                     << "''0x10'' is not a valid integer value";
        // Only ASCII digits count; full-width digits, hexadecimal and fractions are refused with
        // the same message, with the input between doubled single quotes.
        QTest::newRow("full-width digits") << "１２"
                                           << "''１２'' is not a valid integer value";
        QTest::newRow("blank") << " "
                               << "'' '' is not a valid integer value";
    }
    void refusesWhatIsNoWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            parseWholeNumber(text);
            // Reached only when parsing returns normally, which no row allows.
            QFAIL("no error raised");
        } catch (const ActionError &error) {
            QCOMPARE(error.message(), message);
        }
    }

    void widthsAndCounts()
    {
        // The save's width: the end's digits, its minus sign not counted.
        QCOMPARE(saveWidth(3, 1000), 4);
        // The result is the larger of the first argument and the end's digit count: 3 against 4
        // digits gives 4, and 5 against 4 digits gives 5.
        QCOMPARE(saveWidth(5, 1000), 5);
        QCOMPARE(saveWidth(3, -12345), 5);
        // The preview's: the end field's characters as typed, leading zeros included.
        QCOMPARE(previewWidth(QStringLiteral("0100"), QStringLiteral("3")).width, 4);
        // raised is set when the typed end, 4 characters, is wider than the width field's 3.
        QVERIFY(previewWidth(QStringLiteral("0100"), QStringLiteral("3")).raised);
        // With end "100" and width " 3 " it is not set, so the spaces around the 3 do not count.
        QVERIFY(!previewWidth(QStringLiteral("100"), QStringLiteral(" 3 ")).raised);
        // The count is end minus start plus one, and zero when the end is below the start.
        QCOMPARE(rangeCount(5, 4), qint64(0));
        QCOMPARE(rangeCount(5, 5), qint64(1));
        QCOMPARE(rangeCount(1, 2147483647), qint64(2147483647));
        // The full 32-bit span holds 4294967296 numbers, one more than any 32-bit count can hold,
        // which is why the result is a qint64.
        QCOMPARE(rangeCount(-2147483647 - 1, 2147483647), qint64(4294967296LL));
        // The question shows the count with a comma between each group of three digits.
        QVERIFY(largeRangeQuestion(3000000).contains(QStringLiteral("3,000,000")));
        QVERIFY(largeRangeQuestion(2147483647).contains(QStringLiteral("2,147,483,647")));
    }
};

QTEST_GUILESS_MAIN(TestNumberCandidates)
#include "tst_numbercandidates.moc"
