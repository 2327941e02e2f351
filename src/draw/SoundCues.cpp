#include "draw/SoundCues.h"

#include "store/AppFolder.h"
#include "ui/OperatorWarnings.h"

#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QUrl>

QMediaCuePlayer::QMediaCuePlayer(QObject *parent)
    : CuePlayer(parent)
{ }

QMediaPlayer *QMediaCuePlayer::mediaPlayer()
{
    // Made on the first file there is to play: with no music folder the media system is never
    // started, and starting it costs a connection attempt to the sound server.
    if (player)
        return player;
    player = new QMediaPlayer(this);
    player->setAudioOutput(new QAudioOutput(this));
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit endOfMedia();
        else if (status == QMediaPlayer::InvalidMedia)
            emit failed(current, player->errorString());
    });
    connect(player, &QMediaPlayer::errorOccurred, this,
        [this](QMediaPlayer::Error, const QString &text) { emit failed(current, text); });
    return player;
}

void QMediaCuePlayer::play(const QString &path)
{
    current = path;
    if (!QFileInfo::exists(path)) {
        // The media system would only say so later, and in its own words.
        QMetaObject::invokeMethod(
            this, [this, path] { emit failed(path, QStringLiteral("找不到声音文件。")); }, Qt::QueuedConnection);
        if (player) {
            player->stop();
            player->setSource(QUrl());
        }
        return;
    }
    QMediaPlayer *media = mediaPlayer();
    media->stop();
    media->setSource(QUrl::fromLocalFile(path));
    media->setPosition(0);
    media->play();
}

void QMediaCuePlayer::stop()
{
    if (player)
        player->stop();
}

bool QMediaCuePlayer::mediaSystemStarted() const
{
    return player != nullptr;
}

SoundCues::SoundCues(CuePlayer *player, std::function<DrawState()> drawState, QObject *parent)
    : QObject(parent)
    , cuePlayer(player)
    , state(std::move(drawState))
{
    connect(cuePlayer, &CuePlayer::endOfMedia, this, &SoundCues::MediaPlayer1Notify);
    connect(cuePlayer, &CuePlayer::failed, this, &SoundCues::reportFailure);
}

QString SoundCues::cuePath(Cue cue)
{
    switch (cue) {
    case Cue::Startup: return musicPath(QStringLiteral("Start\\ExeRun.mp3"));
    case Cue::Rolling: return musicPath(QStringLiteral("Start\\worldcup.mp3"));
    case Cue::End: return musicPath(QStringLiteral("end\\end.mp3"));
    case Cue::Results: return musicPath(QStringLiteral("背景音乐1.mp3"));
    case Cue::None: break;
    }
    return QString();
}

void SoundCues::PlayStartupMusic()
{
    play(Cue::Startup);
}
void SoundCues::PlayRollingMusic()
{
    play(Cue::Rolling);
}
void SoundCues::PlayEndCue()
{
    play(Cue::End);
}
void SoundCues::PlayResultsMusic()
{
    play(Cue::Results);
}

void SoundCues::Stop()
{
    current = Cue::None;
    cuePlayer->stop();
}

void SoundCues::play(Cue cue)
{
    current = cue;
    cuePlayer->play(cuePath(cue));
}

void SoundCues::MediaPlayer1Notify()
{
    // Only a tune that played to its end comes here; one that was replaced or stopped does not.
    const DrawState now = state();
    if (current == Cue::Rolling && now == DrawState::Rolling)
        PlayRollingMusic();
    else if (current == Cue::Results && now == DrawState::ShowingResults)
        PlayResultsMusic();
    else
        current = Cue::None;
}

void SoundCues::reportFailure(const QString &path, const QString &message)
{
    if (reported.contains(path))
        return;
    reported.insert(path);
    const QString text = QStringLiteral("无法播放声音文件：%1\n%2").arg(QDir::toNativeSeparators(path), message);
    // Shown after the handler that asked for the cue has finished its steps.
    QMetaObject::invokeMethod(
        this, [text] { OperatorWarnings::Show(text); }, Qt::QueuedConnection);
}
