/*
 * Size limits and texts of the display settings window, kept free of widgets. fileSizeKb rounds
 * up: 1,025 bytes give (1025 + 1023) / 1024 = 2 KB, and an empty file gives 0. pictureTooLarge
 * compares strictly, so a picture of exactly 200 KB passes.
 */
#include "display_settings/DisplaySettingsRules.h"

#include <QFile>

namespace {
constexpr int kSmallestFontSize = 15;
constexpr int kLargestFontSize = 70;
constexpr qint64 kBytesPerKb = 1024;
} // namespace

qint64 fileSizeKb(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    return (file.size() + kBytesPerKb - 1) / kBytesPerKb;
}

bool pictureTooLarge(qint64 sizeKb)
{
    return sizeKb > kBackgroundPictureLimitKb;
}

QString fileSizeText(qint64 sizeKb)
{
    return QString::number(sizeKb) + QStringLiteral(" KB");
}

QStringList fontSizeEntries()
{
    QStringList entries;
    // Both ends are included: 70 - 15 + 1 = 56 entries.
    for (int size = kSmallestFontSize; size <= kLargestFontSize; ++size)
        entries << QString::number(size);
    return entries;
}

QString savedStatusText(const QDateTime &time)
{
    return QStringLiteral("在 ") + time.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" 保存成功！ ");
}

QString saveErrorText(const QString &kind, const QString &message)
{
    return QStringLiteral("异常类名 Exception class：") + kind + QLatin1Char('\r')
        + QStringLiteral("异常信息 Exception Information：") + message;
}
