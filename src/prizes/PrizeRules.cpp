/*
 * Rules for prizes that hold no window state. The two prize counts become either a plan of draw
 * rounds or a complaint. The raw field texts are checked before storing, and the drawing-order
 * item is translated to and from its stored word.
 */
#include "prizes/PrizeRules.h"

#include "store/ActionError.h"
#include "store/SqliteHelper.h"

#include <QStringList>
#include <cmath>

namespace {
const QString kWrongSetting = QStringLiteral("设置有误");

// Trimming drops the characters up to code 32 only; U+3000 and the like stay.
bool isBlankText(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 32)
            return false;
    // Also reached for the empty text, since the loop never runs, so an empty title counts as
    // blank.
    return true;
}
} // namespace

DrawPlan drawPlanFor(int allNum, int perNum)
{
    if (perNum == 0)
        return {QStringLiteral("每次抽取名额不能为0！"), kWrongSetting};
    if (allNum < perNum)
        return {QStringLiteral("中奖名额不能小于每次抽取名额！"), kWrongSetting};

    // Example: 10 winners at 3 per round gives ceil(3.33) = 4 rounds and a remainder of 1, so the
    // text is three rounds of 3 and a last round of 1. 10 at 5 gives 2 rounds and a remainder of
    // 0, which takes the even form.
    const auto rounds = qint64(std::ceil(double(allNum) / double(perNum)));
    const int remainder = allNum % perNum;
    QString text = QStringLiteral("该奖项分成 %1 次抽取：").arg(rounds);
    if (remainder == 0)
        text += QStringLiteral("每次抽取 %1 名！").arg(perNum);
    else
        text += QStringLiteral("前 %1 次每次抽取 %2 个名额，").arg(rounds - 1).arg(perNum)
            + QStringLiteral("最后一次抽取 %1 个名额！").arg(remainder);
    return {QString(), text};
}

int parsePrizeNumber(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (!ok)
        throw ActionError(notAnIntegerMessage(text));
    return number;
}

QString prizeSaveProblem(const QString &title, const QString &allNumText, const QString &perNumText)
{
    if (isBlankText(title))
        return QStringLiteral("奖项名称不能为空！");
    bool allOk = false;
    bool perOk = false;
    const int allNum = allNumText.toInt(&allOk, 10);
    const int perNum = perNumText.toInt(&perOk, 10);
    if (!allOk || !perOk)
        return QStringLiteral("中奖名额和每次抽取必须是整数！");
    // The draw divides by the per-round number and plans its rounds from both.
    if (perNum == 0)
        return QStringLiteral("每次抽取名额不能为0！");
    // Reached only by negative counts, since zero was caught just above with its own message.
    if (perNum < 1)
        return QStringLiteral("每次抽取名额不能小于1！");
    if (allNum < perNum)
        return QStringLiteral("中奖名额不能小于每次抽取名额！");
    return QString();
}

QString prizeSortValueForItem(int item)
{
    return item == 0 ? QStringLiteral("desc") : QStringLiteral("asc");
}

int prizeSortItemForValue(const QString &storedValue)
{
    // Anything that does not come out of asciiLower as "desc", the empty value included, selects
    // item 1.
    return asciiLower(storedValue) == QLatin1String("desc") ? 0 : 1;
}
