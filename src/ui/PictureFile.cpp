/*
 * Decodes a picture in the format named by its lowercased extension and reports failure either as
 * text or, in the raising variant, as an ActionError.
 */
#include "ui/PictureFile.h"

#include "store/ActionError.h"

#include <QFileInfo>
#include <QImageReader>

bool loadPictureFile(const QString &path, QPixmap *picture, QString *error)
{
    const QString extension = QFileInfo(path).suffix();
    const QByteArray format = extension.toLower().toLatin1();
    // A name without a suffix gives an empty format and fails here. The reader is then told the
    // format explicitly, so the content is read only as the extension names it.
    if (format.isEmpty() || !QImageReader::supportedImageFormats().contains(format)) {
        *error = QStringLiteral("Unknown picture file extension (.%1)").arg(extension);
        return false;
    }
    QImageReader reader(path, format);
    const QImage image = reader.read();
    if (image.isNull()) {
        *error = QStringLiteral("无法读取图片文件 %1：%2").arg(QFileInfo(path).fileName(), reader.errorString());
        return false;
    }
    *picture = QPixmap::fromImage(image);
    return true;
}

QPixmap loadPictureFileOrRaise(const QString &path)
{
    QPixmap picture;
    QString error;
    if (!loadPictureFile(path, &picture, &error))
        throw ActionError(error);
    return picture;
}
