/*
 * Tracks the voice message being played and runs the full-screen picture browser. A showing starts
 * in showBrowserWithImages, which fills photos_, sets the browser to index 0 and presents the
 * navigation controller; the browser then pulls photos back through its weak data source whenever
 * its index changes or it reloads. Playback is separate: a row hands its model to
 * prepareMessageAudioModel_updateViewCompletion, which flips the playing flags, and
 * stopMessageAudioModel clears them. The manager creates the browser and its navigation controller
 * on first use and keeps them for later showings.
 */
#include "src/chat/MessageReadManager.h"

#include <cmath>
#include <mutex>

#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "services/ChatClient.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/chat/MessageModel.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/RootController.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace {
constexpr int kVoice = 5;
constexpr double kArrowSize = 44;

// Held by shared_ptr because the manager calls shared_from_this(), which throws std::bad_weak_ptr
// on an object that no shared_ptr owns.
std::shared_ptr<MessageReadManager>& sharedSlot() {
    static std::shared_ptr<MessageReadManager> manager;
    return manager;
}
std::mutex& creationLock() {
    static std::mutex lock;
    return lock;
}

bool isRemote(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// An arrow drawn as a text button, so the browser needs no pictures of its own.
std::shared_ptr<ui::Button> arrowButton(const char* title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTitle_forState(std::string(title), ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    button->setBackgroundColor(gfx::Color::fromWhite(0, 0.4));
    return button;
}
}  // namespace

// --- Browser -------------------------------------------------------------------------------------

std::shared_ptr<PeliNorPhotoBrowser> PeliNorPhotoBrowser::initWithDelegate(
    std::weak_ptr<PhotoBrowserDataSource> dataSource) {
    auto browser = ui::ViewController::make<PeliNorPhotoBrowser>();
    browser->dataSource_ = std::move(dataSource);
    return browser;
}

// The data source is held weakly, so a browser that outlives its manager counts 0 photos.
std::size_t PeliNorPhotoBrowser::numberOfPhotos() const {
    auto source = dataSource_.lock();
    return source ? source->numberOfPhotosInPhotoBrowser() : 0;
}

// Clamps to the last photo: index 5 of 3 photos becomes 2. The zero case comes first because count
// - 1 would wrap around on an unsigned 0. Before the view is loaded the index is just stored, and
// viewDidLoad shows the photo.
void PeliNorPhotoBrowser::setCurrentPhotoIndex(std::size_t index) {
    const std::size_t count = numberOfPhotos();
    currentIndex_ = count == 0 ? 0 : std::min(index, count - 1);
    if (isViewLoaded()) showPhoto();
}

// Compares index + 1 with the count rather than index with count - 1, which would wrap when there
// are no photos. At the last photo nothing happens.
void PeliNorPhotoBrowser::showNextPhotoAnimated(bool) {
    if (currentIndex_ + 1 < numberOfPhotos()) setCurrentPhotoIndex(currentIndex_ + 1);
}

void PeliNorPhotoBrowser::showPreviousPhotoAnimated(bool) {
    if (currentIndex_ > 0) setCurrentPhotoIndex(currentIndex_ - 1);
}

// Setting the same index again clamps it to the present count and redraws the photo, so a shorter
// list cannot leave the index past its end.
void PeliNorPhotoBrowser::reloadData() {
    setCurrentPhotoIndex(currentIndex_);
}

gfx::ImagePtr PeliNorPhotoBrowser::shownImage() const {
    return imageView_ ? imageView_->image() : nullptr;
}

void PeliNorPhotoBrowser::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::black());
    imageView_ = ui::ImageView::create(view()->bounds());
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->setClipsToBounds(true);
    imageView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    view()->addSubview(imageView_);
    if (displayNavArrows) {
        // The browser owns the buttons and the buttons own these actions, so a strong capture
        // would form a cycle and keep the browser alive.
        std::weak_ptr<PeliNorPhotoBrowser> weakSelf = sharedAs<PeliNorPhotoBrowser>();
        previousButton_ = arrowButton("<");
        previousButton_->addAction(
            [weakSelf](ui::Control&) {
                if (auto me = weakSelf.lock()) me->showPreviousPhotoAnimated(true);
            },
            ui::ControlEvent::TouchUpInside);
        nextButton_ = arrowButton(">");
        nextButton_->addAction(
            [weakSelf](ui::Control&) {
                if (auto me = weakSelf.lock()) me->showNextPhotoAnimated(true);
            },
            ui::ControlEvent::TouchUpInside);
        // Added after the image view, so that the arrows lie above the picture.
        view()->addSubview(previousButton_);
        view()->addSubview(nextButton_);
    }
    layoutControls();
    showPhoto();
}

