#pragma once
#include <QString>

// The application folder: the folder of the running program, ending with '/'.
// Every data file is found relative to it. Tests point it at a temporary folder.
QString appFolder();
void setAppFolder(const QString &folder);

// The data folder, when it is not the folder "Data" beside the program (a folder chosen on the
// command line, or the user's own). Every relative path under "Data" then resolves inside it.
// An empty folder goes back to "Data" beside the program.
void setDataFolder(const QString &folder);
QString DataFolder(); // with a trailing '/'

// The application folder followed by a relative path such as "Data\\Data.dll"; a path under
// "Data" lands in the data folder. Backslashes become '/', and doubled separators collapse to one.
QString GetAppFile(const QString &relativePath);

// The data folder's picture and music folders, as the program names them, and a file in each
// as a full path (GetAppFile of the folder followed by the name). Without a name, the folder
// itself, ending with '/'.
inline const QString kPrizePictureFolder = QStringLiteral("Data\\奖品图片\\");
inline const QString kBackgroundPictureFolder = QStringLiteral("Data\\背景图片\\");
inline const QString kMusicFolder = QStringLiteral("Data\\抽奖音乐\\");
QString prizePicturePath(const QString &fileName = QString());
QString backgroundPicturePath(const QString &fileName = QString());
// relativePath inside the music folder, e.g. "Start\\ExeRun.mp3".
QString musicPath(const QString &relativePath = QString());
