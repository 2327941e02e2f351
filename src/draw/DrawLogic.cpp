/*
 * Window-free helpers for the draw: round arithmetic from a prize's counts, parsing of stored
 * counts, the operator and hall texts, uniform distinct picks, and the CR-separated results board.
 * PlanRound fills a RoundPlan, which limitRoundToStops can rebuild and shrink to stops, and the
 * text builders only read plans or store rows.
 */
#include "draw/DrawLogic.h"

#include "store/TextTrim.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

bool PlanRound(int allNum, int hadNum, int perNum, RoundPlan *plan)
{
    if (perNum < 1)
        return false;
    plan->AllNum = allNum;
    plan->HadNum = hadNum;
    plan->PerNum = perNum;
    // Example: allNum 10, hadNum 6, perNum 3 give Remaining 4, RoundCount 3, TotalRounds
    // ceil(3.33) = 4, and CurrentRound int(2 + 1) = 3.
    plan->Remaining = allNum - hadNum;
    plan->RoundCount = std::min(plan->Remaining, perNum);
    plan->TotalRounds = int(std::ceil(double(allNum) / double(perNum)));
    plan->CurrentRound = int(double(hadNum) / double(perNum) + 1.0);
    return true;
}

void limitRoundToStops(RoundPlan *plan, int perStop)
{
    // Re-plans from the plan's own counts, so a plan already limited to earlier stops is reset
    // before the new perStop applies.
    PlanRound(plan->AllNum, plan->HadNum, plan->PerNum, plan);
    if (perStop <= 0 || perStop >= plan->PerNum)
        return;
    plan->RoundCount = std::min(plan->Remaining, perStop);
    plan->TotalRounds = int(std::ceil(double(plan->AllNum) / double(perStop)));
    // Example: AllNum 10, HadNum 6, perStop 2 give RoundCount 2, TotalRounds 5 and CurrentRound 4.
    plan->CurrentRound = plan->HadNum / perStop + 1;
}

namespace {
// A stored number as a 32-bit integer; false when it is none or does not fit.
bool storedInt(const QString &text, int *value)
{
    bool ok = false;
    // Parsed as 64-bit first, so a number beyond int is refused rather than wrapped. An empty or
    // non-numeric text fails here too.
    const qint64 number = text.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    *value = int(number);
    return true;
}
} // namespace

bool planStoredRound(const QString &allNum, const QString &hadNum, const QString &perNum, RoundPlan *plan)
{
    int all = 0;
    int had = 0;
    int per = 0;
    if (!storedInt(allNum, &all) || !storedInt(hadNum, &had) || !storedInt(perNum, &per))
        return false;
    return PlanRound(all, had, per, plan);
}

QString unplannablePrizeMessage(const QString &title, const QString &allNum, const QString &perNum)
{
    int per = 0;
    // The cases are checked in order: perNum parses but is below one, then perNum does not fit
    // int. Any other failure is reported against the total.
    if (storedInt(perNum, &per) && per < 1)
        return QStringLiteral("奖项“") + title + QStringLiteral("”的每次抽取名额为 ") + perNum
            + QStringLiteral("，无法抽取，已跳过。请在奖项设置中修改每次抽取名额。");
    if (!storedInt(perNum, &per))
        return QStringLiteral("奖项“") + title + QStringLiteral("”的每次抽取名额为 ") + perNum
            + QStringLiteral("，超出可抽取的范围，已跳过。请在奖项设置中修改每次抽取名额。");
    return QStringLiteral("奖项“") + title + QStringLiteral("”的中奖名额为 ") + allNum
        + QStringLiteral("，超出可抽取的范围，已跳过。请在奖项设置中修改中奖名额。");
}

