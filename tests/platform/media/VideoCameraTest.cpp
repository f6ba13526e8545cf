#include "media/VideoCamera.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "MediaTestSupport.h"
#include "base/FileManager.h"
#include "base/RealTimeLimits.h"
#include "media/AudioFormat.h"
#include "media/MoviePlayerController.h"
#include "ui/ImagePickerController.h"

namespace media {
namespace {

using testing::MediaTest;

// FFmpeg's generated test picture stands in for the camera.
constexpr char kTestSource[] = "lavfi:testsrc=size=320x240:rate=25";

class VideoCameraTest : public MediaTest {
  protected:
    // The camera, and the sound input films record ("none": the machine's own is never heard).
    void useCamera(const std::string& input, const std::string& sound = "none") {
        base::Settings::reloadForTesting(base::Value::dictionary(
            {{"media", base::Value::dictionary({{"cameraInput", base::Value(input)},
                                                {"soundInput", base::Value(sound)}})}}));
    }
    // Records a film of `seconds` (ended by the length limit); its path, or "" on failure.
    std::string film(const std::string& name, double seconds) {
        std::optional<std::string> made;
        if (!VideoCamera::startRecording(
                path(name), [&](const std::string& p) { made = p; }, seconds))
            return "";
        base::RunLoop::main().runUntil([&] { return made.has_value(); },
                                       60 * base::realTimeLimitScale());
        return made.value_or("");
    }
    static bool samePixels(const gfx::ImagePtr& a, const gfx::ImagePtr& b) {
        const auto &x = a->bitmap(), &y = b->bitmap();
        if (x.width() != y.width() || x.height() != y.height()) return false;
        for (int i = 0; i < x.width() * x.height(); ++i)
            if (x.data()[i] != y.data()[i]) return false;
        return true;
    }
};

TEST_F(VideoCameraTest, TakesPicturesAndFilmsFromTheInputTheSettingsName) {
    useCamera(kTestSource);
    EXPECT_EQ(VideoCamera::inputName(), kTestSource);
    ASSERT_TRUE(VideoCamera::isAvailable());
    auto picture = VideoCamera::takePicture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 320);
    EXPECT_EQ(picture->pixelHeight(), 240);

    // A film of two seconds, ended by the length limit, plays back as an MP4 of that length.
    std::optional<std::string> film;
    ASSERT_TRUE(VideoCamera::startRecording(
        path("film.mp4"), [&](const std::string& p) { film = p; }, 2.0));
    EXPECT_FALSE(VideoCamera::startRecording(path("other.mp4"), {}, 1.0)) << "one at a time";
    base::RunLoop::main().runUntil([&] { return film.has_value(); },
                                   60 * base::realTimeLimitScale());
    ASSERT_TRUE(film);
    ASSERT_EQ(*film, path("film.mp4"));
    auto bytes = readFileBytes(*film);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(sniffFormat(*bytes), ContainerFormat::Mp4);
    auto player = MoviePlayerController::create(*film);
    player->setShouldAutoplay(false);
    player->prepareToPlay();
    ASSERT_TRUE(player->isPreparedToPlay());
    EXPECT_NEAR(player->duration(), 2.0, 0.1);
    EXPECT_EQ(player->naturalSize().width, 320);

