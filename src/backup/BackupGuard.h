#pragma once
#include <QString>

// Keeps a backup of the database before every change that deletes or clears, and once at
// start: installed once, it answers the store's question before such a change. When the copy
// fails (a full disk, a folder that takes no writes) the operator reads why, in Chinese, and
// chooses whether the change goes on without a backup.
void installBackupBeforeClearing();

// The start's backup. A failure is shown once; the program goes on.
void keepStartBackup();

// A backup before `action`; true when there is one, or when the operator chose to go on
// without it after the failure was shown.
bool keepBackupOrAsk(const QString &action);
