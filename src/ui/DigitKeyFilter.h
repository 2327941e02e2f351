#pragma once

class QKeyEvent;

// The key filter of the number fields: true when the key press must be discarded because
// it would type something other than a digit. Backspace edits; Tab, Enter and Esc are the
// window's keys and Delete types nothing, so they pass, as do keys that type nothing
// (arrows, Home, Shift+Insert). Letters, spaces, punctuation and the control characters
// of Ctrl shortcuts (Ctrl+V would paste any text) are discarded.
bool isNonDigitKey(const QKeyEvent *event);
