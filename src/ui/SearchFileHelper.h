#pragma once
#include <QString>

class QComboBox;

// Replaces the combo box's items with the names of the files in the folder (hidden and
// system files too, no subfolders), in the order the file system lists them, unsorted and
// unfiltered. Leaves no item selected. A missing or unreadable folder leaves the box empty.
// The box's change signals stay quiet: this is not the operator picking an item.
void ListFolderFiles(const QString &folder, QComboBox *comboBox);

// Selects the first item exactly equal to text (case-sensitive); without one the selection
// stays as it was. The box's change signals stay quiet, as for ListFolderFiles.
void SelectComboItem(QComboBox *comboBox, const QString &text);
