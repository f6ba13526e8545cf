// The photo picker and its crop screen: the frame arithmetic, what a user gets after dragging the
// picture behind the frame, the library fed with injected pictures, the camera that this machine
// does not have, and pictures of both screens.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/FileManager.h"
#include "base/RealTimeLimits.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "media/VideoCamera.h"
#include "testing/UIDriver.h"
#include "ui/ImageCropViewController.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using gfx::Rect;
using gfx::Size;
using ui::ImageCropViewController;

// Four coloured quarters, so a crop says by its colours where it was taken.
gfx::ImagePtr quarters(Size size) {
    gfx::Canvas canvas(size, true, 1);
    const double w = size.width / 2, h = size.height / 2;
    const gfx::Color colors[] = {gfx::Color(0.9, 0.2, 0.2), gfx::Color(0.2, 0.4, 0.9),
                                 gfx::Color(0.2, 0.7, 0.3), gfx::Color(0.95, 0.8, 0.2)};
    // The remainder picks the column and the integer division the row: red is upper left, blue
    // upper right, green lower left, yellow lower right. For 800 by 600 the yellow quarter, i = 3,
    // starts at (400, 300).
    for (int i = 0; i < 4; ++i) {
        canvas.setFillColor(colors[i]);
        canvas.fillRect(Rect((i % 2) * w, (i / 2) * h, w, h));
    }
    return canvas.makeImage();
}

