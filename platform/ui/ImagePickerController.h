#pragma once
// ui::ImagePickerController: the system photo picker, a navigation controller the owner presents
// (modally or in a popover). Its first screen is the photo library, a grid of the pictures the
// platform holds, or the camera. This machine has neither a photo store nor a camera of its own:
// the library holds the pictures given to setLibraryImages (tests inject them), else the PNG and
// JPEG files of the user's pictures folder (see libraryFolder; $PELINOR_PICTURES names another);
// with none the screen says "没有照片"). The camera is the device set with setCameraDevice (the
// media layer installs the desktop's camera at launch), or pictures a test gives with
// setCameraImages (each shot takes the next one); with neither, or a device that is not there, it
// is "not available" and isSourceTypeAvailable says so, so callers take their "no camera" road.
// With the movie media type the camera records a film: the shutter starts and stops it and the
// delegate gets the MP4's path in mediaURL.
//
// Picking a picture: with editing allowed, a square crop screen follows and the delegate gets the
// original and the cropped picture; without, the delegate gets the original at once. Cancel
// ("取消" in the bar) goes to the delegate; its default dismisses the picker. The picker never
// dismisses itself after a pick: its owner does.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/NavigationController.h"

namespace ui {

enum class ImagePickerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

enum class ImagePickerMediaType { Image, Movie };

struct ImagePickerMediaInfo {
    std::string mediaURL;         // a film: the path of its MP4 file; empty for a picture
    gfx::ImagePtr originalImage;  // upright
    gfx::ImagePtr editedImage;    // with editing allowed: the cropped picture; else nullptr
    gfx::Rect cropRect;           // the edited part, in points of the original
};

class ImagePickerController;

class ImagePickerControllerDelegate {
  public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerController_didFinishPickingMediaWithInfo(ImagePickerController&,
                                                                     const ImagePickerMediaInfo&) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

class ImagePickerController : public NavigationController {
  public:
    static constexpr double kThumbnailSize = 96;
    static constexpr double kThumbnailGap = 4;

    static std::shared_ptr<ImagePickerController> create(
        ImagePickerSourceType source = ImagePickerSourceType::PhotoLibrary);
    // For subclasses: makes one and loads its first screen.
    template <class T>
    static std::shared_ptr<T> createAs(ImagePickerSourceType source) {
        auto picker = ViewController::make<T>();
        picker->setSourceType(source);
        return picker;
    }
    std::string className() const override { return "ImagePickerController"; }

    static bool isSourceTypeAvailable(ImagePickerSourceType source);

    // --- What the platform holds (process-wide; reset between tests) ---
    static void setLibraryImages(std::vector<gfx::ImagePtr> images);
    static const std::vector<gfx::ImagePtr>& libraryImages();
    // The folder the library is read from when no pictures were given: $PELINOR_PICTURES, else
    // the user's pictures folder (XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else
    // ~/Pictures); empty when there is none.
    static std::string libraryFolder();
    // The PNG and JPEG files of a folder, in name order; false when it cannot be read.
    static bool loadLibraryImagesFromFolder(const std::string& folder);
    static void setCameraImages(std::vector<gfx::ImagePtr> images);
    // A camera of the machine. `available` is asked each time the camera is about to be used.
    struct CameraDevice {
        std::function<bool()> available;
        std::function<gfx::ImagePtr()> takePicture;
        // Starts the live picture of the view finder: pictures reach the sink on the main thread
        // while the returned session is held.
        std::function<std::shared_ptr<void>(std::function<void(gfx::ImagePtr)> sink)> startPreview;
        // Starts a film into the path; `done` later gets the path, or "" when it failed.
        std::function<bool(const std::string& path, std::function<void(const std::string&)> done)>
            startRecording;
        std::function<void()> stopRecording;
    };
    static void setCameraDevice(CameraDevice device);

    ImagePickerSourceType sourceType() const { return sourceType_; }
    // Shows the source's first screen (a camera that is not available shows a notice).
    void setSourceType(ImagePickerSourceType source);
    ImagePickerMediaType mediaType() const { return mediaType_; }
    // Set before the picker is shown (the camera screen reads it as it loads).
    void setMediaType(ImagePickerMediaType type) { mediaType_ = type; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool on) { allowsEditing_ = on; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> d) { delegate_ = std::move(d); }

    // What a tap on a thumbnail (or the shutter) does: picks the library's picture at `index`
    // (the camera's next shot for the camera). False when there is no such picture.
    bool pickImageAtIndex(std::size_t index);
    bool takePicture();
    // A film with the camera (movie type): started by the shutter, finished by it again or by the
    // camera; the delegate then gets the film. False when there is no camera that records.
    bool startVideoCapture();
    void stopVideoCapture();
    bool isCapturingVideo() const { return capturing_; }
    void cancelPicking();

  private:
    void showFirstScreen();
    void picked(gfx::ImagePtr image);

    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    ImagePickerMediaType mediaType_ = ImagePickerMediaType::Image;
    bool allowsEditing_ = false;
    bool capturing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    std::shared_ptr<void> editor_;  // the delegate of the editing crop screen while it is up
};

}  // namespace ui
