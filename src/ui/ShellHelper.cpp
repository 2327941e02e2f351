#include "ui/ShellHelper.h"

#include <QDesktopServices>
#include <QUrl>

void ShellOpen(const QString &path)
{
    // Paths are written the Windows way in the program ("\Data\奖品图片\").
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QDesktopServices::openUrl(QUrl::fromLocalFile(local));
}
