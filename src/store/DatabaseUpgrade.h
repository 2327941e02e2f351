#pragma once

// Brings a database made by an earlier version of the program up to this one, in place and
// without touching what it holds: tables this version added are created when missing. The
// existing tables and the view keep their columns and meaning, so the earlier program's
// queries still work on an upgraded or new database. Raises ActionError when it cannot.
void UpgradeDatabase();
