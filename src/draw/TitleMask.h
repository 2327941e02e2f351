#pragma once
#include <QString>
#include <QStringList>

// The audience screen's privacy masking of participants' titles ("张三 13800138000" shown as
// "张＊ 138****8000"). The operator's windows, the exports and the draw record keep the full
// titles; only what the hall sees goes through here.
//
// A title is read as runs of one kind of character; every other character (spaces, tabs,
// "-", "_", "/", brackets, punctuation, emoji, other scripts) ends a run and is shown as it is:
// - Chinese characters keep the first and, from three on, the last: 张三 → 张＊, 张三丰 → 张＊丰;
// - Latin letters (a word) keep the first: Alice Wong → A**** W***;
// - 11 digits (a mobile number) keep the first 3 and the last 4: 138****8000; other runs of
//   7 or more digits keep the first 2 and the last 2; shorter runs are shown as they are.
// Characters are counted as the reader sees them: a surrogate pair, or a letter with its
// combining marks, is one character and becomes one star: "＊" (full width) for a Chinese
// character or a full-width digit or letter, "*" for the others.
QString MaskTitle(const QString &title);

// MaskTitle of every title, in order.
QStringList MaskTitles(const QStringList &titles);

// The titles the audience sees: masked when masking is on, else the same list (shared, not copied).
QStringList AudienceTitles(const QStringList &titles, bool mask);
