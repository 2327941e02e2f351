/*
 * Sets up a window test: members are built in declaration order, so the folder and its database
 * exist before the scripted dialogs install themselves. unansweredReport turns the dialogs' two
 * counters into one message for cleanup. The static seeders build SQL with sqlQuote and run it on
 * kDatabaseFile through ExecuteSql and QueryTable. So they act on whatever application folder is
 * current.
 */
#include "WindowTestFixture.h"

#include "store/SqliteHelper.h"
#include "ui/UserAction.h"

WindowTestFixture::WindowTestFixture()
{
    installSqlMessageBox(); // a failed statement shows up as a plain message
}

WindowTestFixture::~WindowTestFixture() = default;

QString WindowTestFixture::unansweredReport() const
{
    QStringList problems;
    if (dialogs.pendingAnswers() > 0)
        problems << QStringLiteral("%1 scripted answer(s) never asked for").arg(dialogs.pendingAnswers());
    if (dialogs.unansweredQuestions() > 0)
        problems << QStringLiteral("%1 question(s) came without a scripted answer").arg(dialogs.unansweredQuestions());
    return problems.join(QStringLiteral("; "));
}

QString WindowTestFixture::AddPrize(const QString &title, int allNum, int perNum, int sort, const QString &picName)
{
    // A null picName stores SQL null. An empty but non-null one stores a quoted empty string. The
    // prize title is the title followed by the fixed suffix.
    const QString sql = QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) values(")
        + sqlQuote(title) + QLatin1Char(',') + QString::number(allNum) + QLatin1Char(',') + QString::number(perNum)
        + QLatin1Char(',') + sqlQuote(title + QStringLiteral("礼品")) + QLatin1Char(',')
        + (picName.isNull() ? QStringLiteral("null") : sqlQuote(picName)) + QLatin1Char(',') + QString::number(sort)
        + QLatin1Char(')');
    if (!ExecuteSql(sql, kDatabaseFile))
        return QString();
    // The new id is read back as the largest id in tb_Prize, so this counts on the inserted row
    // having the highest id.
    return columnValues(QStringLiteral("select max(id) as id from tb_Prize"), QStringLiteral("id"));
}

bool WindowTestFixture::addNames(const QStringList &titles)
{
    return addWinners(titles, QString());
}

bool WindowTestFixture::addWinners(const QStringList &titles, const QString &prizeId)
{
    // An empty prizeId stores null. Any other value goes through requireInteger before it is put
    // into the SQL text.
    const QString prize = prizeId.isEmpty() ? QStringLiteral("null") : requireInteger(prizeId);
    SqlTransaction transaction;
    bool stored = true;
    // Once one insert fails, the && skips every later insert, so nothing more runs inside the
    // transaction.
    for (const QString &title : titles)
        stored = stored
            && ExecuteSql(QStringLiteral("insert into tb_Name(Title, PrizeID) values(") + sqlQuote(title)
                    + QLatin1Char(',') + prize + QLatin1Char(')'),
                kDatabaseFile);
    if (!stored)
        return false; // rolled back
    transaction.Commit();
    return true;
}

bool WindowTestFixture::MakeWinner(const QString &title, const QString &prizeId)
{
    // Every row with this title is updated, so duplicate titles all get the prize.
    return ExecuteSql(QStringLiteral("update tb_Name set PrizeID = ") + requireInteger(prizeId)
            + QStringLiteral(" where Title = ") + sqlQuote(title),
        kDatabaseFile);
}

QStringList WindowTestFixture::StoredTitles()
{
    QStringList titles;
    // Ordered by id, so titles come back in insertion order.
    for (ResultTable table = QueryTable(QStringLiteral("select Title from tb_Name order by id"), kDatabaseFile);
         !table.AtEnd(); table.Next())
        titles << table.FieldText(QStringLiteral("Title"));
    return titles;
}
