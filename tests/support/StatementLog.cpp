#include "StatementLog.h"

#include "store/ActionError.h"
#include "store/AppFolder.h"
#include "store/DatabaseConnection.h"

#include <sqlite3.h>

StatementLog::StatementLog(const QString &databaseFile)
    : path(GetAppFile(databaseFile))
{
    db = DatabaseConnection::Acquire(path);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementLog::record, this);
}

StatementLog::~StatementLog()
{
    // Stop tracing only on the connection this log started on: after an error the store may
    // have dropped it and opened another.
    try {
        if (DatabaseConnection::Acquire(path) == db)
            sqlite3_trace_v2(db, 0, nullptr, nullptr);
    } catch (const ActionError &) { }
}

int StatementLog::record(unsigned, void *log, void *, void *text)
{
    const char *sql = static_cast<const char *>(text);
    const QByteArray statement(sql ? sql : "");
    // The store's own savepoints are not statements of the program's design.
    if (statement.startsWith("savepoint ") || statement.startsWith("release ") || statement.startsWith("rollback to "))
        return 0;
    if (sql && !statement.startsWith("--")) // "--" marks a trigger's inner statement
        static_cast<StatementLog *>(log)->texts << QString::fromUtf8(sql);
    return 0;
}
