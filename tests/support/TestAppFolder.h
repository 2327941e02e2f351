#pragma once
#include <QString>
#include <QTemporaryDir>

// A temporary application folder with a fresh, empty lottery database in Data/ (created once
// per test run, then copied), made the program's application folder while it lives.
class TestAppFolder
{
public:
    TestAppFolder();
    ~TestAppFolder();

    bool isValid() const { return valid; }
    QString path() const; // with a trailing '/'
    QString file(const QString &relative) const; // path() + relative
    QString databasePath() const { return file(QStringLiteral("Data/Data.dll")); }

    // Writes a small file (creating folders), e.g. a picture or a settings file.
    bool writeFile(const QString &relative, const QByteArray &bytes) const;

private:
    QTemporaryDir dir;
    bool valid = false;
};

// One column of every row of a query, joined with commas ("1,2,3"): a compact way for tests
// to compare what the database holds.
QString columnValues(const QString &sql, const QString &columnName);
