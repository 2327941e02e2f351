/*
 * Fills a combo box with a folder's file names and selects an item by its text. Both work under a
 * signal blocker, so no change signal reaches the box's listeners.
 */
#include "ui/SearchFileHelper.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QSignalBlocker>

void ListFolderFiles(const QString &folder, QComboBox *comboBox)
{
    if (!comboBox)
        return;
    // The blocker lasts until return, so it covers clear, every addItem and the final
    // setCurrentIndex(-1).
    const QSignalBlocker quiet(comboBox);
    comboBox->clear();
    // Folders are written the Windows way in the program ("\Data\奖品图片\").
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // This is checked after the slash conversion, and an empty name lists nothing.
    if (path.isEmpty())
        return;
    QDirIterator entries(path, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        comboBox->addItem(entries.fileName());
    }
    comboBox->setCurrentIndex(-1);
}

void SelectComboItem(QComboBox *comboBox, const QString &text)
{
    if (!comboBox)
        return;
    for (int i = 0; i < comboBox->count(); ++i) {
        if (comboBox->itemText(i) == text) {
            const QSignalBlocker quiet(comboBox);
            comboBox->setCurrentIndex(i);
            return;
        }
    }
}
