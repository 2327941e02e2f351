#include "PrizeTests.h"

#include <QApplication>
#include <QtTest>
#include <memory>

// One executable for the prize module: the rules, the statements and the two windows.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int failures = 0;
    for (auto create : {CreatePrizeRulesTest, CreatePrizeStoreTest, CreatePrizeWindowsTest}) {
        std::unique_ptr<QObject> test(create());
        if (test)
            failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
