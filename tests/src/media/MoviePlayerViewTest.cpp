/*
 * Checks the view that plays a course video: finding the file for a resource id, playing a clip of
 * it, counting pauses and seeks, and reacting to app-wide notifications and full screen. Tests
 * build a view from a page dictionary and drive either the view or the player inside it, then read
 * the player's state, the view's counters and the recorded usage events and reports. Playback
 * advances only while the main loop runs, so positions and durations can be worked out from the
 * seconds passed to run().
 */
#include "src/media/MoviePlayerView.h"

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "MediaWorld.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "gfx/Layer.h"
#include "media/AudioSession.h"
#include "media/MoviePlayerController.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/tracking/PLEDataCollector.h"
#include "testing/ScreenshotPath.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/Window.h"

namespace {

using media::MoviePlaybackState;

class MoviePlayerViewTest : public mediatest::MediaWorld {
  protected:
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }
    // The view is not put into a window; a test that needs one on screen adds it itself. Autoplay
    // is on unless switched off, so a view with a playable video is already playing when it is
    // returned.
    std::shared_ptr<MoviePlayerView> make(base::Value page, bool autoplay = true) {
        return MoviePlayerView::createWithFrame_withInfo_autoplay_showControl(
            gfx::Rect(0, 0, 320, 240), page, autoplay, true);
    }
    // The video of the sample content, fetched into the resource cache.
    std::string downloadedVideo() {
        // The answer is the bare id, as a page dictionary wants it; the file itself lies at
        // resourcePath(id) with ".mp4" added.
        const std::string id = sample("video");
        download({id});
        return id;
    }
};

TEST_F(MoviePlayerViewTest, TheDownloadedVideoPlaysItsClipIntoTheViewsLayer) {
    const std::string video = downloadedVideo();
    ASSERT_TRUE(base::FileManager::exists(resourcePath(video) + ".mp4"));
    // "video" wins over "file"; "file" serves when there is no "video".
    for (const char* key : {"video", "file"}) {
        SCOPED_TRACE(key);
        base::Value page = base::Value::dictionary({{key, video}, {"start", 1}, {"end", 3}});
        // This id was never downloaded, so the view can only play if it took "video" and left
        // "file" alone.
        if (std::string(key) == "video") page.set("file", "ffeeddccbbaa99887766554433221100");
        int began = 0;
        auto view = make(page);
        ASSERT_TRUE(view->player());
        // Set after autoplay has started the film, so that start is not counted; the one call
        // expected below comes from play() after the clip's end.
        view->setMovieDidBegan([&] { ++began; });
        // The audio helper's playback set-up: play and record, out of the loudspeaker.
        EXPECT_EQ(media::AudioSession::sharedInstance().category(),
                  media::AudioSession::Category::PlayAndRecord);
        EXPECT_TRUE(media::AudioSession::sharedInstance().routesToSpeaker());
        EXPECT_EQ(view->player()->playbackState(), MoviePlaybackState::Playing);
        // The clip from 1 to 3 lasts 2 seconds, while the whole file lasts about 4. The playback
        // time counts from the start of the file, so a fresh clip stands at 1, not 0.
        EXPECT_DOUBLE_EQ(view->duration(), 2);
        EXPECT_NEAR(view->getVideoTotalDuration(), 4, 0.1);
        EXPECT_DOUBLE_EQ(view->getCurrentPlaybackTime(), 1);
        EXPECT_EQ(view->player()->view()->superview(), view);
        EXPECT_EQ(view->player()->view()->frame(), view->bounds());

        run(1.5);
        EXPECT_NEAR(view->getRealListenedDuration(), 1.5, 1e-6);
        // The picture of that moment is in the player's layer, inside this view.
        const auto frame = view->player()->currentFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->pixelWidth(), 320);
        EXPECT_EQ(view->player()->view()->layer()->contents(), frame);
        if (std::string(key) == "video") {
            // The snapshot is taken of the window, so the view has to be in it. At the window's
            // origin and as wide as the frame, it lets the same coordinates be compared in both
            // pictures.
            window_->addSubview(view);
            screenshot(*view, "movie-player-frame");
            // A snapshot of the screen with the movie pastes the frame shown, also while the
            // film plays full screen in a window of its own.
            view->player()->setFullscreen(true);
            const auto shot = PLECommonTools::snapshotScreenWithView_moviePlayer(window_, view);
            ASSERT_TRUE(shot);
            EXPECT_TRUE(shot->writePng(ui::testing::screenshotPath("movie-player-snapshot.png")));
            for (const gfx::Point p :
                 {gfx::Point(40, 30), gfx::Point(160, 120), gfx::Point(300, 200)})
                EXPECT_EQ(shot->colorAt(p), frame->colorAt(p)) << p.x << "," << p.y;
            view->player()->setFullscreen(false);
        }

        // At the clip's end the player stops and stands ready at the clip's start.
        run(0.6);
        EXPECT_EQ(view->player()->playbackState(), MoviePlaybackState::Stopped);
        EXPECT_DOUBLE_EQ(view->getCurrentPlaybackTime(), 1);
        view->play();
        EXPECT_EQ(began, 1);
        view->removeFromSuperview();
    }
    // Nothing was missing.
    EXPECT_TRUE(resourceReports().empty());
    EXPECT_TRUE(usageEvents().empty());

    // A page with a sound track shows the video's player transparent over the page.
    auto overPage = make(base::Value::dictionary({{"video", video}, {"audio", "x"}}));
    EXPECT_EQ(overPage->player()->view()->backgroundColor(), gfx::Color::clear());
    EXPECT_EQ(overPage->player()->backgroundView()->backgroundColor(), gfx::Color::clear());
    EXPECT_NE(
        make(base::Value::dictionary({{"video", video}}))->player()->view()->backgroundColor(),
        gfx::Color::clear());
}

