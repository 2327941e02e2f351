#pragma once

// Brings a database made by an earlier version of the program up to this one, in place and
// without touching what it holds: tables this version added are created when missing. The
// existing tables and the view keep their columns and meaning, so the earlier program's
// queries still work on an upgraded or new database. Raises ActionError when it cannot.
void upgradeDatabase();

#include <QStringList>

// The tables and the view that every database of the program has had since the first
// version, of which the file lacks these (all of them for an empty file or another
// program's database). Nothing is written. Raises ActionError when the file cannot be read.
QStringList missingProgramObjects();
