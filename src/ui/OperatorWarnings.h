#pragma once
#include <QString>
#include <functional>

// Warnings the hall must not see (a cue that cannot play, a record that could not be written,
// the database file held by another program). While the operator's console is open they go
// to it; otherwise they are shown as error messages, as always.
namespace OperatorWarnings {

// The console installs its list while it is open and removes it (nullptr) when it closes.
void setSink(std::function<void(const QString &)> sink);
bool hasSink();
void Show(const QString &text);

} // namespace OperatorWarnings
