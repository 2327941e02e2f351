#pragma once
#include <functional>

// Runs one user action (a click, a key, a timer tick). An error raised inside it ends the
// action where it happened and is shown by the error report; the program goes on.
// Returns false when the action ended with an error.
bool runUserAction(const std::function<void()> &action);

// Installs the plain message box that shows a failed statement's text.
void installSqlMessageBox();
