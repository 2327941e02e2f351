// Where the rolling titles of a round go, without a window: one column when it fits between
// the titles, columns at the largest font that fits otherwise, and the font floor.
#include "RollingLayout.h"

#include <QFontMetrics>
#include <QTest>

namespace {
QStringList Titles(int count)
{
    QStringList titles;
    for (int i = 1; i <= count; ++i)
        titles << QStringLiteral("参与者%1").arg(i, 4, 10, QLatin1Char('0'));
    return titles;
}

// The ceremony screen at a size with the default look: the subtitle at its design top in
// Tahoma 25 points bold, the announcement line 26 pixels above the bottom edge.
RollingArea AreaOf(const QSize &client)
{
    QFont subTitle(QStringLiteral("Tahoma"));
    subTitle.setPointSize(25);
    subTitle.setBold(true);
    return {client.width(), client.height(), 123, QFontMetrics(subTitle).height(), client.height() - 26};
}

QFont DefaultLuckyFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(35);
    return font;
}
} // namespace

class RollingLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void roundsAtBothScreenSizes_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("singleColumn");
        QTest::addColumn<bool>("allShown");
        for (const QSize &client : {QSize(1280, 1024), QSize(1920, 1080)}) {
            const QByteArray size = QByteArray::number(client.width()) + "x" + QByteArray::number(client.height());
            QTest::newRow(size + " 1 name") << client << 1 << true << true;
            QTest::newRow(size + " 10 names") << client << 10 << true << true;
            QTest::newRow(size + " 100 names") << client << 100 << false << true;
            QTest::newRow(size + " 1000 names") << client << 1000 << false << false;
        }
    }
    // The block the titles make stays between the subtitle and the announcement line and
    // inside the width; it shrinks the font only when one column does not fit, and never
    // below the floor.
    void roundsAtBothScreenSizes()
    {
        QFETCH(QSize, client);
        QFETCH(int, count);
        const RollingArea area = AreaOf(client);
        TitleGauge gauge;
        gauge.Reset(Titles(count), DefaultLuckyFont());
        const int floor = FontFloorPixels(client.height());
        const RollingLayout layout = ChooseRollingLayout(
            count, area, gauge.BasePixels(), floor, [&](int pixels) { return gauge.Measure(pixels); });

        QTEST(layout.singleColumn, "singleColumn");
        QTEST(layout.capacity == count, "allShown");
        if (layout.singleColumn) {
            const TitleMetrics base = gauge.Measure(gauge.BasePixels());
            QVERIFY(FitsBetweenTitles(area, count * base.lineHeight));
            QVERIFY(base.widest <= client.width());
            return;
        }
        const TitleMetrics metrics = gauge.Measure(layout.pixelSize);
        QVERIFY(layout.pixelSize >= floor);
        QVERIFY(layout.pixelSize < gauge.BasePixels());
        QCOMPARE(layout.columnWidth, metrics.widest);
        QVERIFY(layout.gap > 0);
        QVERIFY(layout.rows * layout.columns >= layout.capacity);
        QVERIFY(layout.rows * (layout.columns - 1) < layout.capacity); // no empty column
        const int blockWidth = layout.columns * layout.columnWidth + (layout.columns - 1) * layout.gap;
        QVERIFY2(blockWidth <= client.width(), qPrintable(QString::number(blockWidth)));
        QVERIFY(FitsBetweenTitles(area, layout.rows * metrics.lineHeight));
        if (layout.capacity < count) {
            // Only at the floor, and with every column the width holds.
            QCOMPARE(layout.pixelSize, floor);
            QVERIFY((layout.columns + 1) * layout.columnWidth + layout.columns * layout.gap > client.width());
            QVERIFY(!FitsBetweenTitles(area, (layout.rows + 1) * metrics.lineHeight));
        } else {
            // One pixel larger would not have held the round.
            const TitleMetrics larger = gauge.Measure(layout.pixelSize + 1);
            int maxRows = 0;
            while (FitsBetweenTitles(area, (maxRows + 1) * larger.lineHeight))
                ++maxRows;
            const int columns = (count + maxRows - 1) / std::max(maxRows, 1);
            QVERIFY(maxRows == 0
                || columns * larger.widest + (columns - 1) * ((layout.pixelSize + 1) / 2) > client.width());
        }
    }

    void rollingTopIsTheFormula()
    {
        const RollingArea area{1280, 1024, 123, 40, 998};
        QCOMPARE(RollingTop(area, 100), (1024 + 123 - 40 - 100) / 2);
        QVERIFY(FitsBetweenTitles(area, 100));
        QVERIFY(!FitsBetweenTitles(area, 1000)); // runs over the subtitle
    }

    void fontFloor_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<int>("floor");
        QTest::newRow("1024 lines") << 1024 << 25;
        QTest::newRow("1080 lines") << 1080 << 27;
        QTest::newRow("2160 lines") << 2160 << 54;
        QTest::newRow("small window") << 600 << 20;
    }
    void fontFloor()
    {
        QFETCH(int, screenHeight);
        QTEST(FontFloorPixels(screenHeight), "floor");
    }

    // The gauge finds the widest title by its characters, not by its length.
    void gaugeFindsTheWidestTitle()
    {
        TitleGauge gauge;
        const QFont font = DefaultLuckyFont();
        gauge.Reset({QStringLiteral("iiiiiiii"), QStringLiteral("王大明"), QStringLiteral("WW")}, font);
        const QFontMetrics metrics(font);
        const int widest = std::max({metrics.horizontalAdvance(QStringLiteral("iiiiiiii")),
            metrics.horizontalAdvance(QStringLiteral("王大明")), metrics.horizontalAdvance(QStringLiteral("WW"))});
        QVERIFY(gauge.Measure(gauge.BasePixels()).widest >= widest);
        QCOMPARE(gauge.Measure(gauge.BasePixels()).lineHeight, metrics.height());
        QVERIFY(gauge.Measure(gauge.BasePixels() / 2).widest < widest);
    }
};

int RunRollingLayoutTest(int argc, char **argv)
{
    RollingLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rollinglayout.moc"
