#pragma once
#include <QIcon>

// The program's own icons, compiled in: the 20 x 20 button icons that every window takes by
// position, and the 28 x 28 icons of the ceremony screen's popup menu.
QIcon buttonIcon(int position);

// The positions of the button icons, named by what they show.
namespace ButtonIconAt {
constexpr int Reload = 0; // circular arrow: "全部名单", "刷新"
constexpr int Add = 1; // green plus
constexpr int Delete = 2; // red cross: delete, cancel, close
constexpr int Edit = 3; // pencil
constexpr int Clear = 4; // eraser: the clearings
constexpr int Generate = 5; // number grid: the number generator
constexpr int Import = 6; // arrow into a tray
constexpr int Export = 7; // arrow out of a tray
constexpr int Search = 8; // magnifier
constexpr int MoveUp = 9;
constexpr int MoveDown = 10;
constexpr int Save = 11; // floppy disk
constexpr int Winners = 12; // star
} // namespace ButtonIconAt
QIcon menuIcon(int position);