// Uses the temporary directory when the variable is unset. The folder is made on each call, which
// does nothing if it is already there and throws if it cannot be made.
std::string screenshotPath(const std::string& name) {
    const char* dir = std::getenv("PELINOR_BINARY_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) /
        "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Checks the crop screen's static functions with no window. In the last check a picture 400 wide
// is drawn 200 wide, a zoom of 0.5, and the frame starts 100 points into it, so the crop starts at
// 100 / 0.5 = 200 and is 200 pixels square.
TEST(ImageCropGeometryTest, FrameAndPictureArithmetic) {
    struct Case {
        const char* name;
        Size crop;
        Rect area;
        Rect frame;
    };
    // A crop that fits keeps its size and is centred: (1024 - 272) / 2 = 376 and (724 - 153) / 2 =
    // 285.5. One that is too wide keeps its proportions and leaves 10 points at each side: 340 -
    // 20 = 320, so 640 by 360 is halved. An empty crop collapses to the area's centre.
    const Case frames[] = {
        {"fits: centred, exact size", {272, 153}, {0, 0, 1024, 724}, {376, 285.5, 272, 153}},
        {"too wide: shrunk to fit", {640, 360}, {0, 0, 340, 436}, {10, 128, 320, 180}},
        {"empty crop", {0, 0}, {0, 0, 100, 100}, {50, 50, 0, 0}},
    };
    for (const auto& c : frames)
        EXPECT_EQ(ImageCropViewController::cropFrameInArea(c.crop, c.area), c.frame) << c.name;

    struct Fill {
        const char* name;
        Size image;
        Rect frame;
        Rect expected;
    };
    // The larger of the two ratios wins, so the frame is covered with no gap, and the picture is
    // centred on it. Wide: max(100/400, 100/200) = 0.5 gives 200 by 100, from x = 150 - 100 = 50.
    // Tall: max(150/300, 100/600) = 0.5 gives 150 by 300, from y = 50 - 150 = -100.
    const Fill fills[] = {
        // A wide picture is as high as the frame; a tall one as wide.
        {"wide", {400, 200}, {100, 100, 100, 100}, {50, 100, 200, 100}},
        {"tall", {300, 600}, {0, 0, 150, 100}, {0, -100, 150, 300}},
    };
    for (const auto& c : fills)
        EXPECT_EQ(ImageCropViewController::initialImageFrame(c.image, c.frame), c.expected)
            << c.name;

    // Dragging past an edge stops with the edge on the frame's edge.
    const Rect frame(100, 100, 100, 100);
    // The picture's left edge, 180, has passed the frame's at 100 and is pulled back to it. It is
    // exactly as high as the frame, so y can only be 100.
    EXPECT_EQ(ImageCropViewController::coveringImageFrame({180, 40, 200, 100}, frame),
              Rect(100, 100, 200, 100));
    // Here the picture ends at x = -100, left of the whole frame. Its right edge is brought to the
    // frame's right edge, 200, so x becomes 0.
    EXPECT_EQ(ImageCropViewController::coveringImageFrame({-300, 100, 200, 100}, frame),
              Rect(0, 100, 200, 100));
    // The frame over the picture's right half, at a zoom of 0.5.
    EXPECT_EQ(ImageCropViewController::cropRectInImage({400, 200}, {0, 100, 200, 100}, frame),
              Rect(200, 0, 200, 200));
}

// Stands in as the delegate of both screens. It counts each kind of callback and keeps the latest
// result, and it dismisses nothing, so a screen stays up until the test takes it down.
class PickRecorder : public ui::ImageCropViewControllerDelegate,
                     public ui::ImagePickerControllerDelegate {
  public:
    gfx::ImagePtr cropped;
    ui::ImagePickerMediaInfo picked;
    int crops = 0, cropCancels = 0, picks = 0, pickerCancels = 0;
    void imageCropViewController_didFinishCroppingImage(ImageCropViewController&,
                                                        gfx::ImagePtr image) override {
        ++crops;
        cropped = image;
    }
    void imageCropViewControllerDidCancel(ImageCropViewController&) override { ++cropCancels; }
    void imagePickerController_didFinishPickingMediaWithInfo(
        ui::ImagePickerController&, const ui::ImagePickerMediaInfo& info) override {
        ++picks;
        picked = info;
    }
    void imagePickerControllerDidCancel(ui::ImagePickerController&) override { ++pickerCancels; }
};

class ImagePickerTest : public ::testing::Test {
  protected:
    // The shared state is reset before the window is built, so that nothing set by an earlier test
    // reaches this one.
    void SetUp() override {
        base::resetAllForTesting();
        window_ = ui::Window::create();
        root_ = ui::ViewController::create();
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
        recorder_ = std::make_shared<PickRecorder>();
    }
    // The window and its root controller are let go before the reset, so the fixture no longer
    // holds them while shared state is cleared.
    void TearDown() override {
        window_.reset();
        root_.reset();
        base::resetAllForTesting();
    }
    // Presents without animation, then gives the screen a second of run loop and a layout pass, so
    // that frames and tap positions are settled when the test reads them.
    void present(const std::shared_ptr<ui::ViewController>& vc) {
        root_->presentViewController(vc, false);
        driver_.runFor(1);
        driver_.layout();
    }
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<PickRecorder> recorder_;
    // Built with the fixture, before SetUp has made a window, so it is given none and has to find
    // one when it is used.
    ui::testing::UIDriver driver_;
};

TEST_F(ImagePickerTest, CropScreenShowsTheExactFrameAndHandsBackWhatIsInside) {
    auto crop = ImageCropViewController::create();
    crop->setSourceImage(quarters({800, 600}));
    crop->setCropSize({272, 153});
    crop->setDelegate(recorder_);
    present(crop);

    // The picture of 800 by 600 needs a zoom of max(272/800, 153/600) = 0.34 to cover the frame,
    // which makes it 272 by 204.
    EXPECT_EQ(crop->cropFrame().size, Size(272, 153));
    // The picture covers the frame at the smallest zoom: as wide as the frame.
    EXPECT_DOUBLE_EQ(crop->imageFrame().width(), 272);
    ASSERT_TRUE(driver_.screenshot(screenshotPath("image-crop-screen.png")));

    // A finger drags the picture up: it stops with its lower edge on the frame's.
    ASSERT_TRUE(driver_.swipe(crop->cropFrame().center(),
                              {crop->cropFrame().center().x, crop->cropFrame().minY() - 40}));
    // The picture is 51 points higher than the frame, 25.5 above and below. The drag of 76.5 + 40
    // = 116.5 points asks for more than that, so the limit is what stops it.
    EXPECT_DOUBLE_EQ(crop->imageFrame().maxY(), crop->cropFrame().maxY());
    // Zoomed in and dragged as far left and up as it goes: the frame is on the lower right
    // quarter.
    crop->zoomBy(2);
    // At twice the covering zoom the picture is 544 by 408, and the pan is far beyond what is left
    // to move. The frame ends over the source from (400, 375) to (800, 600), which lies wholly in
    // the yellow quarter.
    crop->panBy({-2000, -2000});
    driver_.tapText("选取");
    ASSERT_EQ(recorder_->crops, 1);
    ASSERT_TRUE(recorder_->cropped);
    // The crop's size in pixels is left open; only its shape must match the frame, with a little
    // room for rounding. Here 400 by 225 gives the same 1.78 as 272 by 153.
    EXPECT_NEAR(recorder_->cropped->size().width / recorder_->cropped->size().height, 272.0 / 153,
                0.02);
    const auto corner = recorder_->cropped->colorAt(
        {recorder_->cropped->size().width - 2, recorder_->cropped->size().height - 2});
    EXPECT_GT(corner.r, 0.8);  // the yellow quarter
    EXPECT_GT(corner.g, 0.7);

    // Choosing did not close the screen, since the recorder only counts, so the same screen can
    // still be cancelled. The crop count must stay at 1.
    driver_.tapText("取消");
    EXPECT_EQ(recorder_->cropCancels, 1);
    EXPECT_EQ(recorder_->crops, 1);

    // Zooming stays between the covering zoom and four times it.
    crop->zoomBy(100);
    // The picture was already at twice the covering zoom, so the request comes to 200 times and is
    // cut to 4: 272 * 4 = 1088 points. The next call asks for far less than 1 and is raised to 1.
    EXPECT_DOUBLE_EQ(crop->imageFrame().width(), 272 * 4);
    crop->zoomBy(0.001);
    EXPECT_DOUBLE_EQ(crop->imageFrame().width(), 272);
}

TEST_F(ImagePickerTest, LibraryPicksInjectedPicturesWithOrWithoutEditing) {
    ui::ImagePickerController::setLibraryImages(
        {quarters({400, 300}), quarters({300, 400}), quarters({200, 200}), nullptr});
    // The null entry is dropped: four go in, three come out.
    EXPECT_EQ(ui::ImagePickerController::libraryImages().size(), 3u);

    struct Case {
        bool editing;
        std::size_t index;
        Size original;
        bool edited;
    };
    // One round picks the second picture as it is, the other the first picture through the edit
    // screen. The recorder is reset by assignment, so it stays the same object and its counts
    // start from 0 in each round.
    for (const Case& c : {Case{false, 1, {300, 400}, false}, Case{true, 0, {400, 300}, true}}) {
        *recorder_ = PickRecorder();
        auto picker = ui::ImagePickerController::create();
        picker->setAllowsEditing(c.editing);
        picker->setDelegate(recorder_);
        present(picker);
        if (!c.editing) {
            ASSERT_TRUE(driver_.screenshot(screenshotPath("image-picker-library.png")));
        }
        // Pictures in the library are found by the identifier "picture-" and their index, counted
        // from 0 in the order they were injected.
        ASSERT_TRUE(driver_.tap(
            driver_.findViewByAccessibilityIdentifier("picture-" + std::to_string(c.index))));
        driver_.runFor(1);
        if (c.editing) {
            // The square edit screen is pushed; choosing there finishes the pick.
            ASSERT_EQ(recorder_->picks, 0);
            driver_.tapText("选取");
        }
        ASSERT_EQ(recorder_->picks, 1);
        EXPECT_EQ(recorder_->picked.originalImage->size(), c.original);
        // The edited picture is present only when editing was allowed; the original comes back in
        // both rounds.
        EXPECT_EQ(recorder_->picked.editedImage != nullptr, c.edited);
        if (c.edited) {
            EXPECT_NEAR(recorder_->picked.editedImage->size().width,
                        recorder_->picked.editedImage->size().height, 1);
        }
        driver_.tapText("取消");  // the library's own cancel goes to the delegate
        if (!c.editing) {
            // The picker was still up after its pick and could be cancelled, so one round yields a
            // pick and a cancel. The count is checked in the round with no edit screen.
            EXPECT_EQ(recorder_->pickerCancels, 1);
        }
        // The picker does not leave by itself, and the next round presents another one on the same
        // root.
        picker->dismissViewControllerAnimated(false);
        driver_.runFor(1);
    }
}

// Sets environment variables for one test and puts them back after it (nullptr: unset).
class ScopedEnvironment {
  public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // Copies the old value before the variable is changed, since the pointer from getenv may
        // not survive that. An empty optional records that the variable was unset, which is not
        // the same as set to nothing.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        // Goes backwards so that the oldest saved value is written last. PELINOR_PICTURES is set
        // three times below; the saved values are the original, unset and "/srv/other", and
        // restoring them in reverse order ends on the original.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Without $PELINOR_PICTURES the library is the user's pictures folder, as the desktop's
// user-dirs.dirs names it; a library with no folder shows "没有照片".
TEST_F(ImagePickerTest, TheLibraryIsTheUsersPicturesFolder) {
    namespace fs = std::filesystem;
    // A home folder of the test's own inside the sandbox. With XDG_CONFIG_HOME unset, the settings
    // file is looked for in its .config folder.
    const fs::path home = fs::path(base::Sandbox::tmpPath()) / "home";
    fs::create_directories(home / ".config");
    // The destructor restores the environment even when a failed ASSERT leaves the test early.
    ScopedEnvironment env;
    env.set("HOME", home.c_str());
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("PELINOR_PICTURES", nullptr);
    const std::string h = home.string();
    struct Case {
        const char* what;
        const char* userDirs;  // nullptr: no user-dirs.dirs
        std::string folder;
    };
    // The value must be in quotes, and $HOME stands for the home folder. A missing file, a missing
    // key or an unquoted value falls back to Pictures under the home folder, while a value that
    // names the home folder itself gives no folder at all.
    const Case cases[] = {
        {"no user-dirs.dirs", nullptr, h + "/Pictures"},
        {"under the home folder",
         "# made by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", h + "/Bilder"},
        {"absolute", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/photos\"\n",
         "/srv/photos"},
        {"turned off (the home folder)", "XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
        {"malformed (as not named)", "XDG_PICTURES_DIR=$HOME/Bilder\n", h + "/Pictures"},
        {"not named", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", h + "/Pictures"},
    };
    const std::string userDirs = (home / ".config" / "user-dirs.dirs").string();
    for (const Case& c : cases) {
        // Clears the file of the round before, so a case without one really runs without it.
        base::FileManager::remove(userDirs);
        if (c.userDirs) {
            ASSERT_TRUE(
                base::FileManager::writeFileAtomically(userDirs, std::string_view(c.userDirs)));
        }
        // The folder is worked out afresh on each call; the changing files would not show
        // otherwise.
        EXPECT_EQ(ui::ImagePickerController::libraryFolder(), c.folder) << c.what;
    }
    // The variable wins over user-dirs.dirs and is taken as it is. It is unset again below so that
    // the folder named by the file counts.
    env.set("PELINOR_PICTURES", "/srv/other");
    EXPECT_EQ(ui::ImagePickerController::libraryFolder(), "/srv/other");
    env.set("PELINOR_PICTURES", nullptr);

    // The folder's pictures fill the library the picker shows.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(
        userDirs, std::string_view("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n")));
    fs::create_directories(home / "Bilder");
    ASSERT_TRUE(quarters({120, 80})->writePng((home / "Bilder" / "a.png").string()));
    auto picker = ui::ImagePickerController::create(ui::ImagePickerSourceType::PhotoLibrary);
    picker->setDelegate(recorder_);
    present(picker);
    EXPECT_FALSE(driver_.hasText("没有照片"));
    // Nothing was injected here, so the one picture must have come from the folder.
    ASSERT_EQ(ui::ImagePickerController::libraryImages().size(), 1u);
    EXPECT_EQ(ui::ImagePickerController::libraryImages()[0]->size(), Size(120, 80));
}

TEST_F(ImagePickerTest, CameraIsNotAvailableUntilItHasPictures) {
    EXPECT_FALSE(
        ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera));
    EXPECT_TRUE(
        ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::PhotoLibrary));
    // A picker can be made and shown even for a source that is not available; it shows a message,
    // and takePicture returns false.
    auto picker = ui::ImagePickerController::create(ui::ImagePickerSourceType::Camera);
    picker->setDelegate(recorder_);
    present(picker);
    EXPECT_TRUE(driver_.hasText("相机不可用"));
    EXPECT_FALSE(picker->takePicture());
    picker->dismissViewControllerAnimated(false);
    driver_.runFor(1);

    // Injected pictures make the camera available at once, with no new setup.
    ui::ImagePickerController::setCameraImages({quarters({640, 480})});
    EXPECT_TRUE(
        ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera));
    auto camera = ui::ImagePickerController::create(ui::ImagePickerSourceType::Camera);
    camera->setDelegate(recorder_);
    present(camera);
    driver_.tapText("拍照");
    // The recorder was not reset after the first picker, so a count of 1 also shows that the
    // refused takePicture reported nothing.
    ASSERT_EQ(recorder_->picks, 1);
    EXPECT_EQ(recorder_->picked.originalImage->size(), Size(640, 480));
}

