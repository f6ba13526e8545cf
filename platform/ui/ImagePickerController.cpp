/*
 * Lets the user choose a picture from a library or take a picture or film with a camera, and
 * reports the result to the picker's delegate. The pictures and the camera device sit in one
 * process-wide store, shared by all pickers; the static setters fill it and the screens read it as
 * they load. Setting the source puts a library or camera screen at the root, whose buttons call
 * back into the picker. Pictures from either source pass through picked(), which reports at once
 * or first pushes a crop screen whose delegate then reports. Films skip that path and are reported
 * from the recorder's completion callback.
 */
#include "ui/ImagePickerController.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include <unistd.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/Strings.h"
#include "base/TestReset.h"
#include "gfx/Font.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageCropViewController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/ScrollView.h"

namespace ui {
namespace {
namespace image_picker {

// What the pickers share. A test reset replaces it whole, so the camera device and the folder flag
// go back to their defaults along with the pictures.
struct Store {
    std::vector<gfx::ImagePtr> library;
    std::vector<gfx::ImagePtr> camera;
    // Counts the injected pictures already handed out. It is not wrapped itself; readers take it
    // modulo the number of pictures.
    std::size_t shots = 0;
    ImagePickerController::CameraDevice device;
    bool folderTried = false;  // the $PELINOR_PICTURES folder was read (or there is none)
};
Store& store() {
    // Built on first use, so code that runs during static initialisation can already call this.
    static Store s;
    return s;
}

bool deviceAvailable() {
    const auto& d = store().device;
    // A default CameraDevice has empty functions, and calling an empty std::function throws, hence
    // the test before the call.
    return d.available && d.available();
}

// The picker's first screens: they call back into the picker they belong to.
class SourceScreen : public ViewController {
  public:
    // Must be set before the view loads, because viewDidLoad copies it into the button handlers.
    // It is weak since the picker owns its screens.
    std::weak_ptr<ImagePickerController> picker;

    void addCancel() {
        // The handler holds the picker weakly; a strong pointer would close a cycle from picker to
        // screen to button and back.
        std::weak_ptr<ImagePickerController> weak = picker;
        navigationItem()->setRightBarButtonItem(
            BarButtonItem::create("取消", BarButtonItemStyle::Plain, [weak](BarButtonItem&) {
                if (auto p = weak.lock()) p->cancelPicking();
            }));
    }
    void addNotice(const std::string& text) {
        auto label = Label::create(view()->bounds());
        label->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        label->setText(text);
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setTextColor(gfx::Color(0.5, 0.5, 0.5));
        label->setFont(gfx::Font::systemFont(20));
        view()->addSubview(label);
    }
};

// The grid of thumbnails. Cells are made once, when the view loads, and only moved on later
// layouts; a cell's number is its picture's index in the library.
class LibraryScreen : public SourceScreen {
  public:
    std::string className() const override { return "ImagePickerLibraryScreen"; }
    void viewDidLoad() override {
        setTitle("照片");
        view()->setBackgroundColor(gfx::Color::white());
        addCancel();
        // The first call may read the pictures folder from disk, so loading this screen is what
        // usually fills the library.
        const auto& images = ImagePickerController::libraryImages();
        if (images.empty()) return addNotice("没有照片");
        grid_ = ScrollView::create(view()->bounds());
        grid_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        view()->addSubview(grid_);
        std::weak_ptr<ImagePickerController> weak = picker;
        for (std::size_t i = 0; i < images.size(); ++i) {
            auto cell = Button::create();
            cell->setClipsToBounds(true);
            // The picture is turned upright before the square thumbnail is made, so that the crop
            // to a square works on the picture as it is seen.
            cell->setBackgroundImage_forState(
                images[i]->upright()->aspectFill(
                    {ImagePickerController::kThumbnailSize, ImagePickerController::kThumbnailSize}),
                ControlState::Normal);
            cell->setAccessibilityIdentifier("picture-" + std::to_string(i));
            // The handler keeps the index and not the picture; the lookup happens at the tap, and
            // pickImageAtIndex checks the range.
            cell->addAction(
                [weak, i](Control&) {
                    if (auto p = weak.lock()) p->pickImageAtIndex(i);
                },
                ControlEvent::TouchUpInside);
            grid_->addSubview(cell);
        }
    }
    void viewDidLayoutSubviews() override {
        // With an empty library there is a notice and no grid.
        if (!grid_) return;
        // Rows from the top, below the bar; as many columns as fit.
        const double top = 64, cell = ImagePickerController::kThumbnailSize,
                     gap = ImagePickerController::kThumbnailGap;
        const double width = view()->bounds().width();
        // Each column takes a cell and a gap, plus one gap at the edge. At width 320 that is (320
        // - 4) / 100, so 3 columns; a very narrow view still gets one.
        const int columns = std::max(1, int((width - gap) / (cell + gap)));
        // Centres the columns; the last one has no gap after it, so one gap is added back. At
        // width 320 with 3 columns: (320 - 300 + 4) / 2 = 12 on either side.
        const double left = (width - columns * (cell + gap) + gap) / 2;
        const auto& cells = grid_->subviews();
        std::size_t n = 0;
        for (const auto& v : cells) {
            // Subviews of the scroll view that are not cells are passed over without using up a
            // place in the grid.
            if (!dynamic_cast<Button*>(v.get())) continue;
            const int row = int(n / std::size_t(columns)), column = int(n % std::size_t(columns));
            v->setFrame({left + column * (cell + gap), top + gap + row * (cell + gap), cell, cell});
            ++n;
        }
        // Rounds up so that a partly filled last row counts: 7 pictures in 3 columns give (7 + 2)
        // / 3 = 3 rows, and a content height of 64 + 4 + 300 = 368.
        const int rows = int((n + std::size_t(columns) - 1) / std::size_t(columns));
        grid_->setContentSize({width, top + gap + rows * (cell + gap)});
    }

