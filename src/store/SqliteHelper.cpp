/*
 * Runs SQL against the program's database files. Each call takes a kept connection for a file path
 * from DatabaseConnection, wraps the statement in a Statement object that always finalizes it,
 * binds any values, and steps it into a ResultTable, a list of texts, or per-row views. Errors are
 * thrown as ActionError. Statement failures from executeOn are rethrown as StatementError, which
 * changeMade passes to the handler registered with setSqlMessageHandler and turns into a false
 * result. Error codes that may leave a connection broken discard it, and SqlTransaction and the
 * savepoint used by sort moves keep groups of writes together.
 */
#include "store/SqliteHelper.h"

#include "store/ActionError.h"
#include "store/AppFolder.h"
#include "store/DatabaseConnection.h"

#include <QElapsedTimer>
#include <QLocale>
#include <sqlite3.h>

#include <memory>

namespace {

std::function<void(const QString &)> &sqlMessageHandler()
{
    // A function-local static is built on first use, so setSqlMessageHandler works whatever the
    // order of static initialisation. It stays empty until a handler is set, and changeMade checks
    // for that before calling it.
    static std::function<void(const QString &)> handler;
    return handler;
}

// Errors after which a kept connection may be unusable: open it afresh next time.
bool leavesConnectionUnusable(int code)
{
    switch (code) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM: return true;
    default: return false;
    }
}

[[noreturn]] void raise(const QString &path, sqlite3 *db, const QString &lead, const QString &sql)
{
    // The message and the error code are read from db before Discard is asked to drop the
    // connection for path.
    const QString message = composeSqliteError(db, lead, sql);
    if (leavesConnectionUnusable(sqlite3_errcode(db)))
        DatabaseConnection::Discard(path);
    throw ActionError(message);
}

// Owns a prepared statement; finalizes it in every case.
class Statement
{
public:
    Statement(const QString &filePath, sqlite3 *connection, const QString &statementText)
        : path(filePath)
        , db(connection)
        , sql(statementText)
    {
        // UTF-16 text is passed with its length in bytes, which is two per code unit: a
        // 10-character statement is passed as 20 bytes.
        const char16_t *text = reinterpret_cast<const char16_t *>(sql.utf16());
        // The whole text, NUL characters included: the engine reports one rather than
        // silently running the statement cut short before it.
        if (sqlite3_prepare16_v2(db, text, int(sql.size() * 2), &stmt, nullptr) != SQLITE_OK) {
            stmt = nullptr;
            raise(path, db, QStringLiteral("Error executing SQL"), sql);
        }
        // The engine reports success with no statement when the text holds only whitespace or
        // comments. That case is raised here, so later steps never get a null handle.
        if (!stmt)
            raise(path, db, QStringLiteral("Could not prepare SQL statement"), sql);
    }
    // Finalizing a null statement does nothing, so this is safe after a failed prepare has set
    // stmt to null.
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Steps once; true for a row, false when done. Other results raise.
    bool stepQuery()
    {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // A busy result goes straight to ActionError and not through raise, so a locked database
        // never discards the connection.
        if (isBusyCode(rc)) // only after the connection's busy wait ran out
            throw ActionError(busyExplanation() + QStringLiteral("\r\rCould not prepare SQL statement"));
        // raise never returns, so the function needs no return value after it.
        raise(path, db, QStringLiteral("Could not retrieve data"), sql);
    }

    void execute()
    {
        // Writes expect SQLITE_DONE. A statement that returns a row counts as a failure here too.
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            // The message and the code are read before sqlite3_reset, so the error that is
            // reported is the one from the failed step.
            const QString message = composeSqliteError(db, QStringLiteral("Error executing SQL statement"), sql);
            const bool unusable = leavesConnectionUnusable(sqlite3_errcode(db));
            sqlite3_reset(stmt);
            if (unusable)
                DatabaseConnection::Discard(path);
            throw ActionError(message);
        }
    }

    sqlite3_stmt *handle() const { return stmt; }

    // Binds the values to the placeholders in order; a value of another type raises.
    void bind(const SqlValues &values)
    {
        // Placeholders count from 1, so value i goes to placeholder i + 1. Placeholders with no
        // value stay NULL, which is the engine's default.
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values.at(i);
            int rc = SQLITE_OK;
            if (value.isNull()) {
                rc = sqlite3_bind_null(stmt, i + 1);
            } else if (value.typeId() == QMetaType::QString) {
                const QString text = value.toString();
                // SQLITE_TRANSIENT makes the engine copy the text, because the local QString is
                // freed at the end of this iteration.
                rc = sqlite3_bind_text16(stmt, i + 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
                // Int and LongLong are both bound as 64-bit integers. Any other type, such as
                // double or bool, is rejected below.
                rc = sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
            } else {
                throw ActionError(QStringLiteral("Unsupported value type for SQL statement: %1")
                                      .arg(QString::fromLatin1(value.typeName())));
            }
            if (rc != SQLITE_OK)
                raise(path, db, QStringLiteral("Error executing SQL"), sql);
        }
    }

