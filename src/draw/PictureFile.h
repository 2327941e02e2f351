#pragma once
#include <QPixmap>
#include <QString>

// Loads a picture file by its extension (JPEG, PNG, GIF, BMP, icons). False with the
// reason in *error when the extension names no picture format or the content is damaged.
bool LoadPictureFile(const QString &path, QPixmap *picture, QString *error);
