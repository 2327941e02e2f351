#pragma once
#include <QPixmap>
#include <QString>

// Loads a picture file by its extension (.jpg, .jpeg, .png, .gif, .bmp, any letter case).
// Raises DbError "Unknown picture file extension (.<ext>)" for any other extension, and an
// error naming the file when its content cannot be read.
QPixmap LoadPictureFile(const QString &path);
