/*
 * Builds a resource path with the position zero-padded to two digits, so button 7 is
 * :/builtin/buttons/07.png. A missing resource gives a null icon.
 */
#include "ui/SharedIcons.h"

#include <QFile>
#include <QString>

namespace {
QIcon iconAt(const char *folder, int position)
{
    const QString path =
        QStringLiteral(":/builtin/%1/%2.png").arg(QLatin1String(folder)).arg(position, 2, 10, QLatin1Char('0'));
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
} // namespace

QIcon buttonIcon(int position)
{
    return iconAt("buttons", position);
}

QIcon menuIcon(int position)
{
    return iconAt("menu", position);
}
