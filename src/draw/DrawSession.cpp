#include "draw/DrawSession.h"

#include "draw/SoundCues.h"
#include "draw/TitleMask.h"
#include "store/DrawQueries.h"
#include "store/LuckyHelper.h"
#include "store/RandomSource.h"
#include "store/Settings.h"
#include "store/SqliteHelper.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
void letMessagesRun()
{
    QCoreApplication::processEvents();
}
} // namespace

DrawSession::DrawSession(CuePlayer *player, OperatorPrompts operatorPrompts, QObject *parent)
    : QObject(parent)
    , prompts(std::move(operatorPrompts))
{
    setObjectName(QStringLiteral("DrawSession"));
    player->setParent(this);
    player->setObjectName(QStringLiteral("MediaPlayer1"));
    sound = new SoundCues(
        player, [this] { return state; }, this);
    connect(&WinnerNotices::Instance(), &WinnerNotices::winnersVoided, this, &DrawSession::winnersVoided);
}

DrawSession::~DrawSession() = default;

bool DrawSession::Run(const std::function<void()> &steps)
{
    // A key or menu item that arrives while a transition lets messages run is dropped:
    // transitions never interleave.
    const bool ran = transitions.Run(steps);
    emit drawChanged();
    return ran;
}

void DrawSession::Space()
{
    switch (state) {
    case DrawState::Ready: StartRound(); break;
    case DrawState::Rolling: stopRound(); break;
    case DrawState::ShowingResults:
        emit rollingStopped();
        if (prompts.askConfirm(QStringLiteral("已经抽奖完毕，是否显示抽奖结果？")))
            ShowResults();
        break;
    case DrawState::Idle:
    case DrawState::AllDrawn: PrepareNextDraw(); break;
    }
}

void DrawSession::planFromTheStart()
{
    // Starting the draw from the menu tries again the prizes nobody was left for (names may
    // have been added since).
    exhaustedPrizes.clear();
    PrepareNextDraw();
}

