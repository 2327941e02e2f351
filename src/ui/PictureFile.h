#pragma once
#include <QPixmap>
#include <QString>

// Loads a picture file by its extension (JPEG, PNG, GIF, BMP, icons, any letter case).
// False with the reason in *error when the extension names no picture format
// ("Unknown picture file extension (.<ext>)") or the content cannot be read.
bool loadPictureFile(const QString &path, QPixmap *picture, QString *error);

// The same for a user action whose error report shows the reason: raises ActionError.
QPixmap loadPictureFileOrRaise(const QString &path);
