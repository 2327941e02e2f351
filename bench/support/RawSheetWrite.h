#pragma once
#include "files/ZipWriter.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

// The floor under any workbook writer: the sheet's XML, made beforehand, compressed into an
// archive and written out. No grid, no cells turned into XML, no other part. In milliseconds.
inline double rawSheetWrite(const QString &path, const QByteArray &sheetXml)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray archive;
    ZipWriter zip(&archive);
    zip.beginEntry("xl/worksheets/sheet1.xml");
    constexpr qsizetype kPiece = 256 * 1024; // as the writer hands it over
    for (qsizetype at = 0; at < sheetXml.size(); at += kPiece)
        zip.write(QByteArrayView(sheetXml).sliced(at, qMin(kPiece, sheetXml.size() - at)));
    zip.endEntry();
    zip.finish();
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(archive);
    return double(timer.nsecsElapsed()) / 1e6;
}