private:
    QString path;
    sqlite3 *db;
    QString sql;
    sqlite3_stmt *stmt = nullptr;
};

// A result column's name without a table prefix. The engine reports a column taken through
// a view or subquery by its text as written ("v.Title"); results name it "Title", as they
// do for a column of a table.
QString bareColumnName(const QString &reported)
{
    // Example: "v.Title" splits into "v" and "Title", every part passes the checks, and "Title" is
    // returned. "1.5" keeps its text because a part starts with a digit, and "a..b" keeps its text
    // because a part is empty.
    const QStringList parts = reported.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return reported;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.front().isDigit())
            return reported;
        for (const QChar c : part) {
            const bool identifier = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                || c == QLatin1Char('_');
            if (!identifier)
                return reported; // an expression such as max(v.Sort) keeps its text
        }
    }
    return parts.last();
}

QString columnText16(sqlite3_stmt *stmt, int column)
{
    const void *text = sqlite3_column_text16(stmt, column);
    // The byte count is halved to give UTF-16 code units. It is read after the text call, as the
    // engine's documented order requires.
    const int bytes = sqlite3_column_bytes16(stmt, column);
    return QString::fromUtf16(static_cast<const char16_t *>(text), bytes / 2);
}

// The names and value kinds of a stepped statement's columns, as results report them: the
// declared type decides, or for an expression the type of the first row's value.
void describeColumns(sqlite3_stmt *stmt, QStringList *names, std::vector<ResultTable::Kind> *kinds)
{
    // This runs on the first stepped row only, so an expression column's kind comes from that row.
    // For example, max(x) returning 7 becomes Integer for every later row.
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
        *names << bareColumnName(QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_name16(stmt, c))));
        const void *declared = sqlite3_column_decltype16(stmt, c);
        if (declared) {
            kinds->push_back(
                ResultTable::kindOfDeclaredType(QString::fromUtf16(static_cast<const char16_t *>(declared))));
            continue;
        }
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER: kinds->push_back(ResultTable::Kind::Integer); break;
        case SQLITE_FLOAT: kinds->push_back(ResultTable::Kind::Real); break;
        case SQLITE_BLOB: kinds->push_back(ResultTable::Kind::Blob); break;
        case SQLITE_NULL: kinds->push_back(ResultTable::Kind::Null); break;
        default: kinds->push_back(ResultTable::Kind::Text); break;
        }
    }
}

// An empty result never calls setColumns, so the table then has no column names. The statement's
// finalizer runs on return and on any throw.
ResultTable runQuery(const QString &path, const QString &sql, const SqlValues &values = {})
{
    sqlite3 *db = DatabaseConnection::Acquire(path);
    Statement statement(path, db, sql);
    statement.bind(values);
    sqlite3_stmt *stmt = statement.handle();
    ResultTable table;
    std::vector<ResultTable::Kind> kinds;
    while (statement.stepQuery()) {
        const int columns = sqlite3_column_count(stmt);
        // Kinds are fixed at the first row. Later rows are read as that kind, so a text value in
        // an Integer column passes through the engine's integer conversion.
        if (kinds.empty()) {
            QStringList names;
            describeColumns(stmt, &names, &kinds);
            table.setColumns(names, kinds);
        }
        std::vector<QVariant> row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            // A NULL value is always stored as an invalid QVariant, whatever the column's kind.
            // Null and Text kinds both fall through to the text read.
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                row.emplace_back();
                continue;
            }
            switch (kinds[size_t(c)]) {
            case ResultTable::Kind::Integer: row.emplace_back(qint64(sqlite3_column_int64(stmt, c))); break;
            case ResultTable::Kind::Real: row.emplace_back(sqlite3_column_double(stmt, c)); break;
            case ResultTable::Kind::Blob:
                row.emplace_back(
                    QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c)));
                break;
            default: row.emplace_back(columnText16(stmt, c)); break;
            }
        }
        table.appendRow(std::move(row));
    }
    return table;
}

