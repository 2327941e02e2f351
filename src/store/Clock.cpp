/*
 * Gives the real current time, unless a valid fixed time has been set in its place.
 */
#include "store/Clock.h"

namespace {
QDateTime &fixedTime()
{
    static QDateTime fixed;
    return fixed;
}
} // namespace

QDateTime CurrentDateTime()
{
    return fixedTime().isValid() ? fixedTime() : QDateTime::currentDateTime();
}

void setFixedDateTime(const QDateTime &fixed)
{
    fixedTime() = fixed;
}
