#pragma once
#include <QString>

#include <functional>

// Where the program keeps its data (database, settings, draw record, pictures and music).
// Three cases, in this order:
//   1. a folder chosen on the command line (--data DIR): an event kept on a USB stick;
//   2. the folder "Data" beside the program, when it is there: the portable use;
//   3. the user's own folder (the platform's per-user application data folder), laid down at
//      the first start from the installed template.
// A folder that does not exist yet (case 1 or 3) is laid down from the template with a new
// database; the template itself is only ever read.
enum class DataFolderKind { Chosen, BesideProgram, PerUser };

struct DataFolderPlaces
{
    QString programFolder; // the running program's folder
    QString chosenFolder; // from the command line; empty when none was given
    QString userFolder; // the per-user application data folder
    QString templateFolder; // the installed template a new folder is copied from
};

struct DataFolderChoice
{
    DataFolderKind kind = DataFolderKind::BesideProgram;
    QString path; // absolute, without a trailing separator
    bool laidDown = false; // made by this start
};

// Makes a new lottery database at path (the same code as the makedb tool); false with a reason.
using DatabaseMaker = std::function<bool(const QString &path, QString *error)>;

// The folder the data lives in, by the order above. Touches nothing.
DataFolderChoice chooseDataFolder(const DataFolderPlaces &places);

// Lays down a data folder at target: a copy of templateFolder plus a database made by
// makeDatabase. Everything is made in a temporary folder beside the target and renamed into
// place, so a failure leaves nothing half made. An existing empty folder is filled the same
// way; a non-empty one is never touched (false). False with a Chinese message naming the folder.
bool layDownDataFolder(
    const QString &target, const QString &templateFolder, const DatabaseMaker &makeDatabase, QString *error);

// Chooses the data folder and, when layDown is set and the folder is missing or empty, lays it
// down. False with a Chinese message naming the folder (e.g. a file stands where the folder
// should be, or the folder cannot be written).
bool resolveDataFolder(const DataFolderPlaces &places, bool layDown, const DatabaseMaker &makeDatabase,
    DataFolderChoice *choice, QString *error);

// "命令行指定的数据文件夹" and the like, for the console and the window title.
QString dataFolderKindText(DataFolderKind kind);