void PeliNorPhotoBrowser::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The navigation bar goes at once; the arrows follow after the delay.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
    setControlsHidden_animated(false, false);
    hideControlsAfterDelay();
}

void PeliNorPhotoBrowser::viewDidLayoutSubviews() {
    layoutControls();
}

void PeliNorPhotoBrowser::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
}

// Both arrows are created together, so testing one is enough. In a 375 x 667 view they sit at y =
// 667 - 44 - 20 = 603, the left one at x = 20 and the right one at x = 375 - 20 - 44 = 311.
void PeliNorPhotoBrowser::layoutControls() {
    if (!previousButton_) return;
    const gfx::Rect b = view()->bounds();
    const double y = b.height() - kArrowSize - 20;
    previousButton_->setFrame(gfx::Rect{20, y, kArrowSize, kArrowSize});
    nextButton_->setFrame(gfx::Rect{b.width() - 20 - kArrowSize, y, kArrowSize, kArrowSize});
}

// `hidden` governs the arrows; the navigation bar is hidden either way. An arrow with nowhere to
// go stays hidden even while the controls are shown, so a single photo has neither arrow.
void PeliNorPhotoBrowser::setControlsHidden_animated(bool hidden, bool) {
    controlsHidden_ = hidden;
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
    const std::size_t count = numberOfPhotos();
    if (previousButton_) {
        previousButton_->setHidden(hidden || currentIndex_ == 0);
        nextButton_->setHidden(hidden || currentIndex_ + 1 >= count);
    }
}

void PeliNorPhotoBrowser::hideControlsAfterDelay() {
    if (alwaysShowControls) return;
    // The delayed task may run after the browser is gone, so it holds the browser weakly.
    std::weak_ptr<PeliNorPhotoBrowser> weakSelf = sharedAs<PeliNorPhotoBrowser>();
    base::RunLoop::main().postDelayed(delayToHideElements, [weakSelf] {
        if (auto me = weakSelf.lock()) me->setControlsHidden_animated(true, true);
    });
}

void PeliNorPhotoBrowser::showPhoto() {
    if (!imageView_) return;
    auto source = dataSource_.lock();
    const PhotoItem* item = source ? source->photoBrowser_photoAtIndex(currentIndex_) : nullptr;
    // Stops a download started for the photo shown before; if it finished later, it would replace
    // the new picture.
    UIImageView_WebCache::cancelCurrentImageLoad(imageView_.get());
    if (!item) {
        imageView_->setImage(nullptr);
    } else if (item->image) {
        imageView_->setImage(item->image);
    } else if (isRemote(item->url)) {
        UIImageView_WebCache::setImageWithURL_placeholderImage(imageView_, item->url, nullptr);
    } else {
        const std::string path =
            item->url.rfind("file://", 0) == 0 ? item->url.substr(7) : item->url;
        imageView_->setImage(gfx::Image::fromFile(path));
    }
    // Reads the picture back from the view, because a remote one may not be there yet. Without a
    // picture the mode is aspect-fit.
    const auto shown = imageView_->image();
    imageView_->setContentMode(
        zoomPhotosToFill && shown && photoAlmostFillsView(shown->size(), imageView_->bounds().size)
            ? ui::ContentMode::ScaleAspectFill
            : ui::ContentMode::ScaleAspectFit);
    setControlsHidden_animated(controlsHidden_, false);
}

// In a 375 x 667 view (ratio 0.562) a 1080 x 1920 photo (0.5625) fills the view, while a 3:4 photo
// (0.75) differs by 0.188, more than 0.167, and is shown whole. The size check also keeps the
// divisions away from zero.
bool PeliNorPhotoBrowser::photoAlmostFillsView(gfx::Size photo, gfx::Size view) {
    if (photo.width <= 0 || photo.height <= 0 || view.width <= 0 || view.height <= 0) return false;
    return std::abs(photo.width / photo.height - view.width / view.height) < 1.0 / 6;
}

// --- Manager -------------------------------------------------------------------------------------

MessageReadManager& MessageReadManager::defaultManager() {
    // The lock covers creating and resetting the instance, not the use of the returned reference.
    std::lock_guard<std::mutex> hold(creationLock());
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<MessageReadManager>();
    return *slot;
}

void MessageReadManager::resetForTesting() {
    std::lock_guard<std::mutex> hold(creationLock());
    sharedSlot().reset();
}

// The settings are made before the view loads, because viewDidLoad reads displayNavArrows once to
// decide whether to build the arrows. The browser gets a weak reference to the manager, which owns
// it, so there is no cycle.
const std::shared_ptr<PeliNorPhotoBrowser>& MessageReadManager::photoBrowser() {
    if (!photoBrowser_) {
        photoBrowser_ = PeliNorPhotoBrowser::initWithDelegate(
            std::static_pointer_cast<PhotoBrowserDataSource>(shared_from_this()));
        photoBrowser_->displayActionButton = false;
        photoBrowser_->displayNavArrows = true;
        photoBrowser_->displaySelectionButtons = false;
        photoBrowser_->alwaysShowControls = false;
        photoBrowser_->zoomPhotosToFill = true;
        photoBrowser_->enableGrid = false;
        photoBrowser_->startOnGrid = false;
        photoBrowser_->delayToHideElements = 1;
        photoBrowser_->setCurrentPhotoIndex(0);
    }
    return photoBrowser_;
}

