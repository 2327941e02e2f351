/*
 * One process-wide handler, held in a function-local static, decides where Show sends a warning:
 * to the installed sink if one is set, else to an error dialog.
 */
#include "ui/OperatorWarnings.h"

#include "ui/Dialogs.h"

namespace {
std::function<void(const QString &)> &sink()
{
    static std::function<void(const QString &)> installed;
    return installed;
}
} // namespace

namespace OperatorWarnings {

void setSink(std::function<void(const QString &)> handler)
{
    sink() = std::move(handler);
}

bool hasSink()
{
    return bool(sink());
}

void Show(const QString &text)
{
    if (sink())
        sink()(text);
    else
        Dialogs::ShowError(text);
}

} // namespace OperatorWarnings
