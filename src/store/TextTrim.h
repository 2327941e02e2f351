#pragma once
#include <QString>
#include <QStringView>

// A text without the characters of code 32 or below at either end (spaces, tabs, line
// breaks, other control characters). Other spaces, such as the full-width U+3000, stay: they
// are part of how a title is written.
QString trimLowCodes(const QString &text);
// The same as a view into the text, for loops over many cells; the text must outlive it.
QStringView trimLowCodesView(QStringView text);
