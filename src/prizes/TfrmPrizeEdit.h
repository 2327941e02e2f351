#pragma once
#include <QDialog>
#include <QPointer>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class NumberSpinner;
class TGridData;

// The prize editor ("编辑奖项"): one prize's title, numbers, article and picture, with a live
// text explaining how the draw splits the prize into rounds. One instance lives for the whole
// run; the prize list names the mode by the caption of btnSave ("增加" adds, "修改" edits the
// prize whose id is in lblID) and shows it modally. Every closing resets the fields.
// After a successful save it closes and emits prizeSaved with the prize's id.
class TfrmPrizeEdit : public QDialog
{
    Q_OBJECT
public:
    static inline const QString kNoPictureItem = QStringLiteral("不显示奖品图片");

    // mainWindow: the window to centre on when shown (may be null).
    explicit TfrmPrizeEdit(QWidget *mainWindow = nullptr);

    // Edit mode: fills the fields from a prize grid row (cells 1, 2, 3, 4, 6 and 7).
    void LoadPrizeRow(const TGridData &row);
    // "增加" or "修改": the mode of the next opening.
    void setSaveCaption(const QString &caption);

    // The controls, named as their objectName.
    QLineEdit *edtTitle;
    QLineEdit *edtAllNum;
    QLineEdit *edtPerNum;
    QLineEdit *edtPrizeTitle;
    NumberSpinner *ud1;
    NumberSpinner *ud2;
    QComboBox *cbbPicName;
    QLabel *imgPrize;
    QLabel *lblID;
    QLabel *lblPrizeTimes;
    QLabel *lblMsg;
    QPushButton *btnOpenPicFolder;
    QPushButton *btnRefreshPicList;
    QPushButton *btnSave;
    QPushButton *btnCancel;

signals:
    void prizeSaved(qint64 prizeId);

public slots:
    void done(int result) override; // every closing passes here: FormClose

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void edtAllNumChange();
    bool edtAllNumKeyPress(const QKeyEvent *event) const; // true: the key is discarded
    void cbbPicNameChange(int index);
    void btnOpenPicFolderClick();
    void btnRefreshPicListClick();
    void btnSaveClick();
    void btnCancelClick();

    void fillPictureList();
    void showPicture(const QString &pictureName); // clears the preview when there is no such file
    // The picture to store: the picked item, "" for "不显示奖品图片"; with no item selected,
    // "" in add mode and the loaded prize's own picture in edit mode.
    QString pictureNameToStore() const;

    QPointer<QWidget> mainWindow;
    QString loadedPictureName; // the picture of the row LoadPrizeRow last loaded
};