  private:
    std::shared_ptr<ScrollView> grid_;
};

// The view finder and shutter. Injected pictures take precedence over the device, in the finder as
// in takePicture, so that the finder shows what the shutter will deliver.
class CameraScreen : public SourceScreen {
  public:
    std::string className() const override { return "ImagePickerCameraScreen"; }
    void viewDidLoad() override {
        setTitle("相机");
        view()->setBackgroundColor(gfx::Color::black());
        addCancel();
        if (!ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera))
            return addNotice("相机不可用");
        // The view finder shows the next injected shot, or the device's live picture.
        const auto& shots = store().camera;
        const auto& device = store().device;
        // Looks at the next shot without advancing the counter; only takePicture advances it.
        gfx::ImagePtr finder = !shots.empty() ? shots[store().shots % shots.size()] : nullptr;
        // A device that has no live picture but can take stills supplies one still for the finder.
        if (!finder && !device.startPreview && device.takePicture) finder = device.takePicture();
        // The picture may be null here: with a live device the first one arrives through the sink
        // after the screen appears.
        preview_ = ImageView::create(finder);
        preview_->setContentMode(ContentMode::ScaleAspectFit);
        preview_->setAccessibilityIdentifier("viewfinder");
        view()->addSubview(preview_);
        live_ = shots.empty() && device.startPreview;
        auto p = picker.lock();
        movie_ = p && p->mediaType() == ImagePickerMediaType::Movie;
        shutter_ = Button::create();
        shutter_->setTitle_forState(std::string(movie_ ? "录像" : "拍照"), ControlState::Normal);
        shutter_->setTitleColor_forState(gfx::Color::white(), ControlState::Normal);
        shutter_->titleLabel()->setFont(gfx::Font::systemFont(20));
        std::weak_ptr<ImagePickerController> weak = picker;
        shutter_->addAction(
            [weak, this](Control&) {
                auto p = weak.lock();
                if (!p) return;
                // For films the shutter is a toggle, and the picker's capturing state decides
                // which way it goes. The title changes only if recording really started.
                if (!movie_) {
                    p->takePicture();
                } else if (p->isCapturingVideo()) {
                    p->stopVideoCapture();
                } else if (p->startVideoCapture()) {
                    shutter_->setTitle_forState(std::string("停止"), ControlState::Normal);
                }
            },
            ControlEvent::TouchUpInside);
        view()->addSubview(shutter_);
    }
    void viewDidLayoutSubviews() override {
        // The notice took the place of the finder and shutter when no camera was available.
        if (!preview_) return;
        const gfx::Rect b = view()->bounds();
        // Leaves 64 points above and 80 below, and never a negative height. In a view 568 high the
        // finder is 424 high and ends at 488, 10 points above the shutter.
        preview_->setFrame({0, 64, b.width(), std::max(0.0, b.height() - 64 - 80)});
        shutter_->setFrame({b.midX() - 60, b.height() - 70, 120, 60});
    }

