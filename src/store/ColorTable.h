#pragma once
#include <QString>
#include <QStringList>

// A colour as the settings file stores it: 00BBGGRR for fixed colours, 0xFF0000NN for the
// desktop's system colour number NN, plus the two special values below.
using TColor = qint32;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;

bool isSystemColor(TColor color); // 0xFF0000NN
int systemColorNumber(TColor color); // NN of a system colour

// The name of a colour when the table has one, else "$" followed by eight hex digits.
QString colorToString(TColor color);
// By name first (any letter case), else as an integer (decimal, "$" or "0x" hexadecimal).
bool stringToColor(const QString &text, TColor *color);
// stringToColor with a fallback for text that names no colour.
TColor colorFromString(const QString &text, TColor fallback);

// Every colour name in table order: the 20 fixed colours, the system colours, clNone, clDefault.
QStringList ColorNames();
// The 20 fixed colour names only.
QStringList fixedColorNames();
