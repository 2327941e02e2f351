#pragma once
#include <QString>

// Checks made before and right after the window system starts, so a machine the program
// cannot work on is told why in words instead of an abort or a late failure.

// Whether a window system can be reached: a platform chosen on the command line or in
// QT_QPA_PLATFORM, or (on X11/Wayland systems) DISPLAY or WAYLAND_DISPLAY set.
bool windowSystemReachable(int argc, char **argv);
// What the program prints when it is not (Chinese and English).
QString noDisplayMessage();

// What the program says when the data folder does not take writes: the draw screen still
// opens, but no winner could be recorded.
QString readOnlyDatabaseMessage(const QString &path, const QString &reason);

class QCoreApplication;

// A problem that ends the start before any window: printed on standard error and, where
// someone can see a window, shown in a message box. On a headless platform (offscreen,
// minimal) nobody could close the box, so it is only printed.
void reportStartupProblem(const QString &message);

// Loads Qt's own Chinese texts (standard buttons Yes/No/OK, the file dialogs) for the
// locale zh_CN from Qt's translations folder. False when they are not installed: the
// standard dialogs then stay in English, and the program goes on.
bool installQtChineseTranslations(QCoreApplication &app);
