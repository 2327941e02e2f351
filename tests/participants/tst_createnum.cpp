#include <QtTest>

// Filled in with the window's tests.
class Placeholder : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(Placeholder)
#include "tst_createnum.moc"