TEST_F(MoviePlayerViewTest, ChangingTheContentKeepsThePlayerAndSkipsMissingVideos) {
    const std::string video = downloadedVideo();
    const std::string other = "00112233445566778899aabbccddeeff";
    // The copy needs its target folder to exist. The second id holds the same film, so a change of
    // content shows in the player's path and not in the picture.
    ASSERT_TRUE(
        base::FileManager::createDirectory(base::deletingLastPathComponent(resourcePath(other))));
    ASSERT_TRUE(
        base::FileManager::copy(resourcePath(video) + ".mp4", resourcePath(other) + ".mp4"));
    auto view = make(base::Value::dictionary({{"video", video}, {"start", 1}}));
    auto player = view->player();
    run(0.5);
    int began = 0;
    view->setMovieDidBegan([&] { ++began; });

    // An id without a file leaves the old film in place and running, rather than stopping it or
    // emptying the player.
    view->changeContentWithResourseId(base::Value("ffeeddccbbaa99887766554433221100"));
    EXPECT_EQ(player->contentURL(), resourcePath(video) + ".mp4");
    EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Playing);

    // An id with a file reuses the same player object but leaves it stopped, so the caller has to
    // start the new film.
    view->changeContentWithResourseId(base::Value(other));
    EXPECT_EQ(view->player(), player);
    EXPECT_EQ(player->contentURL(), resourcePath(other) + ".mp4");
    EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Stopped);
    EXPECT_EQ(began, 0);  // not started
}

