#pragma once
#include "draw/DrawSession.h"

// The draw's questions and messages as the program's dialogs (see Dialogs).
OperatorPrompts dialogPrompts();
