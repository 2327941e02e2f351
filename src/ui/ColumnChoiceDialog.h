#pragma once
#include "ui/Dialogs.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QTableWidget;

// Asks which columns of a participant file make up the title and whether the first row is a
// header, showing the start of the file and the first titles the choice gives.
class ColumnChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    ColumnChoiceDialog(const QString &fileName, const TextTable &rows, const Dialogs::ColumnChoice &proposal,
        QWidget *parent = nullptr);

    // The columns ticked, left to right, and the header box.
    Dialogs::ColumnChoice choice() const;

    static constexpr int kPreviewRows = 8;

    // The controls, named as their objectName.
    QLabel *lblFile;
    QCheckBox *chkHeader;
    QListWidget *lstColumns;
    QTableWidget *tblPreview;
    QLabel *lblTitles;
    QDialogButtonBox *buttons;

private:
    void showColumnCaptions();
    void showTitles();

    const TextTable rows; // shares the caller's buffers
};