void executeOn(const QString &path, const QString &sql, const SqlValues &values)
{
    // Acquire sits outside the try, so a failure to open stays an ActionError. It therefore
    // escapes changeMade instead of being reported as a failed statement.
    sqlite3 *db = DatabaseConnection::Acquire(path); // a failed open is no failed statement
    try {
        Statement statement(path, db, sql);
        statement.bind(values);
        statement.execute();
    } catch (const ActionError &error) {
        throw StatementError(error.message());
    }
}

} // namespace

QString sqlText(const QStringList &lines)
{
    // Every line, including the last, ends with CR LF: {"a","b"} gives "a\r\nb\r\n".
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    return text;
}

namespace {
// The engine's tokenizer ends a statement's text at a NUL character, so a NUL inside a title
// is spelled as char(0) between two literals: 'a'||char(0)||'b'.
const QString kNulJoint = QStringLiteral("||char(0)||");
} // namespace

QString sqlQuote(const QString &text)
{
    // Example: it's becomes 'it''s', and a, NUL, b becomes 'a'||char(0)||'b'. An empty text gives
    // ''.
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('\'');
    for (const QChar c : text) {
        if (c == QLatin1Char('\''))
            quoted += QLatin1String("''");
        else if (c.unicode() == 0)
            quoted += QLatin1Char('\'') + kNulJoint + QLatin1Char('\'');
        else
            quoted += c;
    }
    quoted += QLatin1Char('\'');
    return quoted;
}

