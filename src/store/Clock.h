#pragma once
#include <QDateTime>

// The time as the program sees it: the clock on the ceremony screen and the stamps
// in file names read it here, so tests can fix it.
QDateTime CurrentDateTime();
void setFixedDateTime(const QDateTime &fixed); // an invalid value returns to the real clock
