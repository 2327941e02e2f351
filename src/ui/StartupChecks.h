#pragma once
#include <QString>

// Checks made before and right after the window system starts, so a machine the program
// cannot work on is told why in words instead of an abort or a late failure.

// Whether a window system can be reached: a platform chosen on the command line or in
// QT_QPA_PLATFORM, or (on X11/Wayland systems) DISPLAY or WAYLAND_DISPLAY set.
bool WindowSystemReachable(int argc, char **argv);
// What the program prints when it is not (Chinese and English).
QString NoDisplayMessage();

// What the program says when the data folder does not take writes: the draw screen still
// opens, but no winner could be recorded.
QString ReadOnlyDatabaseMessage(const QString &path, const QString &reason);