    // The live picture runs while the screen is shown.
    void viewWillAppear(bool animated) override {
        SourceScreen::viewWillAppear(animated);
        const auto& device = store().device;
        // A session already held is kept, so appearing twice without disappearing between does not
        // start a second one. The function is tested again because the device can be replaced
        // after the view loaded.
        if (!live_ || previewSession_ || !device.startPreview) return;
        // The sink belongs to the device's session and must not keep the finder alive; a picture
        // that comes after the view is gone is dropped.
        std::weak_ptr<ImageView> weakFinder = preview_;
        previewSession_ = device.startPreview([weakFinder](gfx::ImagePtr picture) {
            if (auto finder = weakFinder.lock()) finder->setImage(std::move(picture));
        });
    }
    void viewDidDisappear(bool animated) override {
        SourceScreen::viewDidDisappear(animated);
        // Giving up the session is what ends the live picture; the next appearance starts a new
        // one.
        previewSession_.reset();
    }

  private:
    std::shared_ptr<ImageView> preview_;
    std::shared_ptr<Button> shutter_;
    std::shared_ptr<void> previewSession_;
    bool live_ = false;  // the device's live picture, not injected shots
    bool movie_ = false;
};

// The square crop screen of a picker that allows editing.
class Editor : public ImageCropViewControllerDelegate {
  public:
    // Weak, because the picker itself holds this object in editor_.
    std::weak_ptr<ImagePickerController> picker;
    gfx::ImagePtr original;
    void imageCropViewController_didFinishCroppingImage(ImageCropViewController& crop,
                                                        gfx::ImagePtr image) override {
        auto p = picker.lock();
        if (!p) return;
        ImagePickerMediaInfo info;
        info.originalImage = original;
        info.editedImage = std::move(image);
        // Worked out from where the picture and the frame stand on the crop screen at this moment,
        // in points of the upright original.
        info.cropRect = ImageCropViewController::cropRectInImage(
            original->size(), crop.imageFrame(), crop.cropFrame());
        if (auto d = p->delegate())
            d->imagePickerController_didFinishPickingMediaWithInfo(*p, info);
    }
    void imageCropViewControllerDidCancel(ImageCropViewController&) override {
        // Back to the source screen to choose again.
        if (auto p = picker.lock()) p->popViewControllerAnimated(true);
    }
};

}  // namespace image_picker
}  // namespace

static const base::TestResetRegistration imagePickerReset("ImagePickerController",
                                                          base::ResetLayer::Ui,
                                                          [] { image_picker::store() = {}; });

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

std::shared_ptr<ImagePickerController> ImagePickerController::create(ImagePickerSourceType source) {
    return createAs<ImagePickerController>(source);
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
    // Injected pictures count as a camera, so tests need no device. The library sources are
    // available even when empty; their screen then shows a notice.
    if (source == ImagePickerSourceType::Camera)
        return !image_picker::store().camera.empty() || image_picker::deviceAvailable();
    return true;
}

void ImagePickerController::setLibraryImages(std::vector<gfx::ImagePtr> images) {
    // Nulls are dropped here because the grid and picked() use the entries without testing them.
    images.erase(std::remove(images.begin(), images.end(), nullptr), images.end());
    image_picker::store().library = std::move(images);
    // Marks the library as decided, so that a list deliberately set to empty stays empty and is
    // not filled from the folder.
    image_picker::store().folderTried = true;
}

const std::vector<gfx::ImagePtr>& ImagePickerController::libraryImages() {
    auto& s = image_picker::store();
    if (s.library.empty() && !s.folderTried) {
        // Set before the attempt, so that a missing or unreadable folder is tried once and not
        // again on each call.
        s.folderTried = true;
        const std::string folder = libraryFolder();
        if (!folder.empty()) loadLibraryImagesFromFolder(folder);
    }
    return s.library;
}

