#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// What the display settings window decides without a widget: picture sizes and their limit,
// the size entries and the texts it shows.

// A background picture above this many KB is refused: the ceremony screen keeps it in memory
// for the whole run.
constexpr qint64 kBackgroundPictureLimitKb = 200;
inline const QString kPictureTooLargeMessage = QStringLiteral("背景图片不能大于 200 KB！");

// The file's length in KB, rounded up (204,800 bytes are 200 KB, one byte more 201). A file
// that cannot be opened for reading (missing, a folder, no name at all) counts as 0.
qint64 fileSizeKb(const QString &path);
bool pictureTooLarge(qint64 sizeKb);
QString fileSizeText(qint64 sizeKb); // "200 KB"

// The entries of the three size lists: "15" to "70".
QStringList fontSizeEntries();

// The status line after a save: "在 09:05:03 保存成功！ " (with the trailing blank).
QString savedStatusText(const QDateTime &time);

// The error box of a failed save: the kind of error and its message on two labelled lines.
QString saveErrorText(const QString &kind, const QString &message);
