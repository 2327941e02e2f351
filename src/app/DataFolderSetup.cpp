/*
 * Works out the data folder for a run and points the program's data paths into it. setUpDataFolder
 * gathers four places (the program's folder, the folder given on the command line, the per-user
 * folder and the installed template). It passes them to resolveDataFolder together with a database
 * maker that forwards the --sample flag to createLotteryDatabase. On success it records the choice
 * with setDataFolder and reports the folder on standard output.
 */
#include "app/DataFolderSetup.h"

#include "dbinit/DatabaseInit.h"
#include "store/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

#ifndef LUCKY_TEMPLATE_FROM_PROGRAM
#error "LUCKY_TEMPLATE_FROM_PROGRAM must be defined by the build"
#endif

namespace {
void print(const QString &text, FILE *stream)
{
    // The line end is added before the conversion to the local 8-bit encoding, and the stream is
    // flushed at once, so each message reaches the console even when the stream is buffered.
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
} // namespace

QString userDataFolder()
{
    // The application's name titles message boxes in Chinese; the folder keeps the program's
    // plain name, the one the package and the command line use.
    const QString shownName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("luckydraw"));
    // AppDataLocation is built from the application name current at this call, so the name set
    // just above decides the folder's name.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setApplicationName(shownName);
    return folder;
}

QString installedTemplateFolder()
{
    // Relative to the program, so an unpacked or relocated installation finds its own template.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" LUCKY_TEMPLATE_FROM_PROGRAM));
}

bool setUpDataFolder(const CommandLineOptions &options, bool layDown, DataFolderChoice *choice, QString *message)
{
    DataFolderPlaces places;
    places.programFolder = QCoreApplication::applicationDirPath();
    places.chosenFolder = options.dataFolder;
    places.userFolder = userDataFolder();
    places.templateFolder = installedTemplateFolder();
    const bool sample = options.sample;
    // The lambda captures only a copy of the flag, not the options object.
    const DatabaseMaker makeDatabase = [sample](const QString &path, QString *error) {
        return createLotteryDatabase(path, sample, error);
    };
    if (!resolveDataFolder(places, layDown, makeDatabase, choice, message))
        return false;
    // A folder beside the program is passed as an empty path; every other kind passes its full
    // path.
    setDataFolder(choice->kind == DataFolderKind::BesideProgram ? QString() : choice->path);

    print(QStringLiteral("数据文件夹：%1（%2）")
              .arg(QDir::toNativeSeparators(choice->path), dataFolderKindText(choice->kind)),
        stdout);
    // laidDown marks a folder created during this call, the only case in which --sample had any
    // effect; that is why the else branch tells the user when the option was given for a folder
    // that already existed.
    if (choice->laidDown) {
        print(sample ? QStringLiteral("已按模板新建这个数据文件夹，放入了示例活动。")
                     : QStringLiteral("已按模板新建这个数据文件夹，数据库是空的（要示例活动，请用 --sample 新建）。"),
            stdout);
    } else if (sample && layDown) {
        print(QStringLiteral("数据文件夹已存在，--sample 没有改变它。"), stdout);
    }
    return true;
}