namespace {
// The value of XDG_PICTURES_DIR in a user-dirs.dirs text ("$HOME/Pictures" or an absolute
// path, in double quotes), with $HOME put in; empty when the line is missing or malformed.
std::string picturesDirFromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    for (std::string raw; std::getline(lines, raw);) {
        const std::string line = base::trimmed(raw);
        constexpr std::string_view key = "XDG_PICTURES_DIR=";
        // The key must start the trimmed line, so a line commented out with # does not match. The
        // first line that matches decides the result.
        if (!line.starts_with(key)) continue;
        std::string value = line.substr(key.size());
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
        value = value.substr(1, value.size() - 2);
        // With home "/home/u", "$HOME/Pictures" becomes "/home/u/Pictures". Without a home
        // directory the value cannot be resolved and counts as missing.
        if (value.starts_with("$HOME"))
            return home.empty() ? std::string() : home + value.substr(5);
        // A relative path is refused, which sends the caller to its default folder.
        return value.starts_with("/") ? value : std::string();
    }
    return {};
}
}  // namespace

std::string ImagePickerController::libraryFolder() {
    const char* named = std::getenv("PELINOR_PICTURES");
    // A variable that is set but empty counts as unset, here and for XDG_CONFIG_HOME below.
    if (named && *named) return named;
    const char* homeEnv = std::getenv("HOME");
    const std::string home = homeEnv ? homeEnv : "";
    const char* configEnv = std::getenv("XDG_CONFIG_HOME");
    const std::string config =
        configEnv && *configEnv ? configEnv : (home.empty() ? "" : home + "/.config");
    if (!config.empty()) {
        if (auto text = base::FileManager::readText(config + "/user-dirs.dirs")) {
            const std::string dir = picturesDirFromUserDirs(*text, home);
            // A pictures folder set to the home folder itself means "none" to the desktop.
            if (!dir.empty() && dir != home && dir != home + "/") return dir;
            // Here the entry names the home folder, so the answer is no folder at all. A missing
            // or malformed entry gives an empty dir instead and falls through to the default
            // below.
            if (!dir.empty()) return {};
        }
    }
    return home.empty() ? std::string() : home + "/Pictures";
}

bool ImagePickerController::loadLibraryImagesFromFolder(const std::string& folder) {
    auto names = base::FileManager::contentsOfDirectory(folder);
    if (!names) return false;
    // A directory listing has no dependable order; sorting keeps the picture indices stable. Names
    // compare character by character, so "IMG_10.png" comes before "IMG_2.png".
    std::sort(names->begin(), names->end());
    std::vector<gfx::ImagePtr> images;
    for (const auto& name : *names) {
        const std::string lower = base::lowercased(name);
        if (!lower.ends_with(".png") && !lower.ends_with(".jpg") && !lower.ends_with(".jpeg"))
            continue;
        // The lowercased name serves only the extension test; the file is opened by its real name.
        // A file that yields no image is skipped and the rest still load.
        if (auto image = gfx::Image::fromFile(folder + "/" + name, 1)) images.push_back(image);
    }
    // Replaces the current library, also when the folder held no pictures; an unreadable folder
    // returned earlier and left it alone.
    setLibraryImages(std::move(images));
    return true;
}

void ImagePickerController::setCameraImages(std::vector<gfx::ImagePtr> images) {
    images.erase(std::remove(images.begin(), images.end(), nullptr), images.end());
    image_picker::store().camera = std::move(images);
    // A new set starts from its first picture.
    image_picker::store().shots = 0;
}

void ImagePickerController::setCameraDevice(CameraDevice device) {
    image_picker::store().device = std::move(device);
}

void ImagePickerController::setSourceType(ImagePickerSourceType source) {
    sourceType_ = source;
    // Rebuilds the stack even if the source is unchanged, so an open crop screen is dropped too.
    showFirstScreen();
}

