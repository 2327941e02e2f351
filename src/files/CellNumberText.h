#pragma once
#include <QString>

// A number of a worksheet as the sheet shows it, for the number formats a participant list
// uses: General (42 is "42", not "42.0"; whole numbers up to 2^53 with every digit, others
// with up to 15 significant digits, as the spreadsheet keeps them); the formats made of zeros
// only, "0", "0.00" or "00000" for an employee number 00123 stored as a number; and dates and
// times, shown as yyyy-mm-dd, hh:mm (hh:mm:ss when the format shows seconds) or both, whatever
// order the format gives them. Any other format (percentages, thousands separators, currency)
// is shown as General. date1904: the workbook counts its dates from 1904 (old Mac files).
QString cellNumberText(double value, const QString &formatCode, bool date1904 = false);

// The same for a number as the sheet's XML writes it: a whole number written out in General
// keeps every digit, even past 2^53 (an ID number stored as a number).
QString cellValueText(const QString &value, const QString &formatCode, bool date1904 = false);

// The format code of a built-in number format id that the functions above treat specially
// ("0", "0.00", "@", the date and time formats); "" (General) for every other id.
QString builtInFormatCode(int id);
