#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeView;
class TfrmPrizeEdit;
class TVirtualTreeAdapter;

// The prize list ("设置奖项"): every prize in draw order with its drawn count, the actions
// that add, edit, delete, reorder and clear them, and the three draw options, each written
// to the settings file at once. One instance lives for the whole run and is shown without
// blocking; closing only hides it. The list loads once at creation and then only after this
// window's own actions (and after a save in the editor).
//
// The editor is created once at start-up too and handed over with setEditor; the list opens
// it modally for "增加" and "修改" and reloads itself when the editor reports a saved prize.
class TFrmPrize : public QWidget
{
    Q_OBJECT
public:
    // mainWindow: the window to centre on when shown (may be null).
    explicit TFrmPrize(QWidget *mainWindow = nullptr);
    ~TFrmPrize() override;

    void setEditor(TfrmPrizeEdit *editor);
    // How the editor is shown; production runs it modally (exec). Tests replace it to drive
    // the editor without a nested event loop.
    void setEditorRunner(std::function<void(TfrmPrizeEdit &)> runner);

    // Reloads the grid from the store (raises ActionError when the query fails: the rows stay).
    void FillPrizeGrid();
    TVirtualTreeAdapter *Adapter() const { return adapter; }

    // The controls, named as their objectName.
    QComboBox *cbbPrizeSort;
    QCheckBox *chkHidePrizeNameAndPic;
    QCheckBox *chkNotAllowRepeat;
    QTreeView *vst;
    QLabel *lblMsg;
    QPushButton *btnCleanLucky;
    QPushButton *btnCleanAll;
    QPushButton *btnRefresh;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnMoveUp;
    QPushButton *btnMoveDown;
    QTimer *tmrAutoHide;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void btnRefreshClick();
    void btnCleanLuckyClick();
    void btnCleanAllClick();
    void btnDeleteClick();
    void btnAddClick();
    void btnEditClick();
    void vstDblClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    void cbbPrizeSortChange(int index);
    void chkNotAllowRepeatClick();
    void chkHidePrizeNameAndPicClick();
    void tmrAutoHideTimer();
    void editorPrizeSaved(qint64 prizeId);

    void showNotice(const QString &text, bool startCountdown);
    void moveFocusedPrize(bool up);

    TVirtualTreeAdapter *adapter = nullptr;
    QPointer<TfrmPrizeEdit> editor;
    std::function<void(TfrmPrizeEdit &)> editorRunner;
    QPointer<QWidget> mainWindow;
    bool placed = false;
};