void ImagePickerController::showFirstScreen() {
    // Needs the picker to be owned by a shared_ptr already, so this cannot run from a constructor;
    // createAs sets the source only after make has returned.
    auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    std::shared_ptr<image_picker::SourceScreen> screen;
    if (sourceType_ == ImagePickerSourceType::Camera) {
        screen = ViewController::make<image_picker::CameraScreen>();
    } else {
        screen = ViewController::make<image_picker::LibraryScreen>();
    }
    // Comes before the screen joins the stack, since its viewDidLoad reads the pointer.
    screen->picker = self;
    setViewControllers({screen});
}

bool ImagePickerController::pickImageAtIndex(std::size_t index) {
    const auto& images = image_picker::store().library;
    if (index >= images.size()) return false;
    picked(images[index]);
    return true;
}

bool ImagePickerController::takePicture() {
    auto& s = image_picker::store();
    if (!s.camera.empty()) {
        // Goes round the injected pictures: with two of them, successive shots give the first, the
        // second, then the first again.
        picked(s.camera[s.shots++ % s.camera.size()]);
        return true;
    }
    // Both a device without this function and one that returns no picture end as false, with
    // nothing reported.
    gfx::ImagePtr shot = s.device.takePicture ? s.device.takePicture() : nullptr;
    if (!shot) return false;
    picked(shot);
    return true;
}

bool ImagePickerController::startVideoCapture() {
    auto& device = image_picker::store().device;
    if (capturing_ || !device.startRecording) return false;
    static int counter = 0;
    // The process id and a counter shared by all pickers keep films apart, even between processes
    // using the same folder; the first one is "capture-<pid>-1.mp4".
    const std::string path = base::Sandbox::tmpPath() + "/capture-" + std::to_string(::getpid()) +
                             "-" + std::to_string(++counter) + ".mp4";
    std::weak_ptr<ImagePickerController> weak =
        std::static_pointer_cast<ImagePickerController>(shared_from_this());
    // The film may finish after the picker is gone, so the callback holds it weakly and then
    // reports nothing.
    capturing_ = device.startRecording(path, [weak](const std::string& film) {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the failure test, so that a failed film also leaves the picker ready to
        // record again.
        self->capturing_ = false;
        if (film.empty()) return;
        ImagePickerMediaInfo info;
        info.mediaURL = film;
        if (auto d = self->delegate())
            d->imagePickerController_didFinishPickingMediaWithInfo(*self, info);
    });
    return capturing_;
}

void ImagePickerController::stopVideoCapture() {
    auto& device = image_picker::store().device;
    // Only asks the device to stop. capturing_ stays true until the completion callback runs, so a
    // start requested in between is refused.
    if (capturing_ && device.stopRecording) device.stopRecording();
}

void ImagePickerController::cancelPicking() {
    // With a delegate, closing is left to it, and the default implementation dismisses. Without
    // one the picker dismisses itself, so that Cancel still has an effect.
    if (auto d = delegate()) {
        d->imagePickerControllerDidCancel(*this);
    } else {
        dismissViewControllerAnimated(true);
    }
}

void ImagePickerController::picked(gfx::ImagePtr image) {
    // The image must not be null; the setters strip nulls and takePicture tests the device's shot
    // before calling this.
    gfx::ImagePtr original = image->upright();
    if (!allowsEditing_) {
        ImagePickerMediaInfo info;
        info.originalImage = original;
        // Without editing the rectangle is the whole picture, and editedImage stays null.
        info.cropRect = {gfx::Point(), original->size()};
        if (auto d = delegate())
            d->imagePickerController_didFinishPickingMediaWithInfo(*this, info);
        return;
    }
    auto editor = std::make_shared<image_picker::Editor>();
    editor->picker = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    editor->original = original;
    // The crop screen holds its delegate weakly, so this member is what keeps the editor alive
    // after the function returns. A later pick replaces it.
    editor_ = editor;
    auto crop = ImageCropViewController::create();
    crop->setSourceImage(original);
    const gfx::Size room = view()->bounds().size;
    // The square is at most 320 and never wider or higher than the picker's view: a view of 300 by
    // 500 gives 300, one of 768 by 1024 gives 320.
    const double side = std::min({320.0, room.width, room.height});
    crop->setCropSize({side, side});
    crop->setDelegate(editor);
    pushViewController(crop, true);
}

}  // namespace ui