const std::shared_ptr<ui::NavigationController>& MessageReadManager::photoNavigationController() {
    if (!photoNavigationController_) {
        photoNavigationController_ = ui::NavigationController::create(photoBrowser());
        photoNavigationController_->setModalTransitionStyle(
            ui::ModalTransitionStyle::CrossDissolve);
    }
    photoBrowser()->reloadData();
    return photoNavigationController_;
}

// The pointer leads into photos_ and holds until the next showBrowserWithImages changes that list;
// callers use it at once and don't keep it.
const PhotoItem* MessageReadManager::photoBrowser_photoAtIndex(std::size_t index) {
    return index < photos_.size() ? &photos_[index] : nullptr;
}

// An empty list keeps the photos of the previous showing and opens them again. In a list with
// elements, null pictures, empty addresses and monostate entries are dropped, so photos_ can end
// up shorter than `images`, or empty.
void MessageReadManager::showBrowserWithImages(const std::vector<BrowserImage>& images) {
    if (!images.empty()) {
        photos_.clear();
        for (const auto& element : images) {
            if (const auto* image = std::get_if<gfx::ImagePtr>(&element)) {
                if (*image) photos_.push_back(PhotoItem{*image, {}});
            } else if (const auto* url = std::get_if<std::string>(&element)) {
                if (!url->empty()) photos_.push_back(PhotoItem{nullptr, *url});
            }
        }
    }
    if (!containerVC_.expired()) PLECommonTools::hideStatusBar();
    // The browser opens on the first photo of each showing.
    photoBrowser()->setCurrentPhotoIndex(0);
    const auto& navigation = photoNavigationController();
    auto window = ui::Application::sharedApplication().keyWindow();
    auto root = window ? std::dynamic_pointer_cast<ui::ViewController>(window->rootViewController())
                       : nullptr;
    if (!root) return;
    root->presentViewController(navigation, true);
    std::weak_ptr<MessageReadManager> weakSelf = shared_from_this();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
        if (auto me = weakSelf.lock()) me->hideShowImagesVC();
    });
    navigation->view()->addGestureRecognizer(tap);
}

// Uses the member rather than photoNavigationController(), which would build the controller and
// reload the photos just to dismiss them.
void MessageReadManager::hideShowImagesVC() {
    if (photoNavigationController_) photoNavigationController_->dismissViewControllerAnimated(true);
}

// Works as a toggle. With A playing, a tap on B clears A's flag, sets B's, calls update(A, B) and
// returns true; a second tap on B clears its flag, calls update(B, nullptr) and returns false.
// `previous` is a copy, so the old model stays alive through the callback. Null and models of
// another type return false without a callback.
bool MessageReadManager::prepareMessageAudioModel_updateViewCompletion(
    const std::shared_ptr<MessageModel>& model, const AudioUpdate& update) {
    if (!model || model->type != kVoice) return false;
    auto previous = audioMessageModel_;
    audioMessageModel_ = model;
    if (model->isPlaying) {
        model->isPlaying = false;
        audioMessageModel_ = nullptr;
        if (update) update(previous, nullptr);
        return false;
    }
    model->isPlaying = true;
    if (previous && previous != model) previous->isPlaying = false;
    // The first play alone gets here, so replaying does not write to the chat store again. An
    // extension that is no dictionary or already says played is left as it is.
    if (!model->isPlayed) {
        model->isPlayed = true;
        auto& ext = model->message.ext;
        if (ext.isDictionary() && !ext.get("isPlayed").boolValue()) {
            base::Value copy = ext;
            copy.set("isPlayed", true);
            model->message.ext = std::move(copy);
            services::ChatClient::sharedInstance().updateMessageExt(model->message);
        }
    }
    if (update) update(previous, model);
    return true;
}

// The returned model already has isPlaying cleared, so its row can be redrawn as stopped. A
// tracked model that is not playing is let go too, but nullptr is returned for it.
std::shared_ptr<MessageModel> MessageReadManager::stopMessageAudioModel() {
    if (!audioMessageModel_ || audioMessageModel_->type != kVoice) return nullptr;
    auto playing = audioMessageModel_->isPlaying ? audioMessageModel_ : nullptr;
    audioMessageModel_->isPlaying = false;
    audioMessageModel_ = nullptr;
    return playing;
}
