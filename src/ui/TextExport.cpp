#include "TextExport.h"

#include "Dialogs.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTreeView>

QByteArray EncodeGbk(const QString &text)
{
    // GBK comes from ICU; a Qt built without it (Windows) has the system code page instead,
    // which on the Simplified Chinese systems the program is made for is GBK too.
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringConverter::System);
    // The encoder puts one "?" in place of each code point it cannot map.
    return encoder.encode(text);
}

QString GridExportText(const QAbstractItemModel &model, const QList<int> &columns)
{
    static const QString tab = QStringLiteral("\t");
    static const QString lineEnd = QStringLiteral("\r\n");
    QString text;
    for (int column : columns)
        text += model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() + tab;
    text += lineEnd;
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row) {
        for (int column : columns) {
            text += model.data(model.index(row, column), Qt::DisplayRole).toString();
            text += tab;
        }
        text += lineEnd;
    }
    return text;
}

QList<int> ShownColumns(const QTreeView &grid)
{
    QList<int> columns;
    const QAbstractItemModel *model = grid.model();
    if (!model)
        return columns;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (!grid.isColumnHidden(column))
            columns.append(column);
    }
    return columns;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *errorMessage)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *errorMessage = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *errorMessage = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) { // flushes, then renames over the target; removes the temporary on failure
        *errorMessage = file.errorString();
        return false;
    }
    return true;
}

void ExportGridToText(QTreeView *grid, const QString &defaultFileName)
{
    if (!grid || !grid->model())
        return;
    const QString path = Dialogs::SaveFileName(QString(), kExportFilter, kExportDefaultSuffix, defaultFileName);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && !Dialogs::AskConfirm(kOverwriteQuestion))
        return;
    // The existing file is not deleted first: it is replaced only by a complete new one.
    const QByteArray bytes = EncodeGbk(GridExportText(*grid->model(), ShownColumns(*grid)));
    QString error;
    if (!WriteWholeFile(path, bytes, &error))
        Dialogs::ReportError(QDir::toNativeSeparators(path) + QStringLiteral("\n") + error);
}
