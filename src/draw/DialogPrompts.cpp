/*
 * Fills the draw's four operator prompts with the program's dialog functions.
 */
#include "draw/DialogPrompts.h"

#include "ui/Dialogs.h"

OperatorPrompts dialogPrompts()
{
    return {Dialogs::AskConfirm, Dialogs::ShowError, Dialogs::ShowDone, Dialogs::ChooseItems};
}
