#include "media/VideoCamera.h"

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "base/FileManager.h"
#include "base/RealTimeLimits.h"
#include "media/MoviePlayerController.h"
#include "ui/ImagePickerController.h"

namespace media {
namespace {

using testing::MediaTest;

// FFmpeg's generated test picture stands in for the camera.
constexpr char kTestSource[] = "lavfi:testsrc=size=320x240:rate=25";

class VideoCameraTest : public MediaTest {
  protected:
    void useCamera(const std::string& input) {
        base::Settings::reloadForTesting(base::Value::dictionary(
            {{"media", base::Value::dictionary({{"cameraInput", base::Value(input)}})}}));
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
