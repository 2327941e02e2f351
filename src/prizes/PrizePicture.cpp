/*
 * Turns a picture file into a pixmap, choosing the image format from the file's extension and
 * raising DbError when the extension is not one of the five or the content cannot be decoded.
 */
#include "PrizePicture.h"

#include "DbError.h"

#include <QFileInfo>
#include <QImageReader>

QPixmap LoadPictureFile(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    const QString lower = extension.toLower();
    QByteArray format;
    // The extension is compared in lower case, so "Photo.JPG" reads as "jpeg", and jpg and jpeg
    // share that one format name.
    if (lower == QLatin1String("jpg") || lower == QLatin1String("jpeg"))
        format = "jpeg";
    else if (lower == QLatin1String("png") || lower == QLatin1String("gif") || lower == QLatin1String("bmp"))
        format = lower.toLatin1();
    else
        throw DbError(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));

    QImageReader reader(path, format);
    const QImage image = reader.read();
    if (image.isNull())
        throw DbError(QStringLiteral("Cannot read the picture file %1: %2").arg(QFileInfo(path).fileName(), reader.errorString()));
    return QPixmap::fromImage(image);
}
