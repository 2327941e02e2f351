#pragma once
#include "store/DatabaseConnection.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QGroupBox;
class QPushButton;
class QTreeView;
class TVirtualTreeAdapter;
class TfrmCreateNum;
class TfrmNameImport;

// The participant list ("设置名单"): every participant, or only the winners, in a grid whose
// title cell is edited in place to add or rename; delete, the two clearings, search, the two
// exports, and the doors to the bulk import and the number generator. One instance lives for
// the whole run; closing only hides it. The main window's winners export and the two
// bulk windows use it while it may be hidden.
class TfrmName : public QWidget
{
    Q_OBJECT
public:
    // mainWindow: the window to centre on when shown (may be null).
    explicit TfrmName(QWidget *mainWindow = nullptr);
    ~TfrmName() override;

    void setImportWindow(TfrmNameImport *window);
    void setNumberGenerator(TfrmCreateNum *window);
    // How the number generator is shown; production runs it modally (exec). Tests replace it
    // to drive the generator without a nested event loop.
    void setNumberGeneratorRunner(std::function<void(TfrmCreateNum &)> runner);

    // Fills the grid with every participant, or only the winners. Raises ActionError when the
    // query fails; the grid then keeps its rows and caption.
    void LoadNames(bool winnersOnly);
    // After a bulk import or a number generation: every participant, with the first row
    // whose id is above lastIdBefore (the first one added) selected and scrolled to.
    void showAddedSince(qint64 lastIdBefore);
    static QString notFoundText(const QString &keyword);

    // Loads the winners and asks for a file to export them to.
    void btnExportLuckyClick();
    // The main window's winners export: the same, whether or not this window was ever shown.
    void ExportWinners();

    TVirtualTreeAdapter *Adapter() const { return adapter; }

    // Grid columns (cell numbers).
    static constexpr int kColumnNumber = 0;
    static constexpr int kColumnId = 1;
    static constexpr int kColumnTitle = 2;
    static constexpr int kColumnPrize = 3;
    static constexpr int kColumnVoid = 4; // "已作废：award（time）"; shown only while the list holds a void

    // The controls, named as their objectName.
    QGroupBox *gbName;
    QTreeView *vst;
    QPushButton *btnSearch;
    QPushButton *btnAllName;
    QPushButton *btnLucky;
    QPushButton *btnAdd;
    QPushButton *btnDelete;
    QPushButton *btnClean;
    QPushButton *btnCleanAllLucky;
    QPushButton *btnAutoCreate;
    QPushButton *btnImport;
    QPushButton *btnExportAll;
    QPushButton *btnExportLucky;
    QAction *actVoid; // "作废中奖…" in the grid's right-button menu
    QAction *actFindNext; // "查找下一个" (F3), in the grid's right-button menu

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void SetupColumns();
    void vstClick();
    bool vstEditing(int row, int column) const;
    void vstNewText(int row, int column, const QString &text);
    void btnSearchClick();
    void btnAllNameClick();
    void btnLuckyClick();
    void btnAddClick();
    void btnDeleteClick();
    void btnCleanClick();
    void btnCleanAllLuckyClick();
    void btnAutoCreateClick();
    void btnImportClick();
    void btnExportAllClick();
    void actVoidClick();
    void actFindNextClick();
    void deleteSelectedRows(const QList<int> &rows);
    // The grid's rows as last loaded, and what the store held then.
    void noteLoadedList(bool allNames);
    // Whether the grid shows every participant exactly as stored: loaded whole, untouched
    // since (no row added, sorted or edited) and nothing written to the store since.
    bool gridHoldsStoredList() const;
    // After every winner was cleared: the prizes and voids leave the grid's rows.
    void clearWinnersInGrid();

    TVirtualTreeAdapter *adapter = nullptr;
    QPointer<TfrmNameImport> importWindow;
    QPointer<TfrmCreateNum> numberGenerator;
    std::function<void(TfrmCreateNum &)> numberGeneratorRunner;
    QPointer<QWidget> mainWindow;
    bool placed = false;
    QString lastKeyword; // null before the first search
    bool loadedAllNames = false;
    quint64 loadedGridChanges = 0;
    DatabaseConnection::DataStamp loadedStamp;
};
