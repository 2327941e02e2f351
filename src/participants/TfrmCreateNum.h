#pragma once
#include "ui/TransitionGuard.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class NumberSpinner;
class TfrmName;

// The number generator ("自动生成号码"): every number of a range as a participant, with a
// fixed width, a prefix, a suffix and an optional excluded digit string. Opened modally
// from the participant list; stays open after a save, and the fields keep their values
// from one opening to the next.
class TfrmCreateNum : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCreateNum(QWidget *mainWindow = nullptr);
    ~TfrmCreateNum() override;

    // The list reloaded after every save.
    void setNameList(TfrmName *list);

    // True while a save runs.
    bool Saving() const { return saving.Running(); }

    // The controls, named as their objectName.
    QGroupBox *gbParams;
    QLineEdit *edtStartNum;
    QLineEdit *edtEndNum;
    QLineEdit *edtPrefix;
    QLineEdit *edtSuffix;
    QCheckBox *chkRemoveStr;
    QLineEdit *edtRemoveStr;
    QLineEdit *edtFixLong;
    NumberSpinner *udStartNum;
    NumberSpinner *udEndNum;
    NumberSpinner *udFixLong;
    QLabel *lblPreviewData;
    QLabel *lblSaveCount;
    QLabel *lblRepeatCount;
    QLabel *lblRemoveCount;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnStop; // "停止", shown while a save runs

public slots:
    void done(int result) override; // Esc, the close box and "取消" all pass here

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void edtStartNumChange();
    void edtFixLongChange();
    bool edtStartNumKeyPress(const QKeyEvent *event) const; // true: the key is discarded
    void chkRemoveStrClick();
    void btnOKClick();
    void btnCancelClick();

    void UpdatePreview();
    void generate();
    void showCounts(qint64 saved, qint64 repeats, qint64 excluded);

    QPointer<TfrmName> nameList;
    QPointer<QWidget> mainWindow;
    TransitionGuard saving;
    bool stopRequested = false;
};
