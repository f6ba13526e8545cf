#pragma once
// MessageReadManager: what the chat screen keeps across its message rows. It tracks the voice
// message that is playing (one at a time; the first play marks the message played in the chat
// store) and owns the full-screen image browser for pictures of image messages. One instance for
// the process; main thread only apart from its creation.
//
// PeliNorPhotoBrowser: the image browser. It pages through the photos its data source gives
// (pictures or picture addresses), zoomed to fill, with previous/next arrows; its navigation bar
// is hidden at once rather than after the usual delay.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ui/ViewController.h"

class MessageModel;
namespace gfx {
class Image;
using ImagePtr = std::shared_ptr<const Image>;
}  // namespace gfx
namespace ui {
class Button;
class ImageView;
class NavigationController;
}  // namespace ui

// One photo of the browser: a picture or the address (URL or file path) of one.
struct PhotoItem {
    gfx::ImagePtr image;
    std::string url;
};

class PhotoBrowserDataSource {
  public:
    virtual ~PhotoBrowserDataSource() = default;
    virtual std::size_t numberOfPhotosInPhotoBrowser() = 0;
    // nullptr for an index at or past the count.
    virtual const PhotoItem* photoBrowser_photoAtIndex(std::size_t index) = 0;
};

class PeliNorPhotoBrowser : public ui::ViewController {
  public:
    static std::shared_ptr<PeliNorPhotoBrowser> initWithDelegate(
        std::weak_ptr<PhotoBrowserDataSource> dataSource);
    std::string className() const override { return "PeliNorPhotoBrowser"; }

    // Settings, applied once by the manager.
    bool displayActionButton = true;
    bool displayNavArrows = false;
    bool displaySelectionButtons = false;
    bool alwaysShowControls = false;
    // A photo of about the view's shape fills the view; any other is shown whole.
    bool zoomPhotosToFill = false;
    // Whether zooming to fill keeps the photo nearly whole: its width-to-height ratio is within
    // a sixth of the view's. False for empty sizes.
    static bool photoAlmostFillsView(gfx::Size photo, gfx::Size view);
    bool enableGrid = true;
    bool startOnGrid = false;
    double delayToHideElements = 5;

    std::size_t currentIndex() const { return currentIndex_; }
    void setCurrentPhotoIndex(std::size_t index);
    std::size_t numberOfPhotos() const;
    void showNextPhotoAnimated(bool animated);
    void showPreviousPhotoAnimated(bool animated);
    void reloadData();
    // The picture shown now (nullptr while an address has not loaded or nothing is there).
    gfx::ImagePtr shownImage() const;
    bool controlsHidden() const { return controlsHidden_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void didReceiveMemoryWarning() override;

  private:
    void showPhoto();
    void layoutControls();
    void setControlsHidden_animated(bool hidden, bool animated);
    void hideControlsAfterDelay();

    std::weak_ptr<PhotoBrowserDataSource> dataSource_;
    std::size_t currentIndex_ = 0;
    bool controlsHidden_ = false;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Button> previousButton_, nextButton_;
};

class MessageReadManager : public PhotoBrowserDataSource,
                           public std::enable_shared_from_this<MessageReadManager> {
  public:
    static MessageReadManager& defaultManager();
    static void resetForTesting();

    // An element of the list the browser is shown with: a picture, an address, or something else
    // (skipped).
    using BrowserImage = std::variant<std::monostate, gfx::ImagePtr, std::string>;
    void showBrowserWithImages(const std::vector<BrowserImage>& images);
    void hideShowImagesVC();

    // True when `model` should start playing now. `update` gets (previous, current) models.
    using AudioUpdate = std::function<void(const std::shared_ptr<MessageModel>& previous,
                                           const std::shared_ptr<MessageModel>& current)>;
    bool prepareMessageAudioModel_updateViewCompletion(const std::shared_ptr<MessageModel>& model,
                                                       const AudioUpdate& update);
    // The voice model that was playing, or nullptr.
    std::shared_ptr<MessageModel> stopMessageAudioModel();

    const std::shared_ptr<MessageModel>& audioMessageModel() const { return audioMessageModel_; }
    const std::vector<PhotoItem>& photos() const { return photos_; }
    const std::shared_ptr<PeliNorPhotoBrowser>& photoBrowser();
    // Every read makes the browser reload its photos.
    const std::shared_ptr<ui::NavigationController>& photoNavigationController();
    void setContainerVC(std::weak_ptr<ui::ViewController> container) {
        containerVC_ = std::move(container);
    }

    std::size_t numberOfPhotosInPhotoBrowser() override { return photos_.size(); }
    const PhotoItem* photoBrowser_photoAtIndex(std::size_t index) override;

  private:
    std::shared_ptr<MessageModel> audioMessageModel_;
    std::vector<PhotoItem> photos_;
    std::shared_ptr<PeliNorPhotoBrowser> photoBrowser_;
    std::shared_ptr<ui::NavigationController> photoNavigationController_;
    std::weak_ptr<ui::ViewController> containerVC_;
};
