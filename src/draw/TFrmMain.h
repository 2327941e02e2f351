#pragma once
#include "DrawLogic.h"
#include "DrawRecord.h"
#include "DrawState.h"
#include "RollingLayout.h"
#include "TransitionGuard.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <future>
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
class SoundCues;

// The ceremony screen and the program's main window: titles, the announcement line, the
// rolling names, the prize panel and the results board over a background picture, driven by
// Space, with every other function in the right-button menu.
class TFrmMain : public QWidget
{
    Q_OBJECT
public:
    // The three frames the window goes through: sizeable at start, fixed, and none in full screen.
    enum class FrameForm { Sizeable, Fixed, None };

    // The window takes ownership of the player; tests pass one that plays nothing.
    explicit TFrmMain(CuePlayer *player, QWidget *parent = nullptr);
    ~TFrmMain() override;

    // The windows the menu opens, as they come to exist. Until set, their items stay disabled.
    void SetPrizeListWindow(QWidget *window);
    void SetNameListWindow(QWidget *window);
    void SetSettingsWindow(QWidget *window);
    void SetExportWinnersAction(std::function<void()> action);
    // What "恢复备份…" runs; its item stays disabled until set.
    void SetRestoreBackupAction(std::function<void()> action);
    // The operator's console ("抽奖控制台"); it opens by itself on the operator's screen when
    // the ceremony shows on another one. Its item stays disabled until set.
    void SetConsoleWindow(QWidget *window);
    // Back to the state of a fresh start: nothing planned, nothing on screen to stop or void
    // (after the database was replaced under the ceremony).
    void ReturnToWaiting();
    // Puts the shown window on the ceremony's screen (after a choice in "放映屏幕" or a
    // screen plugged in or out), in its current frame form; nothing of the draw changes.
    void MoveToCeremonyScreen();

    // Reads the display settings and applies them; false when a value stopped it early
    // (already reported). The display settings window calls it after every save.
    bool ApplyDisplaySettings();

    void FormKeyDown(int key);
    // A key pressed on the ceremony screen or in the console: remote keys act as Space, and a
    // held Space counts once.
    void PressDrawKey(int key, bool autoRepeat);
    // What "显示中奖名单" does, and whether it may now.
    void ShowWinnersList();
    bool canShowWinnersList() const;
    // Voids one winner of the last stop (by position in lastStoppedWinners()) after the
    // operator confirms, as "作废本轮中奖者并重抽…" does for those checked there.
    void VoidStoppedWinner(int index);
    // The key the draw sees: a presenter remote's "next" keys (PageDown, Right, Return, the
    // media next/play keys) act as Space; every other key is itself.
    static int DrawKeyOf(int key);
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

    DrawState drawState() const { return state; }
    const RoundPlan &roundPlan() const { return plan; }
    const QStringList &candidates() const { return Candidates; }
    // The candidates as the audience sees them, index for index (masked or not).
    const QStringList &shownCandidates() const { return ShownCandidates; }
    bool masksTitles() const { return maskTitles; }
    const QStringList &picks() const { return Picks; }
    FrameForm frameForm() const { return frame; }
    // How the last rolling tick laid its titles out.
    const RollingLayout &rollingLayout() const { return rolling; }
    bool notAllowRepeat() const { return NotAllowRepeat; }
    bool transitionRunning() const { return transitions.Running(); }
    SoundCues *cues() const { return sound; }
    // The announcement line as the hall sees it.
    QString announcement() const;
    // The last stop's winners while they may be voided, and the award they won.
    const QList<DrawRecord::StoppedTitle> &lastStoppedWinners() const { return lastStopped; }
    const QString &lastStoppedAward() const { return lastStoppedPrize; }

signals:
    void closed();
    // The state, the announcement, the winners or the prizes' counts may have changed.
    void drawChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillScreenMenu();
    // Shows the console when the hall's screen is not the operator's.
    void OpenConsoleWhenScreensDiffer();
    void createControls();
    void createMenu();
    void createTimers();
    void place(QWidget *control, const QRect &designRect, unsigned anchors);
    void AppendVersionToCaption();
    void FormShow();
    void StartRound();
    void StopRound();
    bool RecordPicks();
    bool RecordWinner(const QString &title);
    void PlaceRollingTitles();
    // Lowers the round to what one stop can show and counts the stops of the prize.
    void LimitRoundToScreen(RoundPlan *round);
    void ShowAnnouncement(const QString &text);
    // After a void from any window: the voided leave the screen and the places are announced.
    void WinnersVoided(const QStringList &nameIds);
    // Nobody may win the planned prize any more: said, and the draw moves on.
    void NoCandidatesLeft();
    RollingArea CurrentRollingArea() const;
    RollingArea RollingAreaWithPanel(bool panelShown) const;
    const RollingLayout &LayoutForRound(int count);
    const RollingLayout &LayoutForRound(int count, const RollingArea &area);
    void ApplyRollingLayout(const RollingLayout &chosen);
    void UseSettingsFontForLucky();
    void ShowPrizePanel();
    // Privacy on the audience screen: everything the hall sees of a participant's title is
    // derived here from the stored title; the record, exports and operator lists keep it whole.
    void ApplyTitleMasking(bool mask);
    // The stopped round's winners (full titles), laid out from the titles the hall sees,
    // every one whole.
    void ShowStoppedNames(const QStringList &titles);
    QString ResultsText() const;
    void ShowPrompt();
    void CentreAnnouncement();
    void imgBgDblClick();
    void lblLuckyMouseUp();
    void lblLuckyMouseLeave();
    void tmrClearMemoryTimer();
    void showOwnedWindow(QWidget *window);
    void runTransition(const std::function<void()> &steps);
    int screenWidth() const;
    QRect screenGeometry() const;

    DrawState state = DrawState::Idle;
    RoundPlan plan;
    QStringList Candidates;
    QStringList ShownCandidates; // Candidates as the hall sees them, made once per round
    bool maskTitles = false; // "中奖者信息遮挡"
    QStringList namesOnScreen; // full titles of the stopped round's names lblLucky shows
    QVector<PrizeWinners> resultsBoard; // the board's prizes and voids with full titles
    QVector<VoidedLine> resultsVoided;
    QStringList Picks;
    QList<DrawRecord::StoppedTitle> lastStopped; // the last round's winners, while they may be voided
    QString lastStoppedPrize; // the award they won
    QFont luckySettingsFont; // lblLucky's font from the settings; rolling columns may use a smaller one
    std::shared_future<QByteArray> candidateDigest; // of this round's candidates, for the draw record
    TitleGauge titleGauge; // what the columns of the round's candidates are sized by
    bool gaugeLoaded = false; // titleGauge has seen a candidate list
    QSet<QString> exhaustedPrizes; // ids of prizes nobody was left to draw for, passed over
    // By round size, client height and the width the columns may take; cleared on resize.
    std::map<std::tuple<int, int, int>, RollingLayout> layoutCache;
    RollingLayout rolling;
    bool NotAllowRepeat = true;
    TransitionGuard transitions;
    bool shownOnce = false;
    FrameForm frame = FrameForm::Sizeable;
    QHash<QWidget *, unsigned> anchorsOf;
    QSet<QString> unplannableReported; // ids of prizes with no winners per round, already reported
    QSize laidOutSize{856, 462}; // the client size the controls were last placed for

    SoundCues *sound = nullptr;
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
