// The four cues through one player: paths, repeats at the end of a track only while the
// state calls for it, and failures reported once per file without stopping anything.
#include "FakeCuePlayer.h"
#include "ScriptedDialogs.h"
#include "draw/SoundCues.h"
#include "store/AppFolder.h"

#include <QTest>

class SoundCuesTest : public QObject
{
    Q_OBJECT
private slots:
    // The cue paths are built from the app folder, so each test starts from "/app/" and the folder
    // is cleared afterwards so it does not leak into other tests.
    void init() { setAppFolder(QStringLiteral("/app/")); }
    void cleanup() { setAppFolder(QString()); }

    void paths()
    {
        // Startup and Rolling sit in the Start folder, End in the end folder, and Results directly
        // in the music folder.
        QCOMPARE(SoundCues::cuePath(SoundCues::Cue::Startup), QStringLiteral("/app/Data/抽奖音乐/Start/ExeRun.mp3"));
        QCOMPARE(SoundCues::cuePath(SoundCues::Cue::Rolling), QStringLiteral("/app/Data/抽奖音乐/Start/worldcup.mp3"));
        QCOMPARE(SoundCues::cuePath(SoundCues::Cue::End), QStringLiteral("/app/Data/抽奖音乐/end/end.mp3"));
        QCOMPARE(SoundCues::cuePath(SoundCues::Cue::Results), QStringLiteral("/app/Data/抽奖音乐/背景音乐1.mp3"));
    }

    void repeatsOnlyWhileTheStateCallsForIt_data()
    {
        QTest::addColumn<int>("cue");
        QTest::addColumn<DrawState>("state");
        QTest::addColumn<bool>("repeats");
        // Each row pairs a cue with the state the provider reports when the track ends. Only
        // Rolling while Rolling, and Results while ShowingResults, are expected to start again.
        QTest::newRow("rolling tune while rolling") << int(SoundCues::Cue::Rolling) << DrawState::Rolling << true;
        QTest::newRow("rolling tune after a re-planning") << int(SoundCues::Cue::Rolling) << DrawState::Ready << false;
        QTest::newRow("results tune on the board") << int(SoundCues::Cue::Results) << DrawState::ShowingResults << true;
        QTest::newRow("results tune after the reset") << int(SoundCues::Cue::Results) << DrawState::Ready << false;
        QTest::newRow("end cue while rolling") << int(SoundCues::Cue::End) << DrawState::Rolling << false;
        QTest::newRow("start-up tune") << int(SoundCues::Cue::Startup) << DrawState::Idle << false;
    }
    void repeatsOnlyWhileTheStateCallsForIt()
    {
        QFETCH(int, cue);
        QFETCH(DrawState, state);
        QFETCH(bool, repeats);
        // The player is created without a parent and then handed to the cues object, so it is
        // deleted with it when the test function returns. The state lambda captures the fetched
        // state by reference.
        auto *player = new FakeCuePlayer;
        SoundCues cues(player, [&] { return state; });
        player->setParent(&cues);
        switch (SoundCues::Cue(cue)) {
        case SoundCues::Cue::Rolling: cues.PlayRollingMusic(); break;
        case SoundCues::Cue::Results: cues.PlayResultsMusic(); break;
        case SoundCues::Cue::End: cues.PlayEndCue(); break;
        // The default branch covers the Startup row.
        default: cues.PlayStartupMusic(); break;
        }
        // reachEnd simulates the track finishing. With a repeat, "played" holds the first play and
        // the replay, which makes 2 entries.
        player->reachEnd();
        QCOMPARE(player->played.size(), repeats ? 2 : 1);
        if (repeats) {
            QCOMPARE(player->played.at(1), SoundCues::cuePath(SoundCues::Cue(cue)));
            // A second end of track replays again, making 3 entries, so the repeat is not a
            // one-time retry.
            player->reachEnd();
            QCOMPARE(player->played.size(), 3);
        }
    }

    void stoppedTuneDoesNotComeBack()
    {
        auto *player = new FakeCuePlayer;
        // The state keeps asking for the results tune, so only the Stop call stands between the
        // end of the track and a replay.
        SoundCues cues(player, [] { return DrawState::ShowingResults; });
        player->setParent(&cues);
        cues.PlayResultsMusic();
        cues.Stop();
        player->reachEnd();
        QCOMPARE(player->played.size(), 1);
        // Exactly one stop reaches the player.
        QCOMPARE(player->stops, 1);
    }

    void failureReportedOncePerFile()
    {
        ScriptedDialogs dialogs;
        auto *player = new FakeCuePlayer;
        // With failAll set, every play on the fake player fails.
        player->failAll = true;
        SoundCues cues(player, [] { return DrawState::Ready; });
        player->setParent(&cues);
        cues.PlayRollingMusic();
        cues.PlayEndCue();
        // Reported after the caller is done, not from inside its steps.
        QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 0);
        // QTRY spins the event loop until the deferred reports arrive: one for each of the two
        // files.
        QTRY_COMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 2);
        cues.PlayRollingMusic();
        cues.PlayEndCue();
        cues.PlayRollingMusic();
        // The repeats of files already reported must add nothing. The short wait gives any queued
        // report time to show up before the count is checked.
        QTest::qWait(20);
        QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 2);
        // Reports come in the order the cues were played.
        QVERIFY(dialogs.texts(ScriptedDialogs::Kind::Error).at(0).contains(QStringLiteral("worldcup.mp3")));
        QVERIFY(dialogs.texts(ScriptedDialogs::Kind::Error).at(1).contains(QStringLiteral("end.mp3")));
    }

    // The real player with a file that is not there: reported, no crash, and the media system
    // is not started for it (tests never talk to a sound server).
    void realPlayerReportsMissingFile()
    {
        ScriptedDialogs dialogs;
        auto *player = new QMediaCuePlayer;
        SoundCues cues(player, [] { return DrawState::Rolling; });
        player->setParent(&cues);
        cues.PlayRollingMusic();
        // Stopping at once does not suppress the report. It still arrives within the 2000 ms
        // timeout.
        cues.Stop();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.count(ScriptedDialogs::Kind::Error), 1, 2000);
        QVERIFY(dialogs.lastText(ScriptedDialogs::Kind::Error).contains(QStringLiteral("worldcup.mp3")));
        QVERIFY(!player->mediaSystemStarted());
    }
};

QTEST_MAIN(SoundCuesTest)

#include "tst_soundcues.moc"
