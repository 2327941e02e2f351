#pragma once
#include <QIcon>

// The program's own icons, compiled in: the 20 x 20 button icons that every window takes by
// position, and the 28 x 28 icons of the ceremony screen's popup menu.
QIcon ButtonIcon(int position);
QIcon MenuIcon(int position);
