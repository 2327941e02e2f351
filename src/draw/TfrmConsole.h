#pragma once
#include "draw/DrawState.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;
class TFrmMain;

// The operator's console ("抽奖控制台"), on the operator's screen while the hall watches the
// ceremony on another: where the draw stands, the prizes' counts, a miniature of the hall's
// screen, the last stop's winners with a void for each, the draw's buttons, and the warnings
// the hall must not see. An ordinary window: it never covers the ceremony.
class TfrmConsole : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmConsole(TFrmMain *ceremony, QWidget *parent = nullptr);
    ~TfrmConsole() override;

    // One frame of the miniature: the ceremony window drawn into size, its shape kept.
    static QImage renderMiniature(QWidget *ceremony, const QSize &size);
    // The state in the console's words.
    static QString stateText(DrawState state);

    // Reads the draw and the prizes again (the ceremony says when).
    void Refresh();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createControls();
    void fillPrizeTable();
    void fillWinnerTable();
    void tmrMiniatureTimer();
    void addWarning(const QString &text);

    TFrmMain *ceremony;
    bool placed = false;

    QLabel *lblState = nullptr;
    QLabel *lblPrize = nullptr;
    QLabel *lblStop = nullptr;
    QLabel *lblAnnouncement = nullptr;
    QLabel *imgMiniature = nullptr;
    QTableWidget *grdPrizes = nullptr;
    QLabel *lblWinners = nullptr;
    QTableWidget *grdWinners = nullptr;
    QPushButton *btnSpace = nullptr;
    QPushButton *btnFullScreen = nullptr;
    QPushButton *btnShowResults = nullptr;
    QListWidget *lstWarnings = nullptr;
    QTimer *tmrMiniature = nullptr;
};