void DrawSession::PrepareNextDraw()
{
    const QString prizeSort = readDrawOptions(kCeremonyDrawDefaults).prizeSort;
    bool found = false;
    RoundPlan next = plan;
    for (const UndrawnPrize &prize : undrawnPrizes(prizeSort)) {
        if (exhaustedPrizes.contains(prize.id))
            continue;
        if (planStoredRound(prize.allNum, prize.hadNum, prize.perNum, &next)) {
            next.PrizeId = prize.id;
            next.Title = prize.title;
            next.PrizeTitle = prize.prizeTitle;
            next.PicName = prize.picName;
            found = true;
            break;
        }
        // Said once per prize: the ceremony screen should not stop for it after every round.
        if (!unplannableReported.contains(prize.id)) {
            unplannableReported.insert(prize.id);
            prompts.showError(unplannablePrizeMessage(prize.title, prize.allNum, prize.perNum));
        }
    }

    if (found) {
        state = DrawState::Ready;
        setShowResultsAllowed(false);
        limitRoundToScreen(&next);
        plan = next;
        announce(AnnouncementText(plan));
        emit roundPlanned();
        return;
    }

    state = DrawState::AllDrawn;
    setShowResultsAllowed(true);
    plan.RoundCount = 0;
    emit allDrawn();
    // Nothing is being drawn any more: no "正在抽取" line may stay under the last winners.
    announce(QString());
    if (prompts.askConfirm(QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？"))) {
        state = DrawState::ShowingResults;
        ShowResults();
    }
}

void DrawSession::limitRoundToScreen(RoundPlan *round)
{
    if (!stopCapacity)
        return;
    // No screen holds this many names at once; the cap keeps the arithmetic within int.
    const int perStop = stopCapacity(std::min(round->PerNum, 100000));
    if (perStop > 0)
        limitRoundToStops(round, perStop);
}

void DrawSession::announce(const QString &text)
{
    announcementText = text;
    emit announcementChanged(text);
}

void DrawSession::LoadCandidates()
{
    // Loading a long list lets the views repaint every few tens of milliseconds; keys that
    // arrive meanwhile are dropped by the running transition. The list stays in table order:
    // every pick draws a uniformly random index, so no order of the list can ever show, and
    // shuffling a million titles would add a tenth of the loading time for nothing.
    Candidates = candidateTitles(NotAllowRepeat, letMessagesRun);
    // Masked once here, so a tick only looks titles up.
    ShownCandidates = AudienceTitles(Candidates, maskTitles);
}

bool DrawSession::setMaskTitles(bool mask)
{
    if (mask == maskTitles)
        return false;
    maskTitles = mask;
    ShownCandidates = AudienceTitles(Candidates, maskTitles);
    return true;
}

void DrawSession::StartRound()
{
    announce(rollingAnnouncement(announcementText));
    state = DrawState::Rolling;
    // Only what this round shows may be recorded, even by a stop before its first tick.
    // Names may still roll from a re-planning; they wait until the new list is loaded.
    emit rollingStopped();
    // A board left scrolling by a re-planning from the menu would drag the names up between ticks.
    emit boardScrolling(false);
    Picks.clear();
    forgetLastStop(); // only the round just stopped can be voided
    sound->PlayRollingMusic();
    LoadCandidates();
    if (Candidates.isEmpty()) {
        noCandidatesLeft();
        return;
    }
    // The record's digest of the candidates sorts them: done beside the rolling, ready by the stop.
    candidateDigest =
        std::async(std::launch::async, [titles = Candidates] { return DrawRecord::CandidateDigest(titles); }).share();
    emit roundStarted();
    // The list or the panel may hold fewer names on screen than the planning counted on:
    // the announcement then names what this stop draws.
    RoundPlan limited = plan;
    limitRoundToScreen(&limited);
    if (limited.RoundCount != plan.RoundCount || limited.TotalRounds != plan.TotalRounds
        || limited.CurrentRound != plan.CurrentRound) {
        plan = limited;
        announce(rollingAnnouncement(AnnouncementText(plan)));
    }
}

void DrawSession::noCandidatesLeft()
{
    emit rollingStopped();
    sound->Stop();
    const QString left = QString::number(plan.AllNum - plan.HadNum);
    exhaustedPrizes.insert(plan.PrizeId);
    state = DrawState::Ready;
    prompts.showError(QStringLiteral("没有可以抽取的参与者了：“") + plan.Title + QStringLiteral("”还有 ") + left
        + QStringLiteral(" 个名额无人可抽，将转到下一个奖项。"));
    PrepareNextDraw();
}

bool DrawSession::beginTick()
{
    Picks.clear();
    if (Candidates.isEmpty() || plan.AllNum == plan.HadNum)
        return false;
    if (Candidates.size() < plan.RoundCount)
        plan.RoundCount = int(Candidates.size());
    return true;
}

QStringList DrawSession::pickShown(int capacity)
{
    // A round larger than even the smallest font can show draws only the titles that fit:
    // a stop records what is on screen, and the next planning announces the rest.
    const int shown = std::min(plan.RoundCount, capacity);
    // The stored titles are what a stop records; the hall sees them as ShownCandidates has them.
    Picks.reserve(shown);
    QStringList onScreen;
    onScreen.reserve(shown);
    for (const int index : pickDistinct(int(Candidates.size()), shown, randomGenerator())) {
        Picks.append(Candidates.at(index));
        onScreen.append(ShownCandidates.at(index));
    }
    return onScreen;
}

void DrawSession::stopRound()
{
    state = DrawState::Ready;
    sound->PlayEndCue();
    emit rollingStopped();
    emit namesFrozen(Picks);
    try {
        recordPicks();
    } catch (...) {
        // Nothing of the round was recorded: the names stay on screen and the next Space tries again.
        state = DrawState::Rolling;
        throw;
    }
    emit namesStopped(Picks);
    Picks.clear();
    PrepareNextDraw();
}

void DrawSession::recordPicks()
{
    if (Picks.isEmpty())
        return;
    // One transaction: a crash during the stop leaves the round recorded whole or not at all,
    // and a statement that fails (raised) takes the rest of the round back with it.
    // The record's line is on disk before the transaction commits (see DrawRecord).
    QList<DrawRecord::StoppedTitle> winners;
    DrawRecord::runRecorded([&](QJsonObject *event) {
        for (const QString &title : std::as_const(Picks))
            recordWinnerTitle(plan.PrizeId, title);
        // One look-up for the round: a query per title would walk the prize's winners each time.
        const QHash<QString, QList<qint64>> ids = winnerIdsByTitle(plan.PrizeId);
        for (const QString &title : std::as_const(Picks))
            winners.append({title, ids.value(title)});
        *event = DrawRecord::stopEvent(plan.PrizeId, plan.Title, plan.CurrentRound, int(Candidates.size()),
            candidateDigest.valid() ? candidateDigest.get() : DrawRecord::CandidateDigest(Candidates), winners);
        return true;
    });
    lastStopped = winners;
    lastStoppedPrize = plan.Title;
    emit menuChanged();
}

// ---- results board, return and reset ------------------------------------------------------

void DrawSession::ShowResults()
{
    const QVector<PrizeWinners> board = resultsBoardPrizes(letMessagesRun);
    const QVector<VoidedLine> voided = voidedBoardLines();
    // Names still rolling from a re-planning from the menu would overwrite the board at their next tick.
    emit rollingStopped();
    resultsBoard = board;
    resultsVoided = voided;
    emit resultsShown();
    emit boardScrolling(true);
    setReturnAllowed(true);
    sound->PlayResultsMusic();
}

QString DrawSession::resultsText(const QString &mainTitle) const
{
    QVector<PrizeWinners> board = resultsBoard;
    QVector<VoidedLine> voided = resultsVoided;
    if (maskTitles) {
        for (PrizeWinners &prize : board)
            prize.Winners = MaskTitles(prize.Winners);
        for (VoidedLine &line : voided)
            line.Title = MaskTitle(line.Title);
    }
    return resultsBoardText(mainTitle, board) + voidedBoardText(voided) + recordHeadBoardText(DrawRecord::Head());
}

void DrawSession::returnBack()
{
    state = DrawState::Rolling;
    sound->Stop();
    emit boardScrolling(false);
    emit rollingStopped();
    setReturnAllowed(false);
    // The next Space stops a round that showed nothing: it records nothing and plans again.
    Picks.clear();
    emit promptShown();
    emit titlesShown();
}

void DrawSession::prizeAgain()
{
    if (!prompts.askConfirm(QStringLiteral("执行此操作将清除所有中奖记录，且不能恢复！是否继续执行？")))
        return;
    emit boardScrolling(false);
    emit rollingStopped();
    Picks.clear();
    forgetLastStop();
    exhaustedPrizes.clear();
    emit promptShown();
    if (changeMade(clearEveryWinner))
        prompts.showDone(QStringLiteral("已经清空全部中奖记录，请重新抽奖！"));
    PrepareNextDraw();
    emit announcementLineShown();
}

void DrawSession::returnToWaiting()
{
    sound->Stop();
    emit boardScrolling(false);
    emit rollingStopped();
    Picks.clear();
    forgetLastStop();
    exhaustedPrizes.clear(); // the replaced database may have names for them
    setReturnAllowed(false);
    state = DrawState::Idle;
    announce(QString());
    emit promptShown();
    emit titlesShown();
    emit drawChanged();
}

void DrawSession::setShowResultsAllowed(bool allowed)
{
    showResultsAllowed = allowed;
    emit menuChanged();
}

void DrawSession::setReturnAllowed(bool allowed)
{
    returnAllowed = allowed;
    emit menuChanged();
}

void DrawSession::forgetLastStop()
{
    lastStopped.clear();
    emit menuChanged();
}

// ---- voids -------------------------------------------------------------------------------

void DrawSession::voidChosenWinners()
{
    if (lastStopped.isEmpty())
        return;
    QStringList titles;
    for (const DrawRecord::StoppedTitle &winner : std::as_const(lastStopped))
        titles << winner.title;
    QList<int> chosen;
    if (!prompts.chooseItems(QStringLiteral("作废中奖者"),
            QStringLiteral("请勾选未到场的中奖者（") + lastStoppedPrize
                + QStringLiteral("）。作废后此人失去该奖项，不再参加以后的抽奖，空出的名额将重新抽取。"),
            titles, &chosen)
        || chosen.isEmpty())
        return;
    QList<qint64> ids;
    for (const int index : std::as_const(chosen))
        ids << lastStopped.value(index).nameIds;
    voidWinners(ids); // the screen follows through winnersVoided
}

void DrawSession::voidStoppedWinner(int index)
{
    if (index < 0 || index >= lastStopped.size())
        return;
    Run([this, index] {
        const DrawRecord::StoppedTitle winner = lastStopped.at(index);
        if (!prompts.askConfirm(QStringLiteral("确定作废“") + winner.title + QStringLiteral("”的中奖资格（")
                + lastStoppedPrize
                + QStringLiteral("）吗？作废后此人失去该奖项，不再参加以后的抽奖，空出的名额将重新抽取。")))
            return;
        voidWinners(winner.nameIds); // the screen follows through winnersVoided
    });
}

void DrawSession::winnersVoided(const QList<qint64> &nameIds)
{
    // Whoever of the last round lost the prize leaves the list of those who may be voided here.
    const QSet<qint64> voided(nameIds.cbegin(), nameIds.cend());
    bool onScreen = false;
    for (int i = int(lastStopped.size()) - 1; i >= 0; --i) {
        QList<qint64> &ids = lastStopped[i].nameIds;
        const int before = int(ids.size());
        ids.erase(std::remove_if(ids.begin(), ids.end(), [&](qint64 id) { return voided.contains(id); }), ids.end());
        if (int(ids.size()) != before && ids.isEmpty()) {
            lastStopped.removeAt(i);
            onScreen = true;
        }
    }
    emit menuChanged();
    // Told at the end, whichever way this goes (a void from the participant list included).
    struct Told
    {
        DrawSession *session;
        ~Told() { emit session->drawChanged(); }
    } told{this};
    // While names roll, or before the first planning, the next planning counts the freed places.
    if (state == DrawState::Rolling || state == DrawState::Idle)
        return;

    if (state == DrawState::ShowingResults) {
        // The board was up after the last round: back to the draw screen for the places to fill.
        sound->Stop();
        emit boardScrolling(false);
        setReturnAllowed(false);
        emit promptShown();
    } else if (onScreen) {
        // The voided leave the screen at once: the hall must not go on seeing them as winners.
        QStringList remaining;
        for (const DrawRecord::StoppedTitle &winner : std::as_const(lastStopped))
            remaining << winner.title;
        emit namesStopped(remaining);
    }
    Picks.clear();
    PrepareNextDraw();
}
