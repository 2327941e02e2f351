#pragma once
#include "draw/DrawState.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QMediaPlayer;

// What the ceremony needs of a media player: play a file from its start (replacing whatever
// plays), stop, and say when a track played to its end or could not be played.
class CuePlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void play(const QString &path) = 0;
    virtual void stop() = 0;

signals:
    void endOfMedia();
    void failed(const QString &path, const QString &message);
};

// The real player: Qt Multimedia with an audio output. Problems are judged by the media
// status and the error signal, since the playback state says nothing about a missing file.
class QMediaCuePlayer : public CuePlayer
{
    Q_OBJECT
public:
    explicit QMediaCuePlayer(QObject *parent = nullptr);
    void play(const QString &path) override;
    void stop() override;
    // False until a file that exists was played.
    bool mediaSystemStarted() const;

private:
    QMediaPlayer *mediaPlayer();

    QMediaPlayer *player = nullptr;
    QString current;
};

// The four cues of the ceremony through one player, so a new cue replaces the old one.
// The rolling and results tunes start again at their end while the draw state still calls
// for them. A cue that cannot play is reported once per file per run, after the caller has
// finished, and never holds up the draw.
class SoundCues : public QObject
{
    Q_OBJECT
public:
    enum class Cue { None, Startup, Rolling, End, Results };

    SoundCues(CuePlayer *player, std::function<DrawState()> drawState, QObject *parent = nullptr);

    void PlayStartupMusic();
    void PlayRollingMusic();
    void PlayEndCue();
    void PlayResultsMusic();
    void Stop();

    static QString cuePath(Cue cue);
    CuePlayer *player() const { return cuePlayer; }

private:
    void play(Cue cue);
    void MediaPlayer1Notify();
    void reportFailure(const QString &path, const QString &message);

    CuePlayer *cuePlayer;
    std::function<DrawState()> state;
    Cue current = Cue::None;
    QSet<QString> reported;
};
