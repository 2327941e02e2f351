#pragma once
#include <QtGlobal>

// Where the ceremony stands; the Space key does what the state calls for.
enum class DrawState : quint8 {
    Idle = 0, // nothing planned yet
    Rolling = 1, // names roll (or, after the return from the board, the next Space stops)
    Ready = 2, // a round is announced; the next Space starts it
    AllDrawn = 3, // the last planning found no prize with winners left
    ShowingResults = 4, // the results board is shown
};
