#pragma once
#include <QObject>

// The test classes of the prize module, run one after another by main().
QObject *CreatePrizeRulesTest();
QObject *CreatePrizeStoreTest();
QObject *CreatePrizeWindowsTest();
