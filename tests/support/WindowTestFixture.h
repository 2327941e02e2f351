#pragma once
#include "ScriptedDialogs.h"
#include "TestAppFolder.h"

#include <QString>
#include <QStringList>
#include <memory>

// What a window test starts from: a temporary application folder holding a fresh database,
// dialogs answered from a script (failed statements shown through them too), and seeders for
// prizes and participants. Made in a test's init() and checked in its cleanup(): a scripted
// answer left unused, or a question that came with no scripted answer, fails the test.
class WindowTestFixture
{
public:
    WindowTestFixture();
    ~WindowTestFixture();

    bool isValid() const { return folder.isValid(); }
    TestAppFolder folder;
    ScriptedDialogs dialogs;

    // For cleanup(): empty when every scripted answer was used and every question scripted,
    // else what went wrong, to fail the test with.
    QString unansweredReport() const;

    // Seeders, for rows a test starts from; each says whether its statements succeeded.
    // AddPrize gives the new prize's id ("" when it failed); its article is the title + "礼品",
    // its picture none unless named.
    static QString AddPrize(const QString &title, int allNum, int perNum, int sort, const QString &picName = QString());
    static bool addNames(const QStringList &titles); // one transaction
    static bool addWinners(const QStringList &titles, const QString &prizeId); // names holding the prize
    static bool MakeWinner(const QString &title, const QString &prizeId);
    static QStringList StoredTitles(); // every participant's title in order of entry
};

// In a test class's cleanup(): fails the test function that just ran when the fixture's
// dialogs were not answered as scripted, then lets the fixture go.
#define CHECK_AND_RESET_FIXTURE(fixture)                                                                               \
    do {                                                                                                               \
        const QString unanswered = (fixture) ? (fixture)->unansweredReport() : QString();                              \
        (fixture).reset();                                                                                             \
        QVERIFY2(unanswered.isEmpty(), qPrintable(unanswered));                                                        \
    } while (false)
