/*
 * Checks how stored colour values become QColors: named fixed colours and the dollar form put the
 * stored value's lowest byte in red, system colour names follow the application palette, clNone
 * turns fully transparent, and clDefault takes the fallback passed in.
 */
#include "store/ColorTable.h"
#include "ui/ScreenColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtTest>

// Stored colours as they show on screen.
class TestScreenColor : public QObject
{
    Q_OBJECT

private slots:
    void fixedColoursSwapTheirBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("red") << "clRed" << QColor(0xFF, 0, 0);
        QTest::newRow("navy") << "clNavy" << QColor(0, 0, 0x80);
        QTest::newRow("sky blue") << "clSkyBlue" << QColor(0xA6, 0xCA, 0xF0);
        // The lowest byte FF lands in red, so the byte order is the reverse of the usual RRGGBB
        // reading.
        QTest::newRow("dollar form, lowest byte red") << "$000000FF" << QColor(0xFF, 0, 0);
    }
    void fixedColoursSwapTheirBytes()
    {
        QFETCH(QString, name);
        QFETCH(QColor, expected);
        QCOMPARE(toQColor(colorFromString(name, clBlack)), expected);
    }

    void systemAndSpecialColours()
    {
        const QPalette palette = QGuiApplication::palette();
        // System names have no fixed value, so they are compared with the running application's
        // palette.
        QCOMPARE(toQColor(colorFromString("clWindow", clBlack)), palette.color(QPalette::Base));
        QCOMPARE(toQColor(colorFromString("clBtnText", clBlack)), palette.color(QPalette::ButtonText));
        QCOMPARE(toQColor(colorFromString("clHighlight", clBlack)), palette.color(QPalette::Highlight));
        QCOMPARE(toQColor(clNone).alpha(), 0);
        QCOMPARE(toQColor(clDefault, QColor(Qt::yellow)), QColor(Qt::yellow));
    }
};

QTEST_MAIN(TestScreenColor)
#include "tst_screencolor.moc"
