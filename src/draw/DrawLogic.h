#pragma once
#include "draw/DrawState.h"
#include "store/DrawQueries.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <random>
#include <vector>

// The draw's bookkeeping with no window in it: states, round arithmetic, the texts the
// ceremony screen shows. The draw session (DrawSession) wires these up.

// The round announced by the last successful planning.
struct RoundPlan
{
    qint64 PrizeId = 0; // the prize's id
    QString Title; // the award ("一等奖")
    QString PrizeTitle; // the article won; may be empty
    QString PicName; // picture file in the prize picture folder; may be empty
    int AllNum = 0;
    int HadNum = 0;
    int Remaining = 0;
    int PerNum = 0;
    int RoundCount = 0;
    int TotalRounds = 0;
    int CurrentRound = 0;
};

// Fills the counts of plan from the prize's numbers. A prize with fewer than one winner per
// round cannot be planned (its round count would divide by zero): false, plan untouched.
bool PlanRound(int allNum, int hadNum, int perNum, RoundPlan *plan);

// PlanRound from a prize's numbers as the store gives them. A total or per-round number that
// does not fit 32 bits (set outside the program) cannot be planned either: false, plan untouched.
bool planStoredRound(const QString &allNum, const QString &hadNum, const QString &perNum, RoundPlan *plan);

// When one stop can show only perStop titles, fewer than the prize draws per round, the
// round is drawn in stops of perStop: RoundCount is what this stop draws, and CurrentRound and
// TotalRounds count the stops of the prize. perStop 0 (not known) or not below PerNum leaves
// the plan as PlanRound made it.
void limitRoundToStops(RoundPlan *plan, int perStop);

// What the operator is told, once, about a prize that cannot be planned. Built by joining,
// not by arg(), so a title holding "%1" shows as it is.
QString unplannablePrizeMessage(const QString &title, const QString &allNum, const QString &perNum);

// "准备抽取 一等奖，本轮抽取 3 名（第3轮 / 总4轮，已抽6名 / 共 10名）"
QString AnnouncementText(const RoundPlan &plan);
// The announcement once its round rolls: the first "准备" becomes "正在".
QString rollingAnnouncement(const QString &announcement);

// roundCount distinct indexes in [0, count), each uniformly likely, in the order picked.
// Costs O(roundCount) while roundCount is small against count, never a pass over count
// unless roundCount is a large share of it. Requires 0 <= roundCount <= count.
std::vector<int> pickDistinct(int count, int roundCount, std::mt19937_64 &generator);

// The results board: main title, "抽奖结果", a line of 26 "¨", then one block per prize that
// has winners. Lines are separated by CR.
QString resultsBoardText(const QString &mainTitle, const QVector<PrizeWinners> &prizes);

// The block the board ends with when winners were voided: CR, "已作废（N名）", CR, then one
// line per void, "title（award，time）" and CR. Empty when nobody was voided.
QString voidedBoardText(const QVector<VoidedLine> &voided);

// The board's last block, the code the hall can photograph: CR, "记录校验码：" and the record's
// head, CR. Empty while the record has no line.
QString recordHeadBoardText(const QString &head);
