#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class ColorListBox;
class FontListBox;
class NumberSpinner;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct DisplaySettings;
struct TitleSettings;

// The display settings window ("系统设置"): the background picture, the two titles (text,
// font, size, colour, margins of their areas) and the font, size and colour of the rolling
// names. One instance lives for the whole run and is shown without blocking; every showing
// of the hidden window reloads it from the settings file. After the first load, every change
// and "应用" saves all twenty keys and has the ceremony screen apply them at once. The
// privacy check box below them saves its own key whenever it changes and applies it the same way.
class TfrmSetting : public QWidget
{
    Q_OBJECT
public:
    // mainWindow: the window to centre on when first shown (may be null).
    explicit TfrmSetting(QWidget *mainWindow = nullptr);
    ~TfrmSetting() override;

    // What runs after every save: the ceremony screen's ApplyDisplaySettings.
    void setApplyAction(std::function<void()> action);

    bool firstLoadFinished() const { return firstLoadDone; }

    // The controls, named as their objectName.
    QComboBox *cbbBackgroundPicList;
    QLabel *lblFileSize;
    QPushButton *btnRefreshBackgroundPicList;
    QPushButton *btnOpenBackgroundFolder;
    QLabel *lblBglMsg;
    QLineEdit *edtMainTitle;
    FontListBox *cbbMainTitleFont;
    QComboBox *cbbMainTitleFontSize;
    ColorListBox *clrbxMainTitleFontColor;
    QLineEdit *edtMainTitleTop;
    QLineEdit *edtMainTitleBottom;
    QLineEdit *edtMainTitleLeft;
    QLineEdit *edtMainTitleRight;
    QLineEdit *edtSubTitle;
    FontListBox *cbbSubTitleFont;
    QComboBox *cbbSubTitleFontSize;
    ColorListBox *clrbxSubTitleFontColor;
    QLineEdit *edtSubTitleTop;
    QLineEdit *edtSubTitleBottom;
    QLineEdit *edtSubTitleLeft;
    QLineEdit *edtSubTitleRight;
    FontListBox *cbbLuckyFont;
    QComboBox *cbbLuckyFontSize;
    ColorListBox *clrbxLuckyFontColor;
    QCheckBox *chkMaskWinnerInfo; // "中奖者信息遮挡": its own key, saved as it changes
    QLabel *lblMsg;
    QPushButton *btnSave;
    QPushButton *btnDefault; // "恢复默认"
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls of one title area, built the same way for both titles.
    struct TitleControls
    {
        QLineEdit *text;
        FontListBox *font;
        QComboBox *fontSize;
        ColorListBox *fontColor;
        QLineEdit *margins[4]; // top, bottom, left, right
    };
    struct TitleEditLook
    {
        int height;
        int pixelSize; // bold
    };
    TitleControls createTitleGroup(
        QGroupBox *group, const QString &caption, const QString &prefix, TitleEditLook look, int marginRow);
    QLineEdit *createMarginEdit(QGroupBox *group, const QString &name, const QString &caption, int x, int y);
    void createFontRow(QGroupBox *group, int y, FontListBox **font, QComboBox **fontSize, ColorListBox **fontColor,
        const QString &prefix);

    void FormShow();
    void listPictures();
    void loadSettings();
    // Puts values in the controls (without saving: the caller decides).
    void showSettings(const DisplaySettings &settings);
    void loadTitle(const TitleControls &controls, const TitleSettings &values);
    void showColor(ColorListBox *list, const QString &text); // raises for a text that is no colour
    DisplaySettings currentSettings() const;
    // Shows the picture's size; false, after saying why, when it may not be the background.
    bool checkBackgroundPicture(const QString &pictureName);
    void saveAndApply();

    void ContentChange();
    void cbbBackgroundPicListSelect(int index);
    bool edtMainTitleTopKeyPress(const QKeyEvent *event) const; // true: the key is discarded
    void chkMaskWinnerInfoClick();
    void btnSaveClick();
    void btnDefaultClick();
    void btnRefreshBackgroundPicListClick();
    void btnOpenBackgroundFolderClick();
    void btnCancelClick();

    TitleControls mainTitle{};
    TitleControls subTitle{};
    QList<QLineEdit *> marginEdits;
    QPointer<QWidget> mainWindow;
    std::function<void()> applyAction;
    bool firstLoadDone = false;
    bool loading = false; // the load's own changes of the controls never save
    bool placed = false;
};
