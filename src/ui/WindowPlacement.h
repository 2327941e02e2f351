#pragma once

class QWidget;

// Places a window so that its centre (frame included) lies on the centre of another window,
// as the program's dialogs sit over the ceremony screen. Nothing happens without `over`.
void CentreOnWindow(QWidget *window, QWidget *over);
