#include "DialogPrompts.h"

#include "Dialogs.h"

OperatorPrompts DialogPrompts()
{
    return {Dialogs::AskConfirm, Dialogs::ShowError, Dialogs::ShowDone, Dialogs::ChooseItems};
}
