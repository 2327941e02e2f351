/*
 * Reads and writes the ceremony's display settings and the draw options as text keys in the main
 * section of the configuration file, and turns stored display text into a look the screen can use.
 * Each reader takes a defaults set that supplies any missing key; toDisplayLook then parses
 * numbers and colours, clamping sizes and margins and falling back to the same defaults' numbers
 * when stored text is not an integer. Both title areas share one read and write path, chosen by a
 * table of keys.
 */
#include "store/Settings.h"

#include "store/ActionError.h"
#include "store/IniHelper.h"

#include <algorithm>

namespace {

// The keys of one title area, in the order the window writes them.
struct TitleKeys
{
    // References to the key strings, not copies; bottom is the key read and bottomAsWritten the
    // key written.
    const QString &text;
    const QString &font;
    const QString &fontSize;
    const QString &fontColor;
    const QString &top;
    const QString &bottom;
    const QString &bottomAsWritten;
    const QString &left;
    const QString &right;
};

const TitleKeys &mainTitleKeys()
{
    using namespace SettingKey;
    // Built once on first call; both bottom entries name the same key here.
    static const TitleKeys keys{MainTitle, MainTitleFont, MainTitleFontSize, MainTitleFontColor, MainTitleTop,
        MainTitleBottom, MainTitleBottom, MainTitleLeft, MainTitleRight};
    return keys;
}

const TitleKeys &subTitleKeys()
{
    using namespace SettingKey;
    // Unlike the main title, the subtitle's bottom margin is read from one key and written under
    // another.
    static const TitleKeys keys{SubTitle, SubTitleFont, SubTitleFontSize, SubTitleFontColor, SubTitleTop,
        SubTitleBottom, SubTitleBottomAsWritten, SubTitleLeft, SubTitleRight};
    return keys;
}

QString readText(const QString &key, const QString &defaultValue)
{
    return IniReadString(kMainSection, key, defaultValue, kConfigFile);
}

void writeText(const QString &key, const QString &value)
{
    IniWriteString(kMainSection, key, value, kConfigFile);
}

// Each key falls back to the matching field of defaults.
TitleSettings readTitle(const TitleKeys &keys, const TitleSettings &defaults)
{
    TitleSettings title;
    title.text = readText(keys.text, defaults.text);
    title.font = readText(keys.font, defaults.font);
    title.fontSize = readText(keys.fontSize, defaults.fontSize);
    title.fontColor = readText(keys.fontColor, defaults.fontColor);
    title.top = readText(keys.top, defaults.top);
    title.bottom = readText(keys.bottom, defaults.bottom);
    title.left = readText(keys.left, defaults.left);
    title.right = readText(keys.right, defaults.right);
    return title;
}

void writeTitle(const TitleKeys &keys, const TitleSettings &title)
{
    writeText(keys.text, title.text);
    writeText(keys.font, title.font);
    writeText(keys.fontSize, title.fontSize);
    writeText(keys.fontColor, title.fontColor);
    writeText(keys.top, title.top);
    // Stored under bottomAsWritten, which for the subtitle is not the key readTitle reads back.
    writeText(keys.bottomAsWritten, title.bottom);
    writeText(keys.left, title.left);
    writeText(keys.right, title.right);
}

// An integer setting; text that is not an integer counts as the default's number.
int toInteger(const QString &text, const QString &defaultText)
{
    qint32 value = 0;
    // Falls back in turn: the stored text, then the default's text, then 0; stored "abc" with
    // default "35" gives 35.
    if (parseSettingsInteger(text, &value) || parseSettingsInteger(defaultText, &value))
        return value;
    return 0;
}

// A size as the screen can show it: 1 to 500 points, or a character height of 1 to 500
// pixels when negative; 0 keeps the font's own size.
int toFontSize(const QString &text, const QString &defaultText)
{
    // Out-of-range values are pinned to the nearest limit rather than rejected: anything above
    // kLargestFontSize becomes kLargestFontSize, anything below its negative becomes that
    // negative.
    return std::clamp(toInteger(text, defaultText), -kLargestFontSize, kLargestFontSize);
}

// A margin no screen exceeds, so placing a title by its margins cannot overflow.
int toMargin(const QString &text, const QString &defaultText)
{
    // Clamped the same way to plus or minus kLargestMargin.
    return std::clamp(toInteger(text, defaultText), -kLargestMargin, kLargestMargin);
}

TitleLook toTitleLook(const TitleSettings &stored, const TitleSettings &defaults)
{
    TitleLook look;
    look.text = stored.text;
    look.font = stored.font;
    look.fontSize = toFontSize(stored.fontSize, defaults.fontSize);
    // Colours are not defaulted: an unreadable colour stays marked invalid for the caller to
    // report.
    look.fontColor = parseColorSetting(stored.fontColor);
    look.top = toMargin(stored.top, defaults.top);
    look.bottom = toMargin(stored.bottom, defaults.bottom);
    look.left = toMargin(stored.left, defaults.left);
    look.right = toMargin(stored.right, defaults.right);
    return look;
}

TitleSettings titleDefaults(const QString &text, const QString &font, const QString &fontSize, const QString &fontColor)
{
    // Titles have no margins by default.
    const QString noMargin = QStringLiteral("0");
    return {text, font, fontSize, fontColor, noMargin, noMargin, noMargin, noMargin};
}

} // namespace

