#pragma once
#include "files/ParticipantFile.h"
#include "participants/ImportMemo.h"
#include "ui/TransitionGuard.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class TfrmName;

// The bulk import ("导入名单"): a pasted list, one participant per line of the text, stored
// unless the line is empty or the title exists already, with a count of each outcome.
// Shown without blocking from the participant list; closing only hides it, so the text and
// the counters stay.
class TfrmNameImport : public QWidget
{
    Q_OBJECT
public:
    // mainWindow: the window to centre on when first shown (may be null).
    explicit TfrmNameImport(QWidget *mainWindow = nullptr);
    ~TfrmNameImport() override;

    // The list reloaded after every import.
    void setNameList(TfrmName *list);

    // The controls, named as their objectName.
    QGroupBox *gbEditNames;
    QLabel *lblNote;
    QLabel *lblRowCount;
    ImportMemo *mmName;
    QGroupBox *gbImportNames;
    QLabel *lblSaveCount;
    QLabel *lblRepeatCount;
    QLabel *lblEmptyCount;
    QPushButton *btnImport;
    QPushButton *btnClean;
    QPushButton *btnReadFile;
    QPushButton *btnStop; // "停止导入", enabled while an import runs

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void mmNameChange();
    void btnCleanClick();
    void btnImportClick();
    void btnReadFileClick();
    std::optional<TextTable> readInBackground(const QString &path);
    void importLines();

    TransitionGuard importGuard;
    QPointer<TfrmName> nameList;
    QPointer<QWidget> mainWindow;
    bool placed = false;
    bool reading = false; // a file is being read into the memo
    bool stopRequested = false; // "停止导入" was pressed during the running import
};
