#pragma once
#include "draw/DrawSession.h"
#include "draw/RollingLayout.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <tuple>
#include <utility>

class CuePlayer;
class MultiLineLabel;
class QAction;
class QLabel;
class QMenu;
class QPropertyAnimation;
class QTimer;

// The ceremony screen and the program's main window: titles, the announcement line, the
// rolling names, the prize panel and the results board over a background picture. It shows
// the draw (DrawSession) and hands it Space and the right-button menu's items.
class TFrmMain : public QWidget
{
    Q_OBJECT
public:
    // The three frames the window goes through: sizeable at start, fixed, and none in full screen.
    enum class FrameForm { Sizeable, Fixed, None };

    // The window's draw takes ownership of the player; tests pass one that plays nothing.
    explicit TFrmMain(CuePlayer *player, QWidget *parent = nullptr);
    ~TFrmMain() override;

    // The windows the menu opens, as they come to exist. Until set, their items stay disabled.
    void setPrizeListWindow(QWidget *window);
    void setNameListWindow(QWidget *window);
    void setSettingsWindow(QWidget *window);
    void setExportWinnersAction(std::function<void()> action);
    // What "恢复备份…" runs; its item stays disabled until set.
    void setRestoreBackupAction(std::function<void()> action);
    // The operator's console ("抽奖控制台"); it opens by itself on the operator's screen when
    // the ceremony shows on another one. Its item stays disabled until set.
    void setConsoleWindow(QWidget *window);
    // Back to the state of a fresh start: nothing planned, nothing on screen to stop or void
    // (after the database was replaced under the ceremony).
    void returnToWaiting();
    // Puts the shown window on the ceremony's screen (after a choice in "放映屏幕" or a
    // screen plugged in or out), in its current frame form; nothing of the draw changes.
    void moveToCeremonyScreen();

    // Reads the display settings and applies them; false when a value stopped it early
    // (already reported). The display settings window calls it after every save.
    bool ApplyDisplaySettings();

    void FormKeyDown(int key);
    // A key pressed on the ceremony screen or in the console: remote keys act as Space, and a
    // held Space counts once.
    void pressDrawKey(int key, bool autoRepeat);
    // What "显示中奖名单" does, and whether it may now.
    void showWinnersList();
    bool canShowWinnersList() const;
    // The key the draw sees: a presenter remote's "next" keys (PageDown, Right, Return, the
    // media next/play keys) act as Space; every other key is itself.
    static int drawKeyOf(int key);
    // The menu's and the timers' steps, each handed to the draw or done on screen.
    void PrepareNextDraw();
    void LoadCandidates();
    void tmrPreviewTimer();
    void tmrLuckyTimer();
    void tmrTimeTimer();
    void ShowResults();
    void ToggleFullScreen();
    void NReturnBackClick();
    void NPrizeAgainClick();
    // Voids winners of the last round, chosen by the operator, and plans again so that the
    // places they leave are announced.
    void NVoidWinnerClick();

    // The draw this window shows.
    DrawSession *session() const { return draw; }
    FrameForm frameForm() const { return frame; }
    // How the last rolling tick laid its titles out.
    const RollingLayout &rollingLayout() const { return rolling; }
    // The announcement line as the hall sees it.
    QString announcement() const;

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillScreenMenu();
    // Shows the console when the hall's screen is not the operator's.
    void openConsoleWhenScreensDiffer();
    void createControls();
    void createMenu();
    void createTimers();
    void place(QWidget *control, const QRect &designRect, unsigned anchors);
    void AppendVersionToCaption();
    void FormShow();
    // Follows the draw's signals on screen.
    void connectSession();
    // The menu items the draw's state allows.
    void SyncMenu();
    void PlaceRollingTitles();
    // How many titles one stop of a round of count can show in the room the round will
    // have; 0 while the candidates were never measured and the round fits in one column.
    int StopCapacity(int count);
    void showAnnouncement(const QString &text);
    void showStartedRound();
    void showResultsBoard();
    RollingArea currentRollingArea() const;
    RollingArea rollingAreaWithPanel(bool panelShown) const;
    const RollingLayout &layoutForRound(int count);
    const RollingLayout &layoutForRound(int count, const RollingArea &area);
    void applyRollingLayout(const RollingLayout &chosen);
    void useSettingsFontForLucky();
    void ShowPrizePanel();
    // Privacy on the audience screen: everything the hall sees of a participant's title is
    // derived here from the stored title; the record, exports and operator lists keep it whole.
    void applyTitleMasking(bool mask);
    // The stopped round's winners (full titles), laid out from the titles the hall sees,
    // every one whole.
    void showStoppedNames(const QStringList &titles);
    QString resultsText() const;
    void showPrompt();
    void centreAnnouncement();
    void imgBgDblClick();
    void lblLuckyMouseUp();
    void lblLuckyMouseLeave();
    void tmrClearMemoryTimer();
    void showOwnedWindow(QWidget *window);
    int screenWidth() const;
    QRect screenGeometry() const;

    DrawSession *draw = nullptr;
    QStringList namesOnScreen; // full titles of the stopped round's names lblLucky shows
    QFont luckySettingsFont; // lblLucky's font from the settings; rolling columns may use a smaller one
    TitleGauge titleGauge; // what the columns of the round's candidates are sized by
    bool gaugeLoaded = false; // titleGauge has seen a candidate list
    // By round size, client height and the width the columns may take; cleared on resize.
    std::map<std::tuple<int, int, int>, RollingLayout> layoutCache;
    RollingLayout rolling;
    bool shownOnce = false;
    FrameForm frame = FrameForm::Sizeable;
    QHash<QWidget *, unsigned> anchorsOf;
    QSize laidOutSize{856, 462}; // the client size the controls were last placed for

    QPropertyAnimation *slideIn = nullptr;

    QLabel *imgBottom = nullptr;
    QLabel *imgBg = nullptr;
    QLabel *lblMainTitle = nullptr;
    QLabel *lblSubTitle = nullptr;
    MultiLineLabel *lblLucky = nullptr;
    QLabel *lblCurrentPrize = nullptr;
    QLabel *lblTime = nullptr;
    QLabel *lblTips = nullptr;
    MultiLineLabel *lblPrizeTitle = nullptr;
    QLabel *imgPrizePic = nullptr;

    QMenu *pmMain = nullptr;
    QAction *NPrize = nullptr;
    QAction *NName = nullptr;
    QAction *NOpenPrizeTask = nullptr;
    QAction *NShowLuckyName = nullptr;
    QAction *NReturnBack = nullptr;
    QAction *NExportLucky = nullptr;
    QAction *NPrizeAgain = nullptr;
    QAction *NVoidWinner = nullptr;
    QAction *NFullWindow = nullptr;
    QAction *NSetting = nullptr;
    QAction *NRestoreBackup = nullptr;
    QMenu *NScreens = nullptr; // "放映屏幕"
    QAction *NConsole = nullptr;
    QAction *NCloseAll = nullptr;

    QTimer *tmrPreview = nullptr;
    QTimer *tmrLucky = nullptr;
    QTimer *tmrTime = nullptr;
    QTimer *tmrClearMemory = nullptr;

    QPointer<QWidget> prizeListWindow;
    QPointer<QWidget> nameListWindow;
    QPointer<QWidget> settingsWindow;
    QPointer<QWidget> consoleWindow;
    std::function<void()> exportWinners;
    std::function<void()> restoreBackup;
};
