#pragma once
#include <QString>

// A number of a worksheet as the sheet shows it, for the number formats a participant list
// uses: General (42 is "42", not "42.0"; up to 15 significant digits, as the spreadsheet
// keeps them) and the formats made of zeros only, "0", "0.00" or "00000" for an employee
// number 00123 stored as a number. Any other format (dates, percentages, thousands
// separators, currency) is shown as General.
QString cellNumberText(double value, const QString &formatCode);

// The format code of a built-in number format id that the function above treats specially
// ("0", "0.00", "@"); "" (General) for every other id.
QString builtInFormatCode(int id);
