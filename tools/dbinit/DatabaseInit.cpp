/*
 * Creates a new SQLite database file, keys it, and runs the embedded schema (and, on request,
 * sample prize and name rows) inside one transaction, deleting the file if any step fails.
 * schemaText reads the schema from the Qt resource, sampleStatements builds one text of insert
 * statements, and exec runs each text and reports SQLite's message through error. The key is
 * applied before any statement runs on the connection.
 */
#include "dbinit/DatabaseInit.h"

#include "store/DatabaseConnection.h"
#include "store/SqliteHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>

namespace {

QString schemaText()
{
    QFile file(QStringLiteral(":/schema/schema.sql"));
    // An unreadable resource gives an empty string, which createLotteryDatabase reports as a
    // missing schema.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A couple of hundred participant names, made up from common surnames and given names.
QStringList sampleNames()
{
    const QStringList surnames =
        QString::fromUtf8("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗").split(QLatin1Char(' '));
    const QStringList given = QString::fromUtf8("伟 芳 娜 敏 静 丽 强 磊 军 洋").split(QLatin1Char(' '));
    QStringList names;
    for (const QString &surname : surnames) {
        for (const QString &name : given)
            names << surname + name;
    }
    return names; // 20 x 10 = 200 distinct names
}

struct SamplePrize
{
    const char *title;
    int allNum;
    int perNum;
    const char *article;
    const char *picture;
};

const SamplePrize kSamplePrizes[] = {
    {"一等奖", 1, 1, "笔记本电脑", "一等奖.png"},
    {"二等奖", 3, 3, "平板电脑", "二等奖.jpg"},
    {"三等奖", 10, 5, "蓝牙耳机", "三等奖.png"},
    {"纪念奖", 20, 10, "保温杯", "纪念奖.jpg"},
};

bool exec(sqlite3 *db, const QString &sql, QString *error)
{
    char *message = nullptr;
    // sqlite3_exec runs every semicolon-separated statement in the text, so one call carries the
    // whole schema or all the sample inserts.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

QString sampleStatements()
{
    QString sql;
    int sort = 1;
    for (const SamplePrize &prize : kSamplePrizes) {
        // Sort follows the array order, so the second entry gets Sort 2; the two-argument arg call
        // fills %4 and %5 together.
        sql += QStringLiteral("insert into tb_Prize(Title, AllNum, PerNum, PrizeTitle, PicName, Sort) "
                              "values(%1, %2, %3, %4, %5, %6);\n")
                   .arg(sqlQuote(QString::fromUtf8(prize.title)))
                   .arg(prize.allNum)
                   .arg(prize.perNum)
                   .arg(sqlQuote(QString::fromUtf8(prize.article)), sqlQuote(QString::fromUtf8(prize.picture)))
                   .arg(sort++);
    }
    for (const QString &name : sampleNames())
        sql += QStringLiteral("insert into tb_Name(Title) values(%1);\n").arg(sqlQuote(name));
    return sql;
}

} // namespace

bool createLotteryDatabase(const QString &path, bool withSample, QString *error)
{
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("%1 already exists; it is left as it is").arg(path);
        return false;
    }
    const QString schema = schemaText();
    if (schema.isEmpty()) {
        *error = QStringLiteral("the schema is missing from the program");
        return false;
    }
    sqlite3 *db = nullptr;
    // db can be set even when opening fails, so it is closed in both outcomes.
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, DatabaseConnection::busyTimeoutMs());
    const QByteArray key = DatabaseConnection::DatabaseKey();
    // The key has to be set before the first statement, because every later step reads or writes
    // the file through this connection.
    bool ok = sqlite3_key(db, key.constData(), key.size()) == SQLITE_OK;
    if (!ok)
        *error = QStringLiteral("the database cannot be keyed");
    // The && chain stops at the first failing step, leaving that step's message in error; commit
    // only runs when every earlier step succeeded.
    ok = ok && exec(db, QStringLiteral("begin"), error) && exec(db, schema, error)
        && (!withSample || exec(db, sampleStatements(), error)) && exec(db, QStringLiteral("commit"), error);
    sqlite3_close(db);
    // The file is removed only after sqlite3_close, so the connection no longer holds it open.
    if (!ok)
        QFile::remove(path); // nothing half-made stays behind
    return ok;
}
