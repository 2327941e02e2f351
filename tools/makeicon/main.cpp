// makeicon: draws the program's icon (a gold gift box on a red festive tile, the look of the
// ceremony screen) at the sizes the desktop's icon theme asks for.
//   makeicon <output folder> <size>...
// Writes <output folder>/<size>x<size>/apps/luckydraw.png for each size. Pure vector drawing,
// so every size is sharp and the same run gives the same files.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <cstdio>

namespace {
const QColor kRedLight(0xE0, 0x23, 0x2E);
const QColor kRedDark(0x9E, 0x0B, 0x14);
const QColor kGoldLight(0xFF, 0xDD, 0x66);
const QColor kGold(0xF2, 0xB1, 0x22);
const QColor kGoldDark(0xB8, 0x7A, 0x0C);
const QColor kRibbon(0xC4, 0x12, 0x1F);

// Draws on a 256-unit square; the painter scales it to the wanted size.
void drawIcon(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // The red tile with a soft light at the top.
    QRadialGradient tile(QPointF(128, 70), 190);
    tile.setColorAt(0, kRedLight);
    tile.setColorAt(1, kRedDark);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    // The box and its lid.
    QLinearGradient box(QPointF(0, 120), QPointF(0, 214));
    box.setColorAt(0, kGold);
    box.setColorAt(1, kGoldDark);
    p.setBrush(box);
    p.drawRoundedRect(QRectF(58, 122, 140, 92), 8, 8);
    QLinearGradient lid(QPointF(0, 96), QPointF(0, 126));
    lid.setColorAt(0, kGoldLight);
    lid.setColorAt(1, kGold);
    p.setBrush(lid);
    p.drawRoundedRect(QRectF(48, 96, 160, 32), 8, 8);

    // The ribbon across the lid and down the box.
    p.setBrush(kRibbon);
    p.drawRect(QRectF(116, 96, 24, 118));

    // The bow: two loops and a knot.
    QPainterPath left;
    left.moveTo(128, 96);
    left.cubicTo(96, 40, 56, 60, 80, 92);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(128, 96);
    right.cubicTo(160, 40, 200, 60, 176, 92);
    right.closeSubpath();
    // Gold, so that it stands out from the red tile.
    p.setBrush(kGoldLight);
    p.setPen(QPen(kGoldDark, 4));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(Qt::NoPen);
    p.setBrush(kRibbon);
    p.drawEllipse(QPointF(128, 94), 13, 11);

    // A small sparkle, for the "lucky" in the name.
    QPainterPath star;
    const QPointF c(200, 52);
    star.moveTo(c.x(), c.y() - 22);
    star.quadTo(c.x() + 3, c.y() - 3, c.x() + 22, c.y());
    star.quadTo(c.x() + 3, c.y() + 3, c.x(), c.y() + 22);
    star.quadTo(c.x() - 3, c.y() + 3, c.x() - 22, c.y());
    star.quadTo(c.x() - 3, c.y() - 3, c.x(), c.y() - 22);
    p.setBrush(kGoldLight);
    p.drawPath(star);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: makeicon <output folder> <size>...\n");
        return 2;
    }
    for (const QString &sizeText : args.mid(1)) {
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        if (!ok || size < 8 || size > 1024) {
            std::fprintf(stderr, "makeicon: bad size %s\n", qPrintable(sizeText));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.scale(size / 256.0, size / 256.0);
            drawIcon(painter);
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.first()).arg(size);
        const QString file = folder + QStringLiteral("/luckydraw.png");
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "makeicon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