bool sqlUnquote(const QString &quoted, QString *text)
{
    QString plain;
    qsizetype i = 0;
    for (;;) {
        if (i >= quoted.size() || quoted.at(i) != QLatin1Char('\''))
            return false;
        for (++i;; ++i) {
            if (i >= quoted.size())
                return false; // the literal never ends
            if (quoted.at(i) == QLatin1Char('\'')) {
                // A doubled quote inside a literal stands for one quote. A single quote ends the
                // literal.
                if (i + 1 < quoted.size() && quoted.at(i + 1) == QLatin1Char('\'')) {
                    plain += QLatin1Char('\'');
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            plain += quoted.at(i);
        }
        if (i == quoted.size())
            break;
        if (QStringView(quoted).mid(i, kNulJoint.size()) != kNulJoint)
            return false;
        plain += QChar(0);
        i += kNulJoint.size();
    }
    if (text)
        *text = plain;
    return true;
}

QString asciiLower(const QString &text)
{
    // Only A to Z are folded, so "ÄB" becomes "Äb". This matches the engine's built-in lower(),
    // which FieldValueExists applies to the column.
    QString folded = text;
    for (QChar &c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

QString requireInteger(const QString &text)
{
    // Rewrites the text in canonical form, so "007" becomes "7". Text that is not an integer
    // throws through idFromText.
    return QString::number(idFromText(text));
}

qint64 idFromText(const QString &text)
{
    bool ok = false;
    // Overflow past 64 bits also leaves ok false, so it throws like any other text that is not an
    // integer.
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        throw ActionError(notAnIntegerMessage(text));
    return number;
}

void setSqlMessageHandler(std::function<void(const QString &)> handler)
{
    sqlMessageHandler() = std::move(handler);
}

QString DatabasePath()
{
    return GetAppFile(kDatabaseFile);
}

ResultTable QueryTable(const QString &sql, const QString &databaseFile)
{
    return runQuery(GetAppFile(databaseFile), sql);
}

bool ExecuteSql(const QString &sql, const QString &databaseFile)
{
    // Returns false when the statement fails, after the handler has shown the message. A failure
    // to open the database is not caught here.
    return changeMade([&] { executeOn(GetAppFile(databaseFile), sql, {}); });
}

ResultTable queryBound(const QString &sql, const SqlValues &values)
{
    // Unlike QueryTable, this always uses the main database file and binds values to placeholders.
    return runQuery(DatabasePath(), sql, values);
}

void executeBound(const QString &sql, const SqlValues &values)
{
    // Failures are thrown as StatementError, with nothing reported; wrap the call in changeMade to
    // have them reported and turned into false.
    executeOn(DatabasePath(), sql, values);
}

bool changeMade(const std::function<void()> &change)
{
    try {
        change();
        return true;
    } catch (const StatementError &error) {
        // StatementError is reported only if a handler is set. ChangeCalledOff returns false
        // silently. Any other exception passes through to the caller.
        if (sqlMessageHandler())
            sqlMessageHandler()(error.message());
    } catch (const ChangeCalledOff &) {
        // The operator chose it: nothing more to say.
    }
    return false;
}

// A whole number in decimal, as QString::number writes it, into a buffer of the caller's.
QStringView decimalText(qint64 number, char16_t (&buffer)[24])
{
    char16_t *end = buffer + 24;
    char16_t *first = end;
    // Negating in unsigned arithmetic also handles the smallest qint64, whose magnitude does not
    // fit in a signed value. The 19 or 20 digits and a sign fit in the 24 units.
    quint64 magnitude = number < 0 ? 0 - quint64(number) : quint64(number);
    do {
        *--first = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        *--first = u'-';
    return QStringView(first, end - first);
}

void queryRowTexts(
    const QString &sql, const QStringList &columns, const std::function<void(const QStringView *fields)> &onRow)
{
    const QString path = DatabasePath();
    sqlite3 *db = DatabaseConnection::Acquire(path);
    Statement statement(path, db, sql);
    sqlite3_stmt *stmt = statement.handle();
    const size_t count = size_t(columns.size());
    std::vector<int> indexes;
    std::vector<ResultTable::Kind> kinds;
    // Each view points into the engine's row, into digits, or into held. It is valid only during
    // the onRow call, because the next step frees the engine's text, so onRow must copy anything
    // it keeps.
    std::vector<QStringView> fields(count);
    std::vector<QString> held(count); // texts made here rather than read in place
    std::unique_ptr<char16_t[][24]> digits(new char16_t[count][24]);
    static const QString zero = QStringLiteral("0");
    while (statement.stepQuery()) {
        // Named columns are looked up only once a row exists. A query that returns no rows
        // therefore never checks the names and never calls onRow.
        if (indexes.empty() && count > 0) {
            // Named and typed as QueryTable names and types them.
            ResultTable described;
            QStringList names;
            std::vector<ResultTable::Kind> columnKinds;
            describeColumns(stmt, &names, &columnKinds);
            described.setColumns(names, columnKinds);
            for (const QString &name : columns) {
                const int index = described.ColumnIndex(name);
                if (index < 0)
                    throw ActionError(QStringLiteral("Field not found in dataset: %1").arg(name));
                indexes.push_back(index);
                kinds.push_back(columnKinds[size_t(index)]);
            }
        }
        for (size_t f = 0; f < count; ++f) {
            const int c = indexes[f];
            const ResultTable::Kind kind = kinds[f];
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                // NULL reads as "" in a text column and "0" in a numeric one.
                fields[f] = kind == ResultTable::Kind::Integer || kind == ResultTable::Kind::Real ? QStringView(zero)
                                                                                                  : QStringView();
                continue;
            }
            switch (kind) {
            case ResultTable::Kind::Integer: fields[f] = decimalText(sqlite3_column_int64(stmt, c), digits[f]); break;
            case ResultTable::Kind::Real:
                // Shortest round-trip form: 0.1 is written as "0.1", not with 17 digits.
                held[f] = QString::number(sqlite3_column_double(stmt, c), 'g', QLocale::FloatingPointShortest);
                fields[f] = held[f];
                break;
            case ResultTable::Kind::Blob:
                // Blob bytes are read as UTF-8 text.
                held[f] = QString::fromUtf8(
                    QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c)));
                fields[f] = held[f];
                break;
            case ResultTable::Kind::Null: fields[f] = QStringView(); break;
            case ResultTable::Kind::Text: {
                const void *text = sqlite3_column_text16(stmt, c);
                fields[f] = QStringView(static_cast<const char16_t *>(text), sqlite3_column_bytes16(stmt, c) / 2);
                break;
            }
            }
        }
        onRow(fields.data());
    }
}

QStringList queryTextColumn(const QString &sql, const std::function<void()> &onProgress, const SqlValues &bound)
{
    const QString path = DatabasePath();
    sqlite3 *db = DatabaseConnection::Acquire(path);
    Statement statement(path, db, sql);
    statement.bind(bound);
    sqlite3_stmt *stmt = statement.handle();
    QStringList values;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    int rows = 0;
    while (statement.stepQuery()) {
        values.append(columnText16(stmt, 0));
        // Masking with 0x3ff checks the timer only every 1024 rows. It calls onProgress when at
        // least 30 ms have passed since the last call.
        if (onProgress && (++rows & 0x3ff) == 0 && sinceProgress.elapsed() >= 30) {
            onProgress();
            sinceProgress.restart();
        }
    }
    return values;
}

bool FieldValueExists(const QString &table, const QString &field, const QString &value, bool ignoreCase)
{
    // table and field are inserted into the SQL as written. Only the value is quoted.
    QStringList lines{QStringLiteral(" select ") + field, QStringLiteral(" from ") + table};
    if (ignoreCase)
        lines << QStringLiteral(" where Lower(") + field + QStringLiteral(") = ") + sqlQuote(asciiLower(value));
    else
        lines << QStringLiteral(" where ") + field + QStringLiteral(" = ") + sqlQuote(value);
    return queryBound(sqlText(lines)).Count() > 0;
}

int MaxFieldValue(const QString &table, const QString &field, const QString &databaseFile)
{
    const ResultTable result =
        QueryTable(QStringLiteral("select max(") + field + QStringLiteral(")  from ") + table, databaseFile);
    if (result.Count() > 0) {
        const auto kind = result.columnKind(0);
        if (kind == ResultTable::Kind::Text || kind == ResultTable::Kind::Blob)
            throw ActionError(QStringLiteral("Not an integer or numeric field"));
    }
    const qint64 largest = result.AtEnd() ? 0 : result.FieldInteger(0);
    // Only the low 32 bits are kept: 4294967297 gives 1.
    return qint32(quint32(quint64(largest)));
}

namespace {
// The two updates of a move trade two rows' places: both or neither, or two rows would end
// up with the same place. A savepoint works inside a caller's transaction and outside one.
void runBothOrNeither(const QString &first, const QString &second)
{
    sqlite3 *db = DatabaseConnection::Acquire(DatabasePath());
    // Outside a transaction the savepoint starts one and release commits it. Inside a caller's
    // transaction, release only merges the changes into that transaction.
    if (sqlite3_exec(db, "savepoint move_sort", nullptr, nullptr, nullptr) != SQLITE_OK)
        raise(
            DatabasePath(), db, QStringLiteral("Error executing SQL statement"), QStringLiteral("savepoint move_sort"));
    try {
        executeBound(first);
        executeBound(second);
    } catch (...) {
        // rollback to undoes the updates but leaves the savepoint open, so release must follow to
        // remove it.
        sqlite3_exec(db, "rollback to move_sort", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "release move_sort", nullptr, nullptr, nullptr);
        throw;
    }
    sqlite3_exec(db, "release move_sort", nullptr, nullptr, nullptr);
}
} // namespace

void moveSortPlace(const QString &table, const QString &field, qint64 id, qint64 sortValue, SortStep step)
{
    // Up stops at place 1 and Down stops at the largest place. Both compare the place the caller
    // passed, not one read from the row.
    if (step == SortStep::Up ? sortValue <= 1 : MaxFieldValue(table, field, kDatabaseFile) == int(sortValue))
        return;
    // Trades places with the row whose value is one less ("-") or one more ("+").
    const QString v = QString::number(sortValue);
    const QString neighbour = v + (step == SortStep::Up ? QLatin1Char('-') : QLatin1Char('+')) + QLatin1Char('1');
    // Example: moving row 9 up from place 3. The first update moves the row at place 3-1 to place
    // 3, then the second sets row 9 to 3-1, which is 2. If only the first ran, two rows would
    // share place 3.
    runBothOrNeither(
        sqlText({QStringLiteral(" update ") + table, QStringLiteral(" set    ") + field + QLatin1Char('=') + v,
            QStringLiteral(" where  ") + field + QLatin1Char('=') + neighbour}),
        sqlText({QStringLiteral(" update ") + table, QStringLiteral(" set    ") + field + QLatin1Char('=') + neighbour,
            QStringLiteral(" where id =") + QString::number(id)}));
}

bool MoveSortUp(const QString &table, const QString &field, const QString &id, const QString &sortValue)
{
    // Both texts are converted before changeMade, so a text that is not an integer throws
    // ActionError to the caller instead of returning false.
    const qint64 v = idFromText(sortValue);
    const qint64 rowId = idFromText(id);
    return changeMade([&] { moveSortPlace(table, field, rowId, v, SortStep::Up); });
}

bool MoveSortDown(const QString &table, const QString &field, const QString &id, const QString &sortValue)
{
    const qint64 v = idFromText(sortValue);
    const qint64 rowId = idFromText(id);
    return changeMade([&] { moveSortPlace(table, field, rowId, v, SortStep::Down); });
}

bool databaseWritable(QString *reason)
{
    sqlite3 *db = DatabaseConnection::Acquire(DatabasePath());
    // Rewriting the schema's user version changes the first page, which opens the rollback
    // journal beside the file: both the file and its folder must take writes.
    const int version = int(queryBound(QStringLiteral("pragma user_version")).FieldInteger(0));
    // Setting user_version to its current value writes page 1 without changing the data. begin
    // immediate also takes the write lock, so a locked database fails here as well.
    const QByteArray trial = "begin immediate; pragma user_version = " + QByteArray::number(version) + "; rollback;";
    if (sqlite3_exec(db, trial.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    if (reason)
        *reason = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(db)));
    // A failure partway through can leave the transaction open. The rollback returns the
    // connection to autocommit for later callers.
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    return false;
}

bool databaseReadable(QString *reason)
{
    try {
        // Counting sqlite_master makes the engine read the schema, which fails for a damaged file,
        // a file that is not a database, or one opened with the wrong key. Any ActionError on the
        // way becomes false.
        queryBound(QStringLiteral("select count(*) from sqlite_master"));
        return true;
    } catch (const ActionError &error) {
        if (reason)
            *reason = error.message();
        return false;
    }
}

QString unreadableDatabaseMessage(const QString &path, const QString &reason)
{
    // Message (in Chinese) for a file that cannot be read: it names the path, gives possible
    // causes, including a key set in an environment variable, and appends the engine's reason.
    return QStringLiteral("无法读取数据库文件：%1\n\n它可能已损坏、不是本程序的数据库，或者是用另一个密钥"
                          "（环境变量 LUCKYDRAW_DB_KEY）创建的。请放回完好的 Data.dll，或设置创建它时的密钥后重新启动。"
                          "\n\n详细信息：%2")
        .arg(path, reason);
}

QString missingDatabaseMessage(const QString &path)
{
    // Message (in Chinese) for a missing file: it says no empty database will be created and gives
    // the command of the bundled tool, with the path quoted.
    return QStringLiteral("找不到数据库文件：%1\n\n程序不会自动新建空的数据库。请把原来的 Data.dll 放回该位置，"
                          "或用随程序提供的工具新建一个：\nluckydraw-makedb --sample \"%1\"")
        .arg(path);
}

QString notProgramDatabaseMessage(const QString &path, const QStringList &missing)
{
    // Message (in Chinese) for a file that lacks the program's tables: it lists the missing
    // tables, says the file was not changed, and gives the same tool command.
    return QStringLiteral("数据库文件不是本程序的数据库：%1\n\n其中缺少本程序的数据表（%2），它可能是空文件、"
                          "没有写完的文件或其他程序的数据库。程序没有改动这个文件。请放回完好的 Data.dll，"
                          "或先把这个文件移走，再用随程序提供的工具新建一个：\nluckydraw-makedb --sample \"%1\"")
        .arg(path, missing.join(QStringLiteral("、")));
}

DatabaseConnection::DataStamp storedDataStamp()
{
    return DatabaseConnection::Stamp(DatabasePath());
}

void closeDatabases()
{
    DatabaseConnection::closeAll();
}

SqlTransaction::SqlTransaction()
    : path(DatabasePath())
{
    sqlite3 *db = DatabaseConnection::Acquire(path);
    // begin immediate takes the write lock at once, with retries while the database is busy. open
    // is set only after success, so a constructor that throws leaves nothing to roll back.
    if (DatabaseConnection::execWithBusyRetry(db, "begin immediate") != SQLITE_OK)
        raise(path, db, QStringLiteral("Error executing SQL statement"), QStringLiteral("begin immediate"));
    open = true;
}

SqlTransaction::~SqlTransaction()
{
    // After Commit, or Commit's failure, open is false, so nothing is rolled back twice.
    if (!open)
        return;
    try {
        // Acquire may open a fresh connection or throw if the old one was discarded. A fresh
        // connection is already in autocommit, so no rollback runs on it.
        sqlite3 *db = DatabaseConnection::Acquire(path);
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    } catch (const ActionError &) {
        // The connection is gone, and with it the open transaction.
    }
}

void SqlTransaction::Commit()
{
    sqlite3 *db = DatabaseConnection::Acquire(path);
    if (DatabaseConnection::execWithBusyRetry(db, "commit") != SQLITE_OK) {
        const QString message =
            composeSqliteError(db, QStringLiteral("Error executing SQL statement"), QStringLiteral("commit"));
        // A failed commit, such as a busy one, can leave the transaction open. It is rolled back
        // here, and open is cleared so the destructor does nothing more.
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        open = false;
        throw ActionError(message);
    }
    open = false;
}