TEST_F(MoviePlayerViewTest, MissingStoredAndBrokenVideosAreReportedAsWhatTheyAre) {
    const std::string video = sample("video");
    const std::string damaged = sample("damagedVideo");
    download({video, damaged});
    // The video kept only as the stored resource, without its suffix.
    const std::string bare = "00112233445566778899aabbccddeeff";
    ASSERT_TRUE(
        base::FileManager::createDirectory(base::deletingLastPathComponent(resourcePath(bare))));
    ASSERT_TRUE(base::FileManager::copy(resourcePath(video) + ".mp4", resourcePath(bare)));
    // A stored "resource" that cannot be read as a file.
    const std::string unreadable = "aabbccddeeff00112233445566778899";
    // A folder stands where the file should be: the path exists, yet there are no bytes to read,
    // so mere existence must not count as a stored video.
    ASSERT_TRUE(base::FileManager::createDirectory(resourcePath(unreadable)));
    // The missing-video report carries this user id, which is compared at the end of each reported
    // case.
    CommonInfoPersistenceManager::saveUserId(base::Value("2001"));

    struct Case {
        const char* name;
        base::Value id;
        bool player;
        bool frames;
        const char* event;  // usage event, "" for none
        int result;         // of the report, 0 for none
        bool copyMade;
    };
    // The order matters: the first case makes the ".mp4" copy of the bare file, and the second
    // finds that copy and so reports nothing. Result 2 stands for a video found without its
    // suffix, 1 for one not found at all.
    const Case cases[] = {
        {"stored without suffix: copied, played, reported", bare, true, true,
         "UmFindNoSuffixVideoResource", 2, true},
        {"the copy is found the second time", bare, true, true, "", 0, true},
        {"damaged download: a player that says it cannot play", damaged, true, false, "", 0, false},
        {"never downloaded", "ffeeddccbbaa99887766554433221100", false, false,
         "UmFindNoVideoResource", 1, false},
        {"unreadable stored file: missing, not copied", unreadable, false, false,
         "UmFindNoVideoResource", 1, false},
        {"empty id", "", false, false, "UmFindNoVideoResource", 1, false},
        {"null id", base::Value::null(), false, false, "UmFindNoVideoResource", 1, false},
        {"not a resource id", "../../../Documents/x", false, false, "UmFindNoVideoResource", 1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are shared by the whole process, so they are emptied to let each case see
        // only its own events and reports.
        services::UsageAnalytics::resetForTesting();
        services::CallRecord::clear();
        auto view = make(base::Value::dictionary({{"video", c.id}}));
        EXPECT_EQ(view->player() != nullptr, c.player);
        if (view->player()) {
            // Gives the player time either to show a first frame or to find out that it cannot
            // play the file.
            run(0.5);
            EXPECT_EQ(view->player()->currentFrame() != nullptr, c.frames);
            // A video that shows nothing says why; one that plays says nothing.
            ASSERT_EQ(view->unplayableLabel() != nullptr, !c.frames);
            if (view->unplayableLabel()) {
                EXPECT_EQ(view->unplayableLabel()->text(), MoviePlayerView::kUnplayableMessage);
                EXPECT_EQ(view->unplayableLabel()->superview(), view->player()->view());
            }
        } else {
            EXPECT_TRUE(view->subviews().empty());
            view->play();  // no player: nothing happens
            EXPECT_EQ(view->getRealListenedDuration(), 0);
        }
        // A null id is expected in the report as an empty string, just like the empty id.
        const std::string id = c.id.isString() ? c.id.string() : "";
        // resourcePath() needs an id that has a path, so the empty, null and relative ones are
        // left out here. Where the relative one would have led is checked after the loop.
        if (id.size() == 32) {
            // The damaged video has its ".mp4" from the download itself, so the file exists
            // although no copy was made.
            EXPECT_EQ(base::FileManager::exists(resourcePath(id) + ".mp4"),
                      c.copyMade || id == damaged);
        }
        const auto events = usageEvents();
        const auto reports = resourceReports();
        if (std::string(c.event).empty()) {
            EXPECT_TRUE(events.empty());
            EXPECT_TRUE(reports.empty());
            // Without an event there is no report either, and reports[0] below would not exist.
            continue;
        }
        EXPECT_EQ(events, std::vector<std::string>{c.event});
        ASSERT_EQ(reports.size(), 1u);
        const auto& r = reports[0];
        EXPECT_EQ(r.get("resourceId").string(), id);
        // The key spellings are part of the report and have to be matched letter for letter.
        EXPECT_EQ(r.get("opteration").integerValue(), 2);
        EXPECT_EQ(r.get("opterationResult").integerValue(), c.result);
        // The message is the same for both results, so only opterationResult tells a video kept
        // without its suffix from a missing one.
        EXPECT_EQ(r.get("message").string(), "未发现视频资源");
        EXPECT_EQ(r.get("role").integerValue(), 1);  // the teacher edition
        EXPECT_EQ(r.get("userId").string(), "2001");
        EXPECT_EQ(r.get("serverAddress").string(), server_.hostAndPort());
    }
    // Nothing was written outside the resource folder.
    EXPECT_FALSE(base::FileManager::exists(base::Sandbox::root() + "/Documents/x.mp4"));
}

TEST_F(MoviePlayerViewTest, OnlyItsOwnPlayerMovesItsCountersClipAndDuration) {
    // The path is worked out before the edition changes, because resourcePath() answers with a
    // different place for the student edition.
    const std::string video = downloadedVideo();
    // The student edition, whose collector notes video time, keeps resources apart.
    const std::string teacherCopy = resourcePath(video) + ".mp4";
    editiontest::useStudentEdition();
    ASSERT_TRUE(
        base::FileManager::createDirectory(base::deletingLastPathComponent(resourcePath(video))));
    ASSERT_TRUE(base::FileManager::copy(teacherCopy, resourcePath(video) + ".mp4"));
    // Both views use the same file, one cut to a clip and one whole, so a mix-up between the
    // players would show in the duration. Autoplay is off to let the test make every state change
    // itself.
    auto mine = make(base::Value::dictionary({{"video", video}, {"start", 1}, {"end", 3}}), false);
    auto other = make(base::Value::dictionary({{"video", video}}), false);
    ASSERT_TRUE(mine->player() && other->player());
    EXPECT_DOUBLE_EQ(mine->duration(), 2);
    EXPECT_NEAR(other->duration(), 4, 0.1);
    int backward = 0;
    mine->setMovieDidSoughtBackward([&] { ++backward; });

    // Three pauses and two forward seeks (begun from a stop, so no pause comes with them).
    auto* p = mine->player().get();
    // Three rounds of 0.2 seconds give the 0.6 seconds that the collector is asked for below.
    for (int i = 0; i < 3; ++i) {
        p->play();
        run(0.2);
        p->pause();
    }
    for (int i = 0; i < 2; ++i) {
        p->stop();
        p->beginSeekingForward();
        p->play();
    }
    p->stop();
    p->beginSeekingBackward();
    EXPECT_EQ(mine->pausedTimes(), 3);
    EXPECT_EQ(mine->changedPosition(), 2);
    EXPECT_EQ(backward, 1);
    // The collector noted the playing time of the three pauses.
    ASSERT_TRUE(PLEDataCollector::sharedInstance());
    EXPECT_NEAR(PLEDataCollector::sharedInstance()->viewedDuration(), 0.6, 1e-6);

    // The other player's state changes, its end and its duration leave this view alone.
    p->setCurrentPlaybackTime(2.5);
    other->player()->play();
    other->player()->pause();
    other->player()->beginSeekingForward();
    run(0.3);
    other->player()->play();
    // Longer than the whole film of about 4 seconds, so the other player reaches its end.
    run(5);
    EXPECT_EQ(other->player()->playbackState(), MoviePlaybackState::Stopped);
    // The other view did count its own pause and seek, which shows that the events took place and
    // were kept from this view. Reaching the end is not counted as a pause.
    EXPECT_EQ(other->pausedTimes(), 1);
    EXPECT_EQ(other->changedPosition(), 1);
    EXPECT_EQ(backward, 1);
    EXPECT_EQ(mine->pausedTimes(), 3);
    EXPECT_EQ(mine->changedPosition(), 2);
    EXPECT_DOUBLE_EQ(mine->getCurrentPlaybackTime(), 2.5);
    EXPECT_DOUBLE_EQ(mine->duration(), 2);
}

TEST_F(MoviePlayerViewTest, QuestionsToATeacherAndChatErrorsResumeOnlyWhatTheyInterrupted) {
    const std::string video = downloadedVideo();
    struct Case {
        const char* name;
        bool playingBefore;
        bool chatError;
        // The first state is read after the question notice and, where there is one, the chat
        // error; the second after the notice that the questions were sent.
        MoviePlaybackState whileAsking, after;
    };
    const Case cases[] = {
        {"playing: paused, then resumed", true, false, MoviePlaybackState::Paused,
         MoviePlaybackState::Playing},
        {"paused: stays paused", false, false, MoviePlaybackState::Paused,
         MoviePlaybackState::Paused},
        {"chat error restarts the interrupted video", true, true, MoviePlaybackState::Playing,
         MoviePlaybackState::Playing},
        {"chat error leaves a paused video paused", false, true, MoviePlaybackState::Paused,
         MoviePlaybackState::Paused},
    };
    auto& center = base::NotificationCenter::defaultCenter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = make(base::Value::dictionary({{"video", video}}));
        run(0.5);
        // The view started by autoplay, so the cases that begin paused have to pause it first.
        if (!c.playingBefore) view->pause();
        center.post("MsgWillSendQuestionsToTeacher");
        // The view remembers whether it was playing when the question interrupted it. That decides
        // both whether a chat error restarts the film and whether the sent notice does.
        EXPECT_EQ(view->isPlayingWhenSendToTeacher(), c.playingBefore);
        if (c.chatError) center.post("MsgChatAudioUnKnownError");
        EXPECT_EQ(view->player()->playbackState(), c.whileAsking);
        center.post("MsgDidSendQuestionsToTeacher");
        EXPECT_EQ(view->player()->playbackState(), c.after);
        // The memory is cleared once the questions are sent, so that a later notice cannot restart
        // the film because of an old interruption.
        EXPECT_FALSE(view->isPlayingWhenSendToTeacher());
    }
    // The teacher edition keeps no video playing time; without collection there is no collector.
    ASSERT_TRUE(PLEDataCollector::sharedInstance());
    EXPECT_EQ(PLEDataCollector::sharedInstance()->viewedDuration(), 0);
    CommonGlobal::sharedInstance().setAllowToCollectDatas(false);
    EXPECT_FALSE(PLEDataCollector::sharedInstance());
    // "StopVideo" stops every video; the views that are gone hear nothing any more.
    auto view = make(base::Value::dictionary({{"video", video}}));
    // A second owner keeps the player alive after the view is gone, so its state can still be
    // read.
    auto kept = view->player();
    center.post("StopVideo");
    EXPECT_EQ(kept->playbackState(), MoviePlaybackState::Stopped);
    kept->play();
    view.reset();  // the view stops its player as it goes
    EXPECT_EQ(kept->playbackState(), MoviePlaybackState::Stopped);
    // Started again because the view stopped it while going; a player already stopped could not
    // show whether the notices still have an effect.
    kept->play();
    center.post("MsgWillSendQuestionsToTeacher");
    center.post("MsgChatAudioUnKnownError");
    EXPECT_EQ(kept->playbackState(), MoviePlaybackState::Playing);
}

