#pragma once
#include "draw/SoundCues.h"

#include <QSet>
#include <QStringList>
#include <functional>

// A player that plays nothing: it records what it was asked, can report files as unplayable,
// and lets a test say when a track reached its end.
class FakeCuePlayer : public CuePlayer
{
    Q_OBJECT
public:
    void play(const QString &path) override;
    void stop() override { ++stops; }
    void reachEnd() { emit endOfMedia(); }

    QStringList played;
    int stops = 0;
    bool failAll = false;
    QSet<QString> failing;
    std::function<void()> onPlay; // runs once inside the next play(), i.e. in the middle of a transition
};
