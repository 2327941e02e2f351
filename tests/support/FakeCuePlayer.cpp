/*
 * Records each requested path, emits failed for failAll or listed paths, then clears onPlay before
 * running it, so a play() from inside the hook skips it.
 */
#include "FakeCuePlayer.h"

void FakeCuePlayer::play(const QString &path)
{
    played << path;
    if (failAll || failing.contains(path))
        emit failed(path, QStringLiteral("no audio device"));
    if (onPlay) {
        const std::function<void()> hook = std::move(onPlay);
        onPlay = nullptr;
        hook();
    }
}
