/*
 * Turns a stored colour value into a QColor. The two special values are handled first. System
 * colours are then looked up in the application palette at call time, so they follow palette
 * changes. Fixed colours are unpacked from their low three bytes.
 */
#include "ui/ScreenColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
QColor systemColor(int number)
{
    const QPalette palette = QGuiApplication::palette();
    // Each case maps a system colour number to a palette role, some in a fixed colour group.
    // Numbers with no case, 25 among them, get the window colour.
    switch (number) {
    case 0: return palette.color(QPalette::Button); // clScrollBar
    case 1: return palette.color(QPalette::Window); // clBackground
    case 2: return palette.color(QPalette::Active, QPalette::Highlight); // clActiveCaption
    case 3: return palette.color(QPalette::Inactive, QPalette::Highlight); // clInactiveCaption
    case 4: return palette.color(QPalette::Window); // clMenu
    case 5: return palette.color(QPalette::Base); // clWindow
    case 6: return palette.color(QPalette::Shadow); // clWindowFrame
    case 7: return palette.color(QPalette::WindowText); // clMenuText
    case 8: return palette.color(QPalette::Text); // clWindowText
    case 9: return palette.color(QPalette::Active, QPalette::HighlightedText); // clCaptionText
    case 10: return palette.color(QPalette::Mid); // clActiveBorder
    case 11: return palette.color(QPalette::Midlight); // clInactiveBorder
    case 12: return palette.color(QPalette::Dark); // clAppWorkSpace
    case 13: return palette.color(QPalette::Highlight); // clHighlight
    case 14: return palette.color(QPalette::HighlightedText); // clHighlightText
    case 15: return palette.color(QPalette::Button); // clBtnFace
    case 16: return palette.color(QPalette::Dark); // clBtnShadow
    case 17: return palette.color(QPalette::Disabled, QPalette::Text); // clGrayText
    case 18: return palette.color(QPalette::ButtonText); // clBtnText
    case 19: return palette.color(QPalette::Inactive, QPalette::HighlightedText); // clInactiveCaptionText
    case 20: return palette.color(QPalette::Light); // clBtnHighlight
    case 21: return palette.color(QPalette::Shadow); // cl3DDkShadow
    case 22: return palette.color(QPalette::Midlight); // cl3DLight
    case 23: return palette.color(QPalette::ToolTipText); // clInfoText
    case 24: return palette.color(QPalette::ToolTipBase); // clInfoBk
    case 26: return palette.color(QPalette::Link); // clHotLight
    // lighter(130) returns the highlight 30 percent brighter, so the gradient colour is a paler
    // shade of the caption colour.
    case 27: return palette.color(QPalette::Active, QPalette::Highlight).lighter(130); // clGradientActiveCaption
    case 28: return palette.color(QPalette::Inactive, QPalette::Highlight).lighter(130); // clGradientInactiveCaption
    case 29: return palette.color(QPalette::Highlight); // clMenuHighlight
    case 30: return palette.color(QPalette::Window); // clMenuBar
    default: return palette.color(QPalette::Window);
    }
}
} // namespace

QColor toQColor(TColor color, const QColor &defaultColor)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return defaultColor;
    // This test comes before the bytes are unpacked, so a system value is never read as a fixed
    // colour.
    if (isSystemColor(color))
        return systemColor(systemColorNumber(color));
    // Bytes run blue, green, red from high to low: 0x00FF8000 gives red 0x00, green 0x80 and blue
    // 0xFF. The top byte is masked off.
    const quint32 bgr = quint32(color) & 0xFFFFFFu;
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
