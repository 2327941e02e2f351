#include "DialogPrompts.h"

#include "Dialogs.h"

OperatorPrompts dialogPrompts()
{
    return {Dialogs::AskConfirm, Dialogs::ShowError, Dialogs::ShowDone, Dialogs::ChooseItems};
}
