/*
 * Gives each test its own temporary application folder holding a copy of one database made per
 * test run. templateDatabase creates that database once in a static temporary directory and
 * returns its path. If creation failed it returns an empty string and tries again on the next
 * call. The constructor copies the database into Data/ and makes the folder the application
 * folder. The destructor closes the databases, restores the default busy timeout and unsets the
 * folder. columnValues queries whichever folder is current.
 */
#include "TestAppFolder.h"

#include "dbinit/DatabaseInit.h"
#include "store/AppFolder.h"
#include "store/DatabaseConnection.h"
#include "store/SqliteHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Keying a new database costs tens of milliseconds: make the empty one once and copy it.
QString templateDatabase()
{
    // Static, so the template outlives every TestAppFolder and is removed only when the process
    // ends.
    static QTemporaryDir holder;
    static QString path;
    if (path.isEmpty() && holder.isValid()) {
        QString error;
        const QString candidate = holder.filePath(QStringLiteral("Data.dll"));
        if (createLotteryDatabase(candidate, false, &error))
            path = candidate;
        else
            qWarning("cannot create the test database: %s", qPrintable(error));
    }
    return path;
}
} // namespace

TestAppFolder::TestAppFolder()
{
    const QString source = templateDatabase();
    // valid is false when the temporary folder, the template, the Data folder or the copy is
    // missing. The steps after this still run.
    valid = dir.isValid() && !source.isEmpty() && QDir(dir.path()).mkpath(QStringLiteral("Data"))
        && QFile::copy(source, databasePath());
    // The copy is made readable and writable by its owner, whatever permissions it came with.
    QFile(databasePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Installed even when valid is false, so a test has to check isValid() itself.
    setAppFolder(dir.path());
}

TestAppFolder::~TestAppFolder()
{
    // Runs before dir's own destructor, so the databases are closed before the folder and its
    // files are removed.
    closeDatabases();
    // A test that shortened the wait for a busy file leaves the program's default behind.
    DatabaseConnection::setBusyTimeoutMs(DatabaseConnection::kDefaultBusyTimeoutMs);
    setAppFolder(QString());
}

QString TestAppFolder::path() const
{
    return dir.path() + QLatin1Char('/');
}

QString TestAppFolder::file(const QString &relative) const
{
    return path() + relative;
}

bool TestAppFolder::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString target = file(relative);
    // The result is not checked: a folder that cannot be made shows up as open() failing.
    QDir().mkpath(QFileInfo(target).path());
    QFile out(target);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

QString columnValues(const QString &sql, const QString &columnName)
{
    QStringList values;
    // Values follow the query's row order, and a query with no rows gives "".
    for (ResultTable table = QueryTable(sql, kDatabaseFile); !table.AtEnd(); table.Next())
        values << table.FieldText(columnName);
    return values.join(QLatin1Char(','));
}
