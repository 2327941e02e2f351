#pragma once
#include <QString>

// The application folder: the folder of the running program, ending with '/'.
// Every data file is found relative to it. Tests point it at a temporary folder.
QString AppFolder();
void SetAppFolder(const QString &folder);

// The application folder followed by a relative path such as "Data\\Data.dll".
// Backslashes become '/', and doubled separators collapse to one.
QString GetAppFile(const QString &relativePath);
