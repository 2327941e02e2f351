// Where the rolling titles of a round go, without a window: one column when it fits between
// the titles, columns at the largest font that fits otherwise, and the font floor.
#include "draw/MultiLineLabel.h"
#include "draw/RollingLayout.h"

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
RollingArea areaOf(const QSize &client)
{
    QFont subTitle(QStringLiteral("Tahoma"));
    subTitle.setPointSize(25);
    subTitle.setBold(true);
    return {client.width(), client.height(), 123, QFontMetrics(subTitle).height(), client.height() - 26};
}

// Short Chinese names of two to four characters, as an event's list has them.
QStringList shortNames(int count)
{
    const QString family = QStringLiteral("王李张刘陈杨黄赵吴周");
    const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂");
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString name = family.at(i % family.size());
        for (int c = 0; c < 1 + i % 3; ++c)
            name += given.at((i / (c + 1) + c * 7) % given.size());
        names << name;
    }
    return names;
}

const QString kLongName = QStringLiteral(
    "澄岚国际工程咨询（集团）股份有限公司华东区域第三分公司市场部高级项目经理兼外聘顾问委员会常务委员王大明");

QFont defaultLuckyFont()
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
        const RollingArea area = areaOf(client);
        TitleGauge gauge;
        gauge.Reset(Titles(count), defaultLuckyFont());
        const int floor = fontFloorPixels(client.height());
        const RollingLayout layout = chooseRollingLayout(
            count, area, gauge.BasePixels(), floor, [&](int pixels) { return gauge.Measure(pixels); });

        QTEST(layout.singleColumn, "singleColumn");
        QTEST(layout.capacity == count, "allShown");
        if (layout.singleColumn) {
            const TitleMetrics base = gauge.Measure(gauge.BasePixels());
            QVERIFY(fitsBetweenTitles(area, count * base.lineHeight));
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
        QVERIFY(fitsBetweenTitles(area, layout.rows * metrics.lineHeight));
        if (layout.capacity < count) {
            // Only at the floor, and with every column the width holds.
            QCOMPARE(layout.pixelSize, floor);
            QVERIFY((layout.columns + 1) * layout.columnWidth + layout.columns * layout.gap > client.width());
            QVERIFY(!fitsBetweenTitles(area, (layout.rows + 1) * metrics.lineHeight));
        } else {
            // One pixel larger would not have held the round.
            const TitleMetrics larger = gauge.Measure(layout.pixelSize + 1);
            int maxRows = 0;
            while (fitsBetweenTitles(area, (maxRows + 1) * larger.lineHeight))
                ++maxRows;
            const int columns = (count + maxRows - 1) / std::max(maxRows, 1);
            QVERIFY(maxRows == 0
                || columns * larger.widest + (columns - 1) * ((layout.pixelSize + 1) / 2) > client.width());
        }
    }

    // One long name among thousands of short ones does not narrow the columns of every
    // round: the layout holds as many names as without it (and at least 300 of a 500-place
    // round at 1920x1080), the panel shown or not.
    void oneLongNameDoesNotThrottleBigRounds_data()
    {
        QTest::addColumn<int>("columnsRight");
        QTest::newRow("panel hidden") << 0;
        QTest::newRow("panel shown") << 1920 - 253 - 11 - 20;
    }
    void oneLongNameDoesNotThrottleBigRounds()
    {
        QFETCH(int, columnsRight);
        RollingArea area = areaOf(QSize(1920, 1080));
        area.columnsRight = columnsRight;
        const QStringList shortOnly = shortNames(20000);
        QStringList withLong = shortOnly;
        withLong.insert(9000, kLongName);
        auto capacity = [&](const QStringList &titles) {
            TitleGauge gauge;
            gauge.Reset(titles, defaultLuckyFont());
            return chooseRollingLayout(500, area, gauge.BasePixels(), fontFloorPixels(1080), [&](int pixels) {
                return gauge.Measure(pixels);
            }).capacity;
        };
        const int shortCapacity = capacity(shortOnly);
        QVERIFY2(capacity(withLong) >= 300, qPrintable(QString::number(capacity(withLong))));
        QCOMPARE(capacity(withLong), shortCapacity);

        // Every title counts when asked for: the winners of a stop are sized by all of them.
        TitleGauge all;
        all.Reset(withLong, defaultLuckyFont(), 1.0);
        const int longWidth = QFontMetrics(defaultLuckyFont()).horizontalAdvance(kLongName);
        QVERIFY(all.Measure(all.BasePixels()).widest >= longWidth);
        QVERIFY(all.Measure(all.BasePixels()).widest <= longWidth + 2);
    }

    // A title wider than its room: while names roll it is drawn smaller in its own cell, on
    // two lines when one would be too small; wrapped, it takes further rows of its column.
    void longTitleKeepsToItsRoom_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("columns");
        QTest::newRow("rolling cell") << false << true;
        QTest::newRow("rolling single column") << false << false;
        QTest::newRow("winners wrapped in a column") << true << true;
        QTest::newRow("winners wrapped in one column") << true << false;
    }
    void longTitleKeepsToItsRoom()
    {
        QFETCH(bool, wrap);
        QFETCH(bool, columns);
        MultiLineLabel label;
        QFont font(defaultLuckyFont());
        font.setPixelSize(40);
        label.setFont(font);
        label.setLongLines(wrap ? MultiLineLabel::LongLines::Wrap : MultiLineLabel::LongLines::Shrink);
        const int room = 300;
        if (columns)
            label.setColumns(14, room, 20);
        else
            label.setMaxLineWidth(room);
        const QStringList titles{QStringLiteral("王丽"), kLongName, QStringLiteral("李雷"),
            QStringLiteral("张三丰（外聘顾问）"), QStringLiteral("赵六")};
        label.setText(titles.join(QStringLiteral("\r\n")));
        QCOMPARE(label.lines(), titles);
        QVERIFY(label.width() <= (columns ? 2 * room + 20 : room));
        const int height = label.fontMetrics().height();
        QVector<QRect> rects;
        for (int i = 0; i < titles.size(); ++i) {
            const QRect rect = label.lineRect(i);
            QVERIFY2(rect.left() >= 0 && rect.right() < label.width(), qPrintable(titles.at(i)));
            QVERIFY2(rect.top() >= 0 && rect.bottom() < label.height(), qPrintable(titles.at(i)));
            for (const QRect &other : std::as_const(rects))
                QVERIFY2(!rect.intersects(other), qPrintable(titles.at(i)));
            rects << rect;
        }
        const QRect longRect = label.lineRect(1);
        QVERIFY(longRect.width() <= room);
        if (wrap) {
            // Whole at the label's size, on as many rows as it needs.
            QCOMPARE(label.linePixelSize(1), 40);
            QVERIFY(longRect.height() >= 3 * height);
            QCOMPARE(label.lineRect(0).height(), height);
        } else {
            // In its own row, smaller; the short titles keep the label's size.
            QCOMPARE(longRect.height() <= height, true);
            QVERIFY(label.linePixelSize(1) < 40);
            QCOMPARE(label.linePixelSize(0), 40);
            QCOMPARE(label.lineRect(2).top(), 2 * height);
        }
    }

    void shrunkTitleTakesTwoLinesWhenThatIsLarger()
    {
        QFont font(defaultLuckyFont());
        font.setPixelSize(40);
        const int cellHeight = QFontMetrics(font).height();
        const ShrunkTitle slightly = shrinkToCell(QStringLiteral("张三丰（外聘顾问）"), font, 300, cellHeight);
        QCOMPARE(slightly.parts.size(), 1);
        QVERIFY(slightly.pixelSize >= 24 && slightly.pixelSize < 40);
        const ShrunkTitle far = shrinkToCell(kLongName, font, 300, cellHeight);
        QCOMPARE(far.parts.size(), 2);
        QCOMPARE(far.parts.join(QString()), kLongName);
        QFont small(font);
        small.setPixelSize(far.pixelSize);
        const QFontMetrics metrics(small);
        QVERIFY(2 * metrics.height() <= cellHeight);
        QVERIFY(metrics.horizontalAdvance(far.parts.at(0)) <= 300 && metrics.horizontalAdvance(far.parts.at(1)) <= 300);
    }

    void itemsFillColumnsWithoutSplitting()
    {
        QVector<CellPlace> places;
        QCOMPARE(placeInColumns({1, 1, 3, 1}, 4, &places), 2);
        QCOMPARE(places.at(2).column, 1); // three rows do not fit the two left in the first column
        QCOMPARE(places.at(2).row, 0);
        QCOMPARE(places.at(3).column, 1);
        QCOMPARE(places.at(3).row, 3);
        QCOMPARE(placeInColumns({1, 1, 1, 1}, 2), 2);
        QCOMPARE(placeInColumns({}, 3), 0);
        QCOMPARE(placeInColumns({5}, 2), 3); // taller than a column: it runs on
    }

    // The winners of a stop are laid out from their own titles: a long winner wraps whole
    // instead of narrowing every column to its width.
    void winnersLayoutKeepsEveryOneWhole()
    {
        const RollingArea area = areaOf(QSize(1024, 768));
        QStringList winners = shortNames(120);
        winners[50] = kLongName;
        QFont font(defaultLuckyFont());
        TitleGauge gauge;
        gauge.Reset(winners, font);
        auto fontAt = [&](int pixels) {
            QFont sized(font);
            if (pixels != gauge.BasePixels())
                sized.setPixelSize(pixels);
            return sized;
        };
        const int floor = fontFloorPixels(768);
        const RollingLayout layout = chooseWinnersLayout(
            int(winners.size()), area, gauge.BasePixels(), floor * 3 / 4,
            [&](int pixels) { return gauge.Measure(pixels); },
            [&](int pixels, int width) {
                QVector<int> rows;
                for (const QString &title : std::as_const(winners))
                    rows << int(wrapToWidth(title, QFontMetrics(fontAt(pixels)), width).size());
                return rows;
            });
        QCOMPARE(layout.capacity, int(winners.size()));
        QVERIFY(layout.wrapLong);
        QVERIFY(!layout.singleColumn);
        QVERIFY(layout.pixelSize >= floor * 3 / 4);
        QVERIFY(layout.columns * layout.columnWidth + (layout.columns - 1) * layout.gap <= area.columnsWidth());
        QVERIFY(layout.columnWidth < QFontMetrics(fontAt(layout.pixelSize)).horizontalAdvance(kLongName));
    }

    void wrapKeepsEveryCharacter()
    {
        const QFontMetrics metrics(defaultLuckyFont());
        const QString mixed = QStringLiteral("Chenglan Engineering Consulting 澄岚工程咨询 \U0001F600 有限公司");
        const QStringList lines = wrapToWidth(mixed, metrics, 200);
        QVERIFY(lines.size() > 2);
        for (const QString &line : lines) {
            QVERIFY2(metrics.horizontalAdvance(line) <= 200 || line.size() <= 2, qPrintable(line));
            QVERIFY(!line.isEmpty() && !line.at(0).isLowSurrogate());
        }
        QString joined = lines.join(QString());
        QString expected = mixed;
        QCOMPARE(joined.remove(QLatin1Char(' ')), expected.remove(QLatin1Char(' ')));
        QCOMPARE(wrapToWidth(QStringLiteral("王丽"), metrics, 500), QStringList{QStringLiteral("王丽")});
    }

    void rollingTopIsTheFormula()
    {
        const RollingArea area{1280, 1024, 123, 40, 998};
        QCOMPARE(rollingTop(area, 100), (1024 + 123 - 40 - 100) / 2);
        QVERIFY(fitsBetweenTitles(area, 100));
        QVERIFY(!fitsBetweenTitles(area, 1000)); // runs over the subtitle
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
        QTEST(fontFloorPixels(screenHeight), "floor");
    }

    // The gauge finds the widest title by its characters, not by its length.
    void gaugeFindsTheWidestTitle()
    {
        TitleGauge gauge;
        const QFont font = defaultLuckyFont();
        gauge.Reset({QStringLiteral("iiiiiiii"), QStringLiteral("王大明"), QStringLiteral("WW")}, font, 1.0);
        const QFontMetrics metrics(font);
        const int widest = std::max({metrics.horizontalAdvance(QStringLiteral("iiiiiiii")),
            metrics.horizontalAdvance(QStringLiteral("王大明")), metrics.horizontalAdvance(QStringLiteral("WW"))});
        QVERIFY(gauge.Measure(gauge.BasePixels()).widest >= widest);
        QCOMPARE(gauge.Measure(gauge.BasePixels()).lineHeight, metrics.height());
        QVERIFY(gauge.Measure(gauge.BasePixels() / 2).widest < widest);
    }
};

QTEST_MAIN(RollingLayoutTest)

#include "tst_rollinglayout.moc"