// The defaults of the display keys: what the ceremony shows with no settings file, and what
// the display settings window shows and restores.
const DisplaySettings kCeremonyDisplayDefaults{
    QString(),
    titleDefaults(
        QStringLiteral("澄岚抽奖软件"), QStringLiteral("Tahoma"), QStringLiteral("35"), QStringLiteral("clWhite")),
    titleDefaults(
        QStringLiteral("抽奖仪式"), QStringLiteral("Tahoma"), QStringLiteral("25"), QStringLiteral("clYellow")),
    QStringLiteral("Tahoma"),
    QStringLiteral("35"),
    QStringLiteral("clYellow"),
};

// The defaults of the two readers of the draw options, side by side.
const DrawOptions kCeremonyDrawDefaults{QStringLiteral("asc"), true, true};
// The prize list's reader defaults PrizeSort to "desc", the ceremony's to "asc"; the other two
// options default to true in both.
const DrawOptions kPrizeListDrawDefaults{QStringLiteral("desc"), true, true};

DisplaySettings readDisplaySettings(const DisplaySettings &defaults)
{
    DisplaySettings settings;
    // The background picture is kept as text; no look conversion applies to it.
    settings.backgroundPic = readText(SettingKey::BackgroundPic, defaults.backgroundPic);
    settings.mainTitle = readTitle(mainTitleKeys(), defaults.mainTitle);
    settings.subTitle = readTitle(subTitleKeys(), defaults.subTitle);
    settings.luckyFont = readText(SettingKey::LuckyFont, defaults.luckyFont);
    settings.luckyFontSize = readText(SettingKey::LuckyFontSize, defaults.luckyFontSize);
    settings.luckyFontColor = readText(SettingKey::LuckyFontColor, defaults.luckyFontColor);
    return settings;
}

void writeDisplaySettings(const DisplaySettings &values)
{
    // Writes every display key, including unchanged ones.
    writeText(SettingKey::BackgroundPic, values.backgroundPic);
    writeTitle(mainTitleKeys(), values.mainTitle);
    writeTitle(subTitleKeys(), values.subTitle);
    writeText(SettingKey::LuckyFont, values.luckyFont);
    writeText(SettingKey::LuckyFontSize, values.luckyFontSize);
    writeText(SettingKey::LuckyFontColor, values.luckyFontColor);
}

QString ColorSetting::errorMessage() const
{
    // The message is built from the text as stored, so the operator sees what was written.
    return notAnIntegerMessage(text);
}

ColorSetting parseColorSetting(const QString &text)
{
    ColorSetting setting;
    setting.text = text;
    // valid records whether stringToColor accepted the text; the text itself is kept for the error
    // message.
    setting.valid = stringToColor(text, &setting.color);
    return setting;
}

DisplayLook toDisplayLook(const DisplaySettings &stored, const DisplaySettings &defaults)
{
    DisplayLook look;
    look.backgroundPic = stored.backgroundPic;
    look.mainTitle = toTitleLook(stored.mainTitle, defaults.mainTitle);
    look.subTitle = toTitleLook(stored.subTitle, defaults.subTitle);
    look.luckyFont = stored.luckyFont;
    // The winner font size is clamped like the title sizes.
    look.luckyFontSize = toFontSize(stored.luckyFontSize, defaults.luckyFontSize);
    look.luckyFontColor = parseColorSetting(stored.luckyFontColor);
    return look;
}

DisplayLook readCeremonyDisplayLook()
{
    // The same defaults serve both for missing keys and for stored numbers that do not parse.
    return toDisplayLook(readDisplaySettings(kCeremonyDisplayDefaults), kCeremonyDisplayDefaults);
}

bool readMaskWinnerInfo()
{
    // Unlike the draw options, this flag has one fixed default, kMaskWinnerInfoDefault.
    return IniReadBool(kMainSection, SettingKey::MaskWinnerInfo, kMaskWinnerInfoDefault, kConfigFile);
}

void writeMaskWinnerInfo(bool value)
{
    IniWriteBool(kMainSection, SettingKey::MaskWinnerInfo, value, kConfigFile);
}

QString readCeremonyScreen()
{
    // Empty when no screen was chosen.
    return IniReadString(kMainSection, SettingKey::CeremonyScreen, QString(), kConfigFile);
}

void writeCeremonyScreen(const QString &screenName)
{
    IniWriteString(kMainSection, SettingKey::CeremonyScreen, screenName, kConfigFile);
}

DrawOptions readDrawOptions(const DrawOptions &defaults)
{
    // Each caller passes its own defaults, which apply only to keys not yet stored.
    DrawOptions options;
    options.prizeSort = readText(SettingKey::PrizeSort, defaults.prizeSort);
    options.notAllowRepeat =
        IniReadBool(kMainSection, SettingKey::NotAllowRepeat, defaults.notAllowRepeat, kConfigFile);
    options.hidePrizeNameAndPic =
        IniReadBool(kMainSection, SettingKey::HidePrizeNameAndPic, defaults.hidePrizeNameAndPic, kConfigFile);
    return options;
}

void writePrizeSort(const QString &value)
{
    // Each write touches only its own key.
    writeText(SettingKey::PrizeSort, value);
}

void writeNotAllowRepeat(bool value)
{
    IniWriteBool(kMainSection, SettingKey::NotAllowRepeat, value, kConfigFile);
}

void writeHidePrizeNameAndPic(bool value)
{
    IniWriteBool(kMainSection, SettingKey::HidePrizeNameAndPic, value, kConfigFile);
}
