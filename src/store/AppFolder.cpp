/*
 * Resolves the program's file paths: the application folder (the program's own folder unless
 * overridden) and the data folder (a chosen one, else "Data/" under the application folder), both
 * using '/' and ending with '/'. The two choices live in function-local statics; an empty string
 * clears each. GetAppFile joins a relative path to the application folder, redirecting paths under
 * "Data" to the chosen data folder, and the picture and music helpers build on it.
 */
#include "store/AppFolder.h"

#include <QCoreApplication>

namespace {
QString &overriddenFolder()
{
    static QString folder;
    return folder;
}

QString &chosenDataFolder()
{
    static QString folder;
    return folder;
}

// For example "C:\\x" becomes "C:/x/"; a path already ending with '/' gains nothing.
QString withTrailingSeparator(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

QString appFolder()
{
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

void setAppFolder(const QString &folder)
{
    overriddenFolder() = folder.isEmpty() ? QString() : withTrailingSeparator(folder);
}

void setDataFolder(const QString &folder)
{
    chosenDataFolder() = folder.isEmpty() ? QString() : withTrailingSeparator(folder);
}

QString DataFolder()
{
    if (!chosenDataFolder().isEmpty())
        return chosenDataFolder();
    return appFolder() + QStringLiteral("Data/");
}

QString GetAppFile(const QString &relativePath)
{
    QString relative = relativePath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Built from the raw relativePath; its backslashes are replaced further down.
    QString path = appFolder() + relativePath;
    // Paths under "Data" follow the data folder wherever it is.
    if (!chosenDataFolder().isEmpty()) {
        while (relative.startsWith(QLatin1Char('/')))
            relative.remove(0, 1);
        const QLatin1String dataPrefix("Data/");
        // With data folder "D:/mine/", "Data\\奖品图片\\a.png" becomes "D:/mine/奖品图片/a.png".
        if (relative == QLatin1String("Data"))
            path = chosenDataFolder().chopped(1); // as "Data" itself would be: no trailing '/'
        else if (relative == QLatin1String("Data/"))
            path = chosenDataFolder();
        else if (relative.startsWith(dataPrefix))
            path = chosenDataFolder() + relative.mid(dataPrefix.size());
    }
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Keep a leading "//" (a network share on Windows); collapse the rest.
    const int start = path.startsWith(QLatin1String("//")) ? 2 : 0;
    // Searching again from i after each removal folds runs such as "///" down to one '/'.
    for (int i = path.indexOf(QLatin1String("//"), start); i >= 0; i = path.indexOf(QLatin1String("//"), i))
        path.remove(i, 1);
    return path;
}

QString prizePicturePath(const QString &fileName)
{
    return GetAppFile(kPrizePictureFolder + fileName);
}

QString backgroundPicturePath(const QString &fileName)
{
    return GetAppFile(kBackgroundPictureFolder + fileName);
}

QString musicPath(const QString &relativePath)
{
    return GetAppFile(kMusicFolder + relativePath);
}
