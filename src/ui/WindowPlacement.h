#pragma once

class QString;
class QWidget;

// The look every setup window shares: its name (for tests and styles), its caption and the
// Tahoma 12-pixel font its controls inherit.
void SetUpSetupWindow(QWidget *window, const QString &objectName, const QString &caption);

// Places a window so that its centre (frame included) lies on the centre of another window,
// as the program's dialogs sit over the ceremony screen. Nothing happens without `over`.
void CentreOnWindow(QWidget *window, QWidget *over);
