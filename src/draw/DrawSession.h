#pragma once
#include "draw/DrawLogic.h"
#include "draw/DrawState.h"
#include "store/DrawRecord.h"
#include "ui/TransitionGuard.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <future>

class CuePlayer;
class SoundCues;

// How the draw asks and tells the operator; the ceremony window answers with its dialogs.
struct OperatorPrompts
{
    std::function<bool(const QString &question)> askConfirm;
    std::function<void(const QString &message)> showError;
    std::function<void(const QString &message)> showDone;
    // A list to tick; *chosen receives the ticked indexes. False when cancelled.
    std::function<bool(const QString &caption, const QString &prompt, const QStringList &items, QList<int> *chosen)>
        chooseItems;
};

// The ceremony without its window: where the draw stands, the round announced, the candidates
// and the names picked, the stop and its record, voids, and the results board's data, with
// the music cues that follow them. Its views (the ceremony window, the console) show what it
// tells them by its signals and route keys and menu items to it.
class DrawSession : public QObject
{
    Q_OBJECT
public:
    // How many titles one stop of a round of count names can show on the ceremony screen;
    // 0 while that is not known (every planned name is then drawn at once).
    using StopCapacity = std::function<int(int count)>;

    // The session takes ownership of the player; tests pass one that plays nothing.
    DrawSession(CuePlayer *player, OperatorPrompts prompts, QObject *parent = nullptr);
    ~DrawSession() override;

    void setStopCapacity(StopCapacity capacity) { stopCapacity = std::move(capacity); }

    // Runs the steps of one key or menu item as a transition: one that arrives while another
    // lets messages run is dropped, and an error ends it and is reported. False when dropped
    // or ended by an error.
    bool Run(const std::function<void()> &steps);
    bool transitionRunning() const { return transitions.Running(); }

    // What Space does in the current state (run it through Run).
    void Space();
    // "第三步：开始抽奖": plans afresh, trying again the prizes nobody was left for.
    void planFromTheStart();
    // Plans the next round: the first undrawn prize that can be planned, else the end of the
    // draw, where the operator is asked whether to show the board.
    void PrepareNextDraw();
    void LoadCandidates();
    // Reads the board's prizes, winners and voids and tells the views to show the board.
    void ShowResults();
    // "返回抽奖界面": from the board back to the draw; the next Space stops a round that
    // showed nothing, so it records nothing and plans again.
    void returnBack();
    // "重新开始抽奖": asks, clears every winner and plans again.
    void prizeAgain();
    // "作废本轮中奖者并重抽…": the operator ticks winners of the last stop to void.
    void voidChosenWinners();
    // Voids one winner of the last stop (by position in lastStoppedWinners()) once the
    // operator confirms.
    void voidStoppedWinner(int index);
    // Back to a fresh start: nothing planned, nothing to stop or void (the database was
    // replaced under the ceremony).
    void returnToWaiting();

    // One tick of the rolling names, in two steps around the view's layout. beginTick forgets
    // the last tick's picks and lowers the round to the candidates there are; false when
    // nothing may roll (the view then stops its timer). pickShown picks min(round, capacity)
    // distinct candidates and gives them as the hall sees them.
    bool beginTick();
    QStringList pickShown(int capacity);

    // Applied with the display settings.
    void setNotAllowRepeat(bool notAllowRepeat) { NotAllowRepeat = notAllowRepeat; }
    // Masks what the hall sees of titles from now on; false when it was so already.
    bool setMaskTitles(bool mask);

    DrawState drawState() const { return state; }
    const RoundPlan &roundPlan() const { return plan; }
    const QStringList &candidates() const { return Candidates; }
    // The candidates as the audience sees them, index for index (masked or not).
    const QStringList &shownCandidates() const { return ShownCandidates; }
    bool masksTitles() const { return maskTitles; }
    const QStringList &picks() const { return Picks; }
    bool notAllowRepeat() const { return NotAllowRepeat; }
    SoundCues *cues() const { return sound; }
    // The announcement line as the hall should see it.
    const QString &announcement() const { return announcementText; }
    // The last stop's winners while they may be voided, and the award they won.
    const QList<DrawRecord::StoppedTitle> &lastStoppedWinners() const { return lastStopped; }
    const QString &lastStoppedAward() const { return lastStoppedPrize; }
    // Whether "显示中奖名单" and "返回抽奖界面" may be used now.
    bool canShowResults() const { return showResultsAllowed; }
    bool canReturnFromBoard() const { return returnAllowed; }
    // The board's text under this main title, masked as the hall sees it.
    QString resultsText(const QString &mainTitle) const;

signals:
    // The state, the announcement, the winners or the prizes' counts may have changed.
    void drawChanged();
    // Which menu items may be used changed.
    void menuChanged();
    void announcementChanged(const QString &text);
    // A round was planned: the titles and the announcement show.
    void roundPlanned();
    // No prize is left to plan: the prize panel empties.
    void allDrawn();
    // A round starts rolling: the view lays out for the new candidates, starts its ticks and
    // shows the prize.
    void roundStarted();
    // The names stop rolling (the view stops its ticks).
    void rollingStopped();
    // A stop holds these names (full titles) on screen while it records them.
    void namesFrozen(const QStringList &titles);
    // The stopped round's winners (full titles), or those of them left after a void.
    void namesStopped(const QStringList &titles);
    // The board's data is read: the view shows it scrolling.
    void resultsShown();
    // The board stops or starts scrolling.
    void boardScrolling(bool scrolling);
    // The prompt "请按空格键开始抽奖" replaces what the names area showed.
    void promptShown();
    // The titles and the announcement line show again (back from the board).
    void titlesShown();
    // The announcement line shows again (after the winners were cleared).
    void announcementLineShown();

private:
    void StartRound();
    void stopRound();
    void recordPicks();
    void noCandidatesLeft();
    // Lowers the round to what one stop can show and counts the stops of the prize.
    void limitRoundToScreen(RoundPlan *round);
    void announce(const QString &text);
    void setShowResultsAllowed(bool allowed);
    void setReturnAllowed(bool allowed);
    void forgetLastStop();
    // After a void from any window: the voided leave the screen and the places are announced.
    void winnersVoided(const QList<qint64> &nameIds);

    OperatorPrompts prompts;
    StopCapacity stopCapacity;
    SoundCues *sound = nullptr;
    TransitionGuard transitions;

    DrawState state = DrawState::Idle;
    RoundPlan plan;
    QString announcementText;
    QStringList Candidates;
    QStringList ShownCandidates; // Candidates as the hall sees them, made once per round
    bool maskTitles = false; // "中奖者信息遮挡"
    QStringList Picks;
    QList<DrawRecord::StoppedTitle> lastStopped; // the last round's winners, while they may be voided
    QString lastStoppedPrize; // the award they won
    QVector<PrizeWinners> resultsBoard; // the board's prizes and voids with full titles
    QVector<VoidedLine> resultsVoided;
    std::shared_future<QByteArray> candidateDigest; // of this round's candidates, for the draw record
    QSet<qint64> exhaustedPrizes; // ids of prizes nobody was left to draw for, passed over
    QSet<qint64> unplannableReported; // ids of prizes with no winners per round, already reported
    bool NotAllowRepeat = true;
    bool showResultsAllowed = true;
    bool returnAllowed = false;
};