// The desktop's camera, with FFmpeg's generated test picture standing in for the device: the
// view finder shows its live picture, "拍照" takes a picture, and in the film mode "录像" and
// "停止" record an MP4.
TEST_F(ImagePickerTest, TheDesktopCameraTakesPicturesAndFilms) {
    // The input is set before the camera is installed and asked for. It generates frames of 320 by
    // 240 at 25 a second, and sound is switched off.
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"media", base::Value::dictionary(
                       {{"cameraInput", base::Value("lavfi:testsrc=size=320x240:rate=25")},
                        {"soundInput", base::Value("none")}})}}));
    media::VideoCamera::install();
    ASSERT_TRUE(
        ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera));
    auto camera = ui::ImagePickerController::create(ui::ImagePickerSourceType::Camera);
    camera->setDelegate(recorder_);
    present(camera);
    // The view finder's picture changes as the camera's does.
    auto finder = std::dynamic_pointer_cast<ui::ImageView>(
        driver_.findViewByAccessibilityIdentifier("viewfinder"));
    // Null if there is no such view or if it is not an image view.
    ASSERT_TRUE(finder);
    // Holds the addresses of the images seen. An address used again counts once, so the count can
    // fall short of the real number of pictures but never exceed it.
    std::set<const gfx::Image*> pictures;
    // Frames arrive in real time, so the wait ends as soon as three have been seen, and its limit
    // of 60 seconds is scaled for slower runs.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] {
            if (finder->image()) pictures.insert(finder->image().get());
            return pictures.size() >= 3;
        },
        60 * base::realTimeLimitScale()));
    ASSERT_TRUE(driver_.screenshot(screenshotPath("image-picker-camera.png")));
    driver_.tapText("拍照");
    ASSERT_EQ(recorder_->picks, 1);
    EXPECT_EQ(recorder_->picked.originalImage->size(), Size(320, 240));
    // A still picture has no media file; only the film below sets this URL.
    EXPECT_TRUE(recorder_->picked.mediaURL.empty());
    camera->dismissViewControllerAnimated(false);
    driver_.runFor(1);

    auto film = ui::ImagePickerController::create(ui::ImagePickerSourceType::Camera);
    film->setMediaType(ui::ImagePickerMediaType::Movie);
    film->setDelegate(recorder_);
    present(film);
    driver_.tapText("录像");
    EXPECT_TRUE(film->isCapturingVideo());
    driver_.layout();
    ASSERT_TRUE(driver_.screenshot(screenshotPath("image-picker-camera-recording.png")));
    driver_.tapText("停止");
    // The film is not ready when "停止" is tapped, so the test waits for the delegate. The count to
    // reach is 2 because the recorder still holds the photo's pick. A timeout is caught by the
    // assertion that follows.
    base::RunLoop::main().runUntil([&] { return recorder_->picks == 2; },
                                   60 * base::realTimeLimitScale());
    ASSERT_EQ(recorder_->picks, 2);
    EXPECT_FALSE(film->isCapturingVideo());
    EXPECT_TRUE(recorder_->picked.mediaURL.ends_with(".mp4"));
    EXPECT_TRUE(base::FileManager::exists(recorder_->picked.mediaURL));
    // The film is a real file on disk, so the test deletes it when it has been checked.
    base::FileManager::remove(recorder_->picked.mediaURL);
}

}  // namespace
