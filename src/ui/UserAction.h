#pragma once
#include <functional>

// Runs one user action (a click, a key, a timer tick): the one place where a failure inside
// it is shown. An error raised inside ends the action where it happened and is shown once:
// a failed statement (StatementError) in a plain message box, a change the operator called
// off (ChangeCalledOff) not at all, what the user gave that cannot be used (InputError) with
// ShowError, any other error by the error report; a file held by another program goes to the
// operator's console while it is open. The program goes on.
// Returns false when the action ended with an error.
bool runUserAction(const std::function<void()> &action);

// Installs the plain message box that shows a failed statement's text where a window goes
// on after it (changeMade, ExecuteSql): the same box runUserAction shows.
void installSqlMessageBox();
