/*
 * Combo boxes that can show a stored font or colour even when it is not among their entries. Both
 * setters block change signals and select the matching entry; otherwise they clear the selection
 * and put the stored text in the placeholder. Both getters return the selected entry if there is
 * one and the placeholder otherwise. A load followed by a save therefore writes an unoffered value
 * back unchanged.
 */
#include "display_settings/StoredChoiceLists.h"

#include "store/Settings.h"
#include "ui/ScreenColor.h"

#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

namespace {
const QSize kSwatchSize(24, 12);

// No entry selected, the stored text shown in its place.
void showUnofferedValue(QComboBox *list, const QString &text)
{
    // Blocked so that clearing the selection does not reach listeners such as the settings
    // window's save-on-change.
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(-1);
    list->setPlaceholderText(text);
}

QIcon Swatch(const QColor &color)
{
    QPixmap swatch(kSwatchSize);
    swatch.fill(color);
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    return QIcon(swatch);
}
} // namespace

FontListBox::FontListBox(QWidget *parent)
    : QFontComboBox(parent)
{
    setEditable(false);
    // Fonts for East Asian scripts show a sample in the script the titles are written in,
    // rather than the Korean or Japanese sample Qt picks for them.
    for (const auto system : {QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese,
             QFontDatabase::Japanese, QFontDatabase::Korean})
        setSampleTextForSystem(system, QStringLiteral("抽奖仪式"));
}

void FontListBox::setFontName(const QString &name)
{
    // Exact and case-sensitive: a name that differs only in letter case counts as not offered.
    const int index = findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        showUnofferedValue(this, name);
        return;
    }
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

QString FontListBox::fontName() const
{
    return currentIndex() >= 0 ? currentText() : placeholderText();
}

ColorListBox::ColorListBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setIconSize(kSwatchSize);
    for (const QString &name : ColorNames()) {
        TColor color = clBlack;
        stringToColor(name, &color);
        // The two pseudo-colours are left out. Each entry's data is the colour number, which
        // setColorText looks up with findData.
        if (color == clNone || color == clDefault)
            continue;
        addItem(Swatch(toQColor(color)), name, int(color));
    }
    // The list starts with nothing selected until a setter runs.
    setCurrentIndex(-1);
}

bool ColorListBox::setColorText(const QString &text)
{
    const ColorSetting setting = parseColorSetting(text);
    if (!setting.valid)
        return false;
    const int index = findData(int(setting.color));
    if (index < 0) {
        showUnofferedValue(this, text);
        // Still true: the text parsed as a colour, so it is kept in the placeholder and colorText
        // gives it back as written.
        return true;
    }
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
    return true;
}

QString ColorListBox::colorText() const
{
    // The selected entry is written back through colorToString, not as the text the list shows.
    return currentIndex() >= 0 ? colorToString(TColor(currentData().toInt())) : placeholderText();
}
