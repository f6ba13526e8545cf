/*
 * Plays one bundled film in a view that fills the screen and turns the player's finish
 * notification into an alert with two choices. viewDidLoad builds the player and subscribes,
 * movieDidFinish raises the alert, and the alert's callback either replays the film or leaves
 * through dismissSelf. The destructor, a disappearing view and a dismissal all end playback
 * through stopPlayer.
 */
#include "src/settings/VideoHelpViewController.h"

#include "base/Sandbox.h"
#include "gfx/Color.h"
#include "media/MoviePlayerController.h"
#include "ui/View.h"

std::shared_ptr<VideoHelpViewController> VideoHelpViewController::initWithVideoName(
    const std::string& videoName) {
    return ui::ViewController::make<VideoHelpViewController>(videoName);
}

VideoHelpViewController::~VideoHelpViewController() {
    stopPlayer();
}

void VideoHelpViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(gfx::Color::black());
    const auto& bundle = base::Bundle::main();
    std::string path = bundle.pathForResource(videoName_);
    // The name is looked up at the top of the bundle first. If neither place has it, path stays
    // empty and the player is still created with it.
    if (path.empty()) path = bundle.pathForResource(videoName_, {}, "videos");
    player_ = media::MoviePlayerController::create(path);
    player_->setControlStyle(media::MovieControlStyle::None);
    player_->setRepeatMode(media::MovieRepeatMode::None);
    player_->setShouldAutoplay(true);
    auto movie = player_->view();
    movie->setFrame(root->bounds());
    movie->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    root->addSubview(movie);
    // A strong pointer in the handler would let the subscription keep this screen alive.
    std::weak_ptr<VideoHelpViewController> weak = sharedAs<VideoHelpViewController>();
    finishObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        media::MoviePlayerController::kPlaybackDidFinishNotification,
        [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->movieDidFinish();
        },
        base::Value(std::static_pointer_cast<base::Object>(player_)));
    player_->play();
}

void VideoHelpViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    stopPlayer();
}

void VideoHelpViewController::stopPlayer() {
    finishObserver_ = base::ObserverToken();
    if (player_) player_->stop();
}

void VideoHelpViewController::movieDidFinish() {
    // While an alert is up, a further finish notice adds no second one; the click handler clears
    // endAlert_, so a replay can raise it again.
    if (endAlert_) return;
    endAlert_ = ui::AlertView::create(
        kAlertTitle, "",
        std::static_pointer_cast<ui::AlertViewDelegate>(sharedAs<VideoHelpViewController>()),
        std::string(kReplayTitle), {kGoOnTitle});
    endAlert_->show();
}

void VideoHelpViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert,
                                                             long buttonIndex) {
    if (&alert != endAlert_.get()) return;
    endAlert_.reset();
    if (buttonIndex == alert.firstOtherButtonIndex()) return dismissSelf();
    // Again from the start.
    if (!player_) return;
    player_->stop();
    player_->play();
}

void VideoHelpViewController::dismissSelf() {
    stopPlayer();
    // The callback is copied, so the completion needs nothing from this controller when it runs.
    auto goOn = didGoOn_;
    dismissViewControllerAnimated(true, [goOn] {
        if (goOn) goOn();
    });
}
