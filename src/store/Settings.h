#pragma once
#include "store/ColorTable.h"

#include <QString>

// The catalogue of the settings file: every key of section Main spelled once, grouped into
// values a window takes whole, with each reader's defaults side by side. Windows read and
// write settings through here, never by key names of their own.

namespace SettingKey {
inline const QString BackgroundPic = QStringLiteral("BackgroundPic");
inline const QString MainTitle = QStringLiteral("MainTitle");
inline const QString MainTitleFont = QStringLiteral("MainTitleFont");
inline const QString MainTitleFontSize = QStringLiteral("MainTitleFontSize");
inline const QString MainTitleFontColor = QStringLiteral("MainTitleFontColor");
inline const QString MainTitleTop = QStringLiteral("MainTitleTop");
inline const QString MainTitleBottom = QStringLiteral("MainTitleBottom");
inline const QString MainTitleLeft = QStringLiteral("MainTitleLeft");
inline const QString MainTitleRight = QStringLiteral("MainTitleRight");
inline const QString SubTitle = QStringLiteral("SubTitle");
inline const QString SubTitleFont = QStringLiteral("SubTitleFont");
inline const QString SubTitleFontSize = QStringLiteral("SubTitleFontSize");
inline const QString SubTitleFontColor = QStringLiteral("SubTitleFontColor");
inline const QString SubTitleTop = QStringLiteral("SubTitleTop");
inline const QString SubTitleBottom = QStringLiteral("SubTitleBottom");
// The display settings window has always written the sub-title's bottom margin with a small
// b. Keys match without regard to case, so readers of SubTitleBottom find it; files written
// by earlier versions keep their spelling.
inline const QString SubTitleBottomAsWritten = QStringLiteral("SubTitlebottom");
inline const QString SubTitleLeft = QStringLiteral("SubTitleLeft");
inline const QString SubTitleRight = QStringLiteral("SubTitleRight");
inline const QString LuckyFont = QStringLiteral("LuckyFont");
inline const QString LuckyFontSize = QStringLiteral("LuckyFontSize");
inline const QString LuckyFontColor = QStringLiteral("LuckyFontColor");
inline const QString PrizeSort = QStringLiteral("PrizeSort");
inline const QString NotAllowRepeat = QStringLiteral("NotAllowRepeat");
inline const QString HidePrizeNameAndPic = QStringLiteral("HidePrizeNameAndPic");
inline const QString MaskWinnerInfo = QStringLiteral("MaskWinnerInfo");
inline const QString CeremonyScreen = QStringLiteral("CeremonyScreen");
} // namespace SettingKey

// ---- the twenty display keys -------------------------------------------------------------

// One title area of the ceremony screen, every value as the file stores it.
struct TitleSettings
{
    QString text;
    QString font;
    QString fontSize;
    QString fontColor;
    QString top;
    QString bottom;
    QString left;
    QString right;
};

// The look of the ceremony screen: what the display settings window edits and the ceremony
// screen applies.
struct DisplaySettings
{
    QString backgroundPic;
    TitleSettings mainTitle;
    TitleSettings subTitle;
    QString luckyFont;
    QString luckyFontSize;
    QString luckyFontColor;
};

// The defaults of the display keys, shared by the ceremony screen and the display settings
// window (its "恢复默认" too): a first save in the window keeps the look the screen showed.
extern const DisplaySettings kCeremonyDisplayDefaults;

// Each key read as text; a missing key takes its value from defaults.
DisplaySettings readDisplaySettings(const DisplaySettings &defaults);
// All twenty keys, changed or not, in the window's order (the sub-title's bottom margin
// under SubTitleBottomAsWritten). The results of the writes are not looked at.
void writeDisplaySettings(const DisplaySettings &values);

// A colour setting: its text, and the colour it names when it is a colour name or a number.
struct ColorSetting
{
    QString text;
    TColor color = clBlack;
    bool valid = false;

    // The conversion error of a text that is neither a name nor a number.
    QString errorMessage() const;
};
ColorSetting parseColorSetting(const QString &text);

// The display settings with their numbers and colours converted, as the ceremony screen
// takes them. A size or margin that is not an integer counts as the reader's default; sizes
// are held to -500..500 and margins to -10000..10000 pixels.
constexpr int kLargestFontSize = 500;
constexpr int kLargestMargin = 10000;
struct TitleLook
{
    QString text;
    QString font;
    int fontSize = 0;
    ColorSetting fontColor;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};
struct DisplayLook
{
    QString backgroundPic;
    TitleLook mainTitle;
    TitleLook subTitle;
    QString luckyFont;
    int luckyFontSize = 0;
    ColorSetting luckyFontColor;
};
DisplayLook toDisplayLook(const DisplaySettings &stored, const DisplaySettings &defaults);
// readDisplaySettings with the ceremony screen's defaults, converted.
DisplayLook readCeremonyDisplayLook();

// ---- privacy on the audience screen -----------------------------------------------------

// "中奖者信息遮挡": whether the ceremony screen masks the titles it shows (names and long
// numbers). Off unless the operator turns it on; a value that is not a boolean counts as off.
// Written by the display settings window when its check box changes, on its own, so the
// twenty display keys are written as they always were; read by the ceremony screen in
// ApplyDisplaySettings.
constexpr bool kMaskWinnerInfoDefault = false;
bool readMaskWinnerInfo();
void writeMaskWinnerInfo(bool value);

// "放映屏幕": the name of the screen the ceremony shows on, chosen from the ceremony's menu.
// Empty or absent: chosen automatically (the projector when there is one).
QString readCeremonyScreen();
void writeCeremonyScreen(const QString &screenName);

// ---- the draw options -------------------------------------------------------------------

// Written by the prize list; read by the draw when it plans a round (PrizeSort), starts one
// (HidePrizeNameAndPic) and applies the display settings (NotAllowRepeat).
struct DrawOptions
{
    QString prizeSort; // "asc" or "desc"; any other text is the reader's business
    bool notAllowRepeat = true;
    bool hidePrizeNameAndPic = true;
};

// The readers differ in PrizeSort: the draw goes from the front ("asc") until the operator
// picks an order, while the prize list's first item is "desc".
extern const DrawOptions kCeremonyDrawDefaults;
extern const DrawOptions kPrizeListDrawDefaults;

DrawOptions readDrawOptions(const DrawOptions &defaults);
void writePrizeSort(const QString &value);
void writeNotAllowRepeat(bool value);
void writeHidePrizeNameAndPic(bool value);