    // Stopped early: the film ends where it was stopped (the test source runs endlessly).
    film.reset();
    ASSERT_TRUE(
        VideoCamera::startRecording(path("stopped.mp4"), [&](const std::string& p) { film = p; }));
    VideoCamera::stopRecording();
    base::RunLoop::main().runUntil([&] { return film.has_value(); },
                                   60 * base::realTimeLimitScale());
    ASSERT_TRUE(film);
    EXPECT_FALSE(VideoCamera::isRecording());
}

// A film carries the sound input beside the picture, as long as the picture; without a sound
// input, or with one that cannot be opened, it is silent.
TEST_F(VideoCameraTest, FilmsRecordTheSoundInputWhenThereIsOne) {
    struct Case {
        const char* sound;
        bool heard;
    };
    const Case cases[] = {
        {"lavfi:sine=frequency=440:sample_rate=48000", true},
        {"lavfi:sine=frequency=300:sample_rate=8000", true},
        {"none", false},
        {"lavfi:pelinor-no-such-source", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        useCamera(kTestSource, c.sound);
        const std::string made = film("sound.mp4", 2.0);
        ASSERT_EQ(made, path("sound.mp4"));
        auto bytes = readFileBytes(made);
        ASSERT_TRUE(bytes);
        const auto sound = decodeAudio(*bytes);
        EXPECT_EQ(sound.has_value(), c.heard);
        if (sound && c.heard) {
            EXPECT_NEAR(sound->duration(), 2.0, 0.15);
            int loud = 0;
            for (auto v : sound->samples) loud += std::abs(v) > 3000;
            EXPECT_GT(loud, int(sound->samples.size() / 4)) << "a tone, not silence";
        }
        auto player = MoviePlayerController::create(made);
        player->setShouldAutoplay(false);
        player->prepareToPlay();
        ASSERT_TRUE(player->isPreparedToPlay());
        EXPECT_NEAR(player->duration(), 2.0, 0.15);
        base::FileManager::remove(made);
    }
}

// The view finder is live: pictures keep coming, from the same stream while a film records, and
// a picture taken meanwhile is the one it shows.
TEST_F(VideoCameraTest, TheViewFinderShowsTheLivePicture) {
    useCamera(kTestSource);
    std::vector<gfx::ImagePtr> shown;
    auto session = VideoCamera::startPreview([&](gfx::ImagePtr p) { shown.push_back(p); });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return shown.size() >= 20; },
                                               60 * base::realTimeLimitScale()));
    EXPECT_EQ(shown.front()->pixelWidth(), 320);
    EXPECT_FALSE(samePixels(shown.front(), shown.back())) << "the picture moves";
    auto picture = VideoCamera::takePicture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 320);

    const std::size_t before = shown.size();
    std::optional<std::string> made;
    ASSERT_TRUE(VideoCamera::startRecording(
        path("live.mp4"), [&](const std::string& p) { made = p; }, 2.0));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return made.has_value(); },
                                               60 * base::realTimeLimitScale()));
    EXPECT_EQ(*made, path("live.mp4"));
    // After the film the view finder reads the camera again.
    const std::size_t afterFilm = shown.size();
    EXPECT_GT(afterFilm, before) << "the film's pictures reached the view finder";
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return shown.size() > afterFilm + 3; },
                                               60 * base::realTimeLimitScale()));
    session.reset();
    base::RunLoop::main().runUntilIdle();
    const std::size_t ended = shown.size();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(shown.size(), ended) << "no pictures once the session is let go";
}

TEST_F(VideoCameraTest, WithoutACameraThereIsNoPictureNoFilmAndThePickerSaysSo) {
    ui::ImagePickerController::setCameraImages({});
    VideoCamera::install();
    for (const std::string& input :
         {path("no-such-video0"), std::string("lavfi:nosuchsource"), std::string("lavfi:")}) {
        SCOPED_TRACE(input);
        useCamera(input);
        EXPECT_FALSE(VideoCamera::isAvailable());
        EXPECT_EQ(VideoCamera::takePicture(), nullptr);
        EXPECT_FALSE(
            ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera));
        std::optional<std::string> film;
        ASSERT_TRUE(VideoCamera::startRecording(
            path("none.mp4"), [&](const std::string& p) { film = p; }, 1.0));
        base::RunLoop::main().runUntil([&] { return film.has_value(); },
                                       30 * base::realTimeLimitScale());
        ASSERT_TRUE(film);
        EXPECT_EQ(*film, "");
        EXPECT_FALSE(base::FileManager::exists(path("none.mp4")));
    }
    // With the generated source, the picker's camera takes its pictures.
    useCamera(kTestSource);
    EXPECT_TRUE(
        ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera));
    ui::ImagePickerController::setCameraDevice({});
}

}  // namespace
}  // namespace media