QString AnnouncementText(const RoundPlan &plan)
{
    return QStringLiteral("准备抽取 ") + plan.Title + QStringLiteral("，") + QStringLiteral("本轮抽取 ")
        + QString::number(plan.RoundCount) + QStringLiteral(" 名") + QStringLiteral("（第")
        + QString::number(plan.CurrentRound) + QStringLiteral("轮 / 总") + QString::number(plan.TotalRounds)
        + QStringLiteral("轮，") + QStringLiteral("已抽") + QString::number(plan.HadNum) + QStringLiteral("名 / 共 ")
        + QString::number(plan.AllNum) + QStringLiteral("名）");
}

QString rollingAnnouncement(const QString &announcement)
{
    QString text = announcement;
    // Only the first occurrence is replaced, which is the announcement's opening word, so a title
    // containing 准备 is kept as it is.
    const int at = text.indexOf(QStringLiteral("准备"));
    if (at >= 0)
        text.replace(at, 2, QStringLiteral("正在"));
    return text;
}

std::vector<int> pickDistinct(int count, int roundCount, std::mt19937_64 &generator)
{
    std::vector<int> picks;
    if (count <= 0 || roundCount <= 0)
        return picks;
    roundCount = std::min(roundCount, count);
    picks.reserve(size_t(roundCount));

    // Computed in qint64 so roundCount times 4 cannot overflow. For example, 5 of 100 uses redraws
    // and 30 of 100 uses the partial shuffle.
    if (qint64(roundCount) * 4 <= count) {
        // Redraw repeats: fewer than one draw in four is wasted, and nothing scans the list.
        std::uniform_int_distribution<int> index(0, count - 1);
        std::unordered_set<int> taken;
        taken.reserve(size_t(roundCount) * 2);
        while (int(picks.size()) < roundCount) {
            const int at = index(generator);
            if (taken.insert(at).second)
                picks.push_back(at);
        }
        return picks;
    }

    // A large share of the list: the first roundCount steps of a Fisher-Yates shuffle.
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    // Each step swaps a uniformly chosen not-yet-picked index into slot i, so picks never repeat.
    for (int i = 0; i < roundCount; ++i) {
        std::uniform_int_distribution<int> index(i, count - 1);
        std::swap(order[size_t(i)], order[size_t(index(generator))]);
        picks.push_back(order[size_t(i)]);
    }
    return picks;
}

QString resultsBoardText(const QString &mainTitle, const QVector<PrizeWinners> &prizes)
{
    const QChar cr(u'\r');
    QString board;
    for (const PrizeWinners &prize : prizes) {
        // A prize's heading is written just before its first winner, so a prize with no winners
        // adds nothing. The article line is skipped when trimLowCodes leaves it empty.
        bool first = true;
        for (const QString &winner : prize.Winners) {
            if (first) {
                board += cr + prize.Title + QStringLiteral("（") + prize.AllNum + QStringLiteral("名）") + cr;
                if (!trimLowCodes(prize.PrizeTitle).isEmpty())
                    board += QStringLiteral("（奖品：") + prize.PrizeTitle + QStringLiteral("）") + cr;
                first = false;
            }
            board += winner + cr;
        }
    }
    return mainTitle + cr + QStringLiteral("抽奖结果") + cr + QString(26, QChar(0x00A8)) + board;
}

QString voidedBoardText(const QVector<VoidedLine> &voided)
{
    // An empty string here lets the caller append it after the board unconditionally.
    if (voided.isEmpty())
        return QString();
    const QChar cr(u'\r');
    QString block = cr + QStringLiteral("已作废（") + QString::number(voided.size()) + QStringLiteral("名）") + cr;
    for (const VoidedLine &line : voided)
        block += line.Title + QStringLiteral("（") + line.PrizeTitle + QStringLiteral("，") + line.VoidTime
            + QStringLiteral("）") + cr;
    return block;
}

QString recordHeadBoardText(const QString &head)
{
    if (head.isEmpty())
        return QString();
    return QLatin1Char('\r') + QStringLiteral("记录校验码：") + head + QLatin1Char('\r');
}
