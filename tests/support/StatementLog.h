#pragma once
#include <QString>
#include <QStringList>

struct sqlite3;

// Records the text of every statement the program runs on a database file while it lives,
// exactly as sent (line breaks included), so tests can compare statement texts line by line.
class StatementLog
{
public:
    explicit StatementLog(const QString &databaseFile = QStringLiteral("Data\\Data.dll"));
    ~StatementLog();
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    const QStringList &statements() const { return texts; }
    void clear() { texts.clear(); }

private:
    static int record(unsigned kind, void *log, void *statement, void *text);

    QString path;
    sqlite3 *db = nullptr;
    QStringList texts;
};
