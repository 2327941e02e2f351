#pragma once
#include <QString>
#include <QTemporaryDir>

struct sqlite3;

// What the benchmarks share: a fresh lottery database in a temporary application folder,
// a raw keyed connection to measure baselines on, and a quick fill with participants.

// Makes <folder>/Data/Data.dll and makes the folder the program's application folder.
// Gives the database's path, or "" after printing why it failed.
QString createBenchDatabase(const QTemporaryDir &folder);

// A keyed connection of its own to a database file (made when missing), keyed at once.
sqlite3 *openRawDatabase(const QString &path);

// Adds `count` participants titled prefix + a zero-padded number from `first` on, in one
// transaction on a raw connection.
void fillParticipants(const QString &path, const QString &prefix, int first, int count);
