#pragma once
#include "store/ColorTable.h"

#include <QComboBox>
#include <QFontComboBox>

// The font and colour lists of the display settings window. Each shows a stored value by
// selecting its entry; a value the list does not offer (a font not installed here, a colour
// in the "$" form) leaves no entry selected, shows the stored text greyed, and is what the
// list gives back, so a save writes it unchanged instead of another font or colour.

// The installed fonts.
class FontListBox : public QFontComboBox
{
    Q_OBJECT
public:
    explicit FontListBox(QWidget *parent = nullptr);

    // Selects the entry equal to the name (letter case counts), without change signals.
    void setFontName(const QString &name);
    // The selected font's name, or the stored name the list does not offer.
    QString fontName() const;
};

// The 50 named colours of the colour table (fixed and desktop colours; not clNone or
// clDefault), each with a swatch.
class ColorListBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ColorListBox(QWidget *parent = nullptr);

    // Selects the entry of the colour the text names, without change signals. False, with
    // nothing changed, for a text that is neither a colour name nor a number.
    bool setColorText(const QString &text);
    // The selected colour's name, or the stored text the list does not offer.
    QString colorText() const;
};
