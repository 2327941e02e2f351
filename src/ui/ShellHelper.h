#pragma once
#include <QString>

// Opens a file or folder with the desktop's default action (a folder in the file browser).
// The outcome is not checked: nothing is reported for a path that does not exist.
void ShellOpen(const QString &path);
