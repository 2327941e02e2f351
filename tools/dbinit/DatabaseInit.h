#pragma once
#include <QString>

// Creates a new lottery database at path, keyed with the database key, holding the tables,
// indexes and view of the schema; with withSample, also a small sample event (a few prizes
// with pictures and a couple of hundred participants). Never touches an existing file.
// Returns false with a reason in *error.
bool createLotteryDatabase(const QString &path, bool withSample, QString *error);