TEST_F(MoviePlayerViewTest, FullScreenCanBeForbiddenAndAllowedAndPageSwipesFollowIt) {
    const std::string video = downloadedVideo();
    std::vector<std::shared_ptr<ui::View>> swiped;
    // The hook belongs to the class and not to one view, and it holds a reference to the local
    // list. It therefore has to be taken off at the end of the test, before that list goes away.
    MoviePlayerView::setAddSwipeGestureHook(
        [&](const std::shared_ptr<ui::View>& v) { swiped.push_back(v); });
    auto view = make(base::Value::dictionary({{"video", video}}));
    window_->addSubview(view);
    auto button = std::dynamic_pointer_cast<ui::Button>(
        view->player()->view()->viewWithTag(media::MoviePlayerController::kFullScreenButtonTag));
    // The lookup by tag answers a plain view, so the cast also checks that it really is a button.
    ASSERT_TRUE(button);
    EXPECT_FALSE(view->pinch());

    // Forbidding full screen closes both ways in: the button is hidden, transparent and deaf to
    // touches, and the view has no pinch.
    view->setCannotFullScreen();
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(button->alpha(), 0);
    EXPECT_FALSE(button->isUserInteractionEnabled());
    EXPECT_TRUE(view->gestureRecognizers().empty());

    view->setCanFullScreen();
    view->setCanFullScreen();  // one pinch, however often it is allowed
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->alpha(), 1);
    ASSERT_EQ(view->gestureRecognizers().size(), 1u);
    EXPECT_EQ(view->gestureRecognizers()[0], view->pinch());

    view->setFullScreenWithAnimation();
    EXPECT_TRUE(view->isFullScreen());
    // Full screen is reported at once, but the swipes are added only later, while the loop runs.
    EXPECT_TRUE(swiped.empty());
    run(0.15);
    // The full-screen window's first view got the page swipes (once per enter notice).
    ASSERT_EQ(swiped.size(), 2u);
    EXPECT_EQ(swiped[0], view->player()->view());

    // A swipe past the course's border ends full screen; the picture fills this view again.
    base::NotificationCenter::defaultCenter().post("MsgDidReachedPageBorder");
    EXPECT_FALSE(view->isFullScreen());
    view->resize(gfx::Rect(10, 20, 160, 120));
    // The picture follows the view's new size but stays at 0, 0, because its frame is measured
    // inside the view and not on the page.
    EXPECT_EQ(view->player()->view()->frame(), gfx::Rect(0, 0, 160, 120));
    MoviePlayerView::setAddSwipeGestureHook(nullptr);
}

}  // namespace
