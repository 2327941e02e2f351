#pragma once

class QKeyEvent;
class QPushButton;
class QString;
class QWidget;

// The look every setup window shares: its name (for tests and styles), its caption and the
// Tahoma 12-pixel font its controls inherit.
void setUpSetupWindow(QWidget *window, const QString &objectName, const QString &caption);

// Places a window so that its centre (frame included) lies on the centre of another window,
// as the program's dialogs sit over the ceremony screen. Nothing happens without `over`.
void centreOnWindow(QWidget *window, QWidget *over);
// The same, once: the first time the window is shown; later showings keep where the operator
// put it. *placed remembers that it was done.
void centreOnFirstShow(QWidget *window, QWidget *over, bool *placed);

// Enter that no control of the window took presses its default button. True when the key
// was Enter (and is handled), false for any other key.
bool pressDefaultButtonOnEnter(const QKeyEvent *event, QPushButton *defaultButton);
