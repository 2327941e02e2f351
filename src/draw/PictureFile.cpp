/*
 * Reads a picture with the format named by the file's lowercase extension, refusing extensions
 * that Qt cannot read before opening the file.
 */
#include "PictureFile.h"

#include <QFileInfo>
#include <QImageReader>

bool LoadPictureFile(const QString &path, QPixmap *picture, QString *error)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    // Qt's format names are lowercase, so .PNG and .png both pass.
    if (!formats.contains(extension.toLatin1())) {
        *error = QStringLiteral("Unknown picture file extension (.%1)").arg(extension);
        return false;
    }
    QImageReader reader(path, extension.toLatin1());
    const QImage image = reader.read();
    if (image.isNull()) {
        *error = QStringLiteral("无法读取图片文件 %1：%2").arg(QFileInfo(path).fileName(), reader.errorString());
        return false;
    }
    *picture = QPixmap::fromImage(image);
    return true;
}
