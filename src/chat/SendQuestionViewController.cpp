/*
 * A screen for drawing on a screenshot and sending it with a text or a voice to one chat partner.
 * The input bar's callbacks lead to didClickedSendButtonWithMessage or sendAudioMessage, which ask
 * canHandOverQuestion, send the flattened picture first, then the words, and leave the screen.
 * Each message the chat client takes leaves its id in messageQueue_; didSendMessage removes the
 * ids as results arrive and tells the opener's block how the question went. A question that cannot
 * go yet is reported as failed and the screen stays open with its text or voice kept.
 */
#include "src/chat/SendQuestionViewController.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Random.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Strings.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "services/ChatClient.h"
#include "services/ChatDeviceManager.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/ScribboView.h"
#include "src/chat/UserChatManager.h"
#include "src/media/PLEAudioManager.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {
// The position in this list becomes the button's tag, and penColorForTag turns the tag into the
// line colour, so both have to keep the same order: 0 red, 1 yellow, 2 blue.
constexpr std::array<const char*, 3> kPenPictures{"draw-pen-red", "draw-pen-yellow",
                                                  "draw-pen-blue"};

// The delivery errors that count as a failed question; any other answer is a success.
bool countsAsFailure(const std::optional<services::ChatError>& error) {
    if (!error) return false;
    switch (error->errorCode) {
        case 404:
        case 500:
        case 1000:
        case 1002:
        case 1003:
        case 1004:
        case 1005:
        case 1006:
        case 1007:
        case 1009:
        // This chat layer's codes for a server out of reach and a failed upload.
        case services::ChatErrorCode::ServerNotReachable:
        case services::ChatErrorCode::AttachmentFailed:
        case services::ChatErrorCode::StorageFull:
            return true;
        default:
            return false;
    }
}

// Counts the UTF-16 units of a UTF-8 text from the lead byte of each character. Characters of four
// bytes need a surrogate pair and count as 2: "aé😀" has 1 + 2 + 4 bytes and gives 1 + 1 + 2 = 4.
// The step is at least 1, so the loop ends on malformed text as well, and a cut-off last character
// only carries the index past the end.
std::size_t utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}
}  // namespace

std::shared_ptr<SendQuestionViewController> SendQuestionViewController::initWithImage(
    gfx::ImagePtr image) {
    auto vc = ui::ViewController::make<SendQuestionViewController>();
    // Stored before the view loads, because initUI takes the size of the picture and of the
    // drawing from it. The recipient is not set here but through
    // createViewWithImage_chatter_isGroup.
    vc->questionImage_ = std::move(image);
    return vc;
}

SendQuestionViewController::~SendQuestionViewController() {
    // The client is given this object as a delegate when the view loads, so the registration is
    // withdrawn before the object goes away.
    services::ChatClient::sharedInstance().removeDelegate(this);
}

// Every tag except 1 and 2 gives red, the colour of the first pen.
gfx::Color SendQuestionViewController::penColorForTag(std::int64_t tag) {
    if (tag == 1) return gfx::Color::fromRGB255(255, 186, 0);
    if (tag == 2) return gfx::Color::fromRGB255(20, 100, 255);
    return gfx::Color::fromRGB255(225, 20, 20);
}

// Joins the two numbers as text, not as a sum: 1200 seconds and 57 give "120057". The random part
// makes it unlikely that two recordings begun in the same second share a name.
std::string SendQuestionViewController::voiceFileName(std::int32_t seconds, int random) {
    return std::to_string(seconds) + std::to_string(random);
}

void SendQuestionViewController::createViewWithImage_chatter_isGroup(gfx::ImagePtr image,
                                                                     const std::string& chatter,
                                                                     bool) {
    questionImage_ = std::move(image);
    chatToId_ = chatter;
    // A voice kept for the earlier question speaks of another page.
    dropKeptVoice();
    createUI();
}

// Id and name are used only in the report to the data collector. The messages themselves go to
// chatToId_.
void SendQuestionViewController::setCollectionDataWithFriendId_friendName(std::int64_t friendId,
                                                                          std::string friendName) {
    friendId_ = std::to_string(friendId);
    friendName_ = std::move(friendName);
}

// --- Views ---------------------------------------------------------------------------------------

void SendQuestionViewController::viewDidLoad() {
    auto self = sharedAs<SendQuestionViewController>();
    auto& chat = services::ChatClient::sharedInstance();
    // Removed before it is added, so that the screen is registered once and hears each delivery
    // once even if this runs again.
    chat.removeDelegate(this);
    chat.addDelegate(std::static_pointer_cast<services::ChatClientDelegate>(self));
    initUI();
}

// Puts a new question into views that already exist: the drawing is wiped, the first pen is chosen
// again and picture, frame and drawing area take the new size.
void SendQuestionViewController::createUI() {
    if (!isViewLoaded()) return;  // initUI shows the question when the view loads
    createTitleViewWithButtons();
    if (chatToolBar_) chatToolBar_->resetInputTypeToRecord();
    if (drawView_) drawView_->clear();
    if (imageView_) {
        imageView_->setImage(questionImage_);
        const gfx::Size size = questionImage_ ? questionImage_->size() : gfx::Size{};
        const double top = DeviceTools::isPad() ? 64 : 0;
        // Centred across the view: a picture 600 wide in a view of 768 starts at (768 - 600) / 2 =
        // 84. The picture and the drawing area lie inside this view and start at 0.
        imageBackView_->setFrame(
            gfx::Rect{(view()->bounds().width() - size.width) / 2, top, size.width, size.height});
        imageView_->setFrame(gfx::Rect{0, 0, size.width, size.height});
        drawView_->setFrame(imageView_->bounds());
    }
}

void SendQuestionViewController::initUI() {
    const bool pad = DeviceTools::isPad();
    view()->setBackgroundColor(gfx::Color::white());
    // Phones lay the screenshot out from the bar's lower edge; tablets 64 points down.
    if (!pad) setEdgesForExtendedLayout(ui::RectEdges::None);
    const gfx::Size size = questionImage_ ? questionImage_->size() : gfx::Size{};
    // The same place that createUI gives a later question. The two flexible margins set below keep
    // the picture centred when the view changes its width.
    imageBackView_ = ui::View::create(gfx::Rect{(view()->bounds().width() - size.width) / 2,
                                                pad ? 64.0 : 0.0, size.width, size.height});
    imageBackView_->setBackgroundColor(gfx::Color::clear());
    imageBackView_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                        ui::Autoresizing::FlexibleRightMargin);
    imageView_ = ui::ImageView::create(questionImage_);
    imageView_->setFrame(gfx::Rect{0, 0, size.width, size.height});
    imageBackView_->addSubview(imageView_);
    // Covers the picture exactly and lies above it in the same parent, so the strokes stay on the
    // picture when didChangeFrameToHeight moves that parent.
    drawView_ = ScribboView::create(imageView_->bounds());
    drawView_->setBackgroundColor(gfx::Color::clear());
    drawView_->setLineColor(penColorForTag(0));
    drawView_->setDrawTool(0);
    drawView_->setLineWidth(3);
    drawView_->setLineAlpha(1);
    imageBackView_->addSubview(drawView_);
    view()->addSubview(imageBackView_);

    // The bar items hold these closures and the screen holds the items. A strong pointer in them
    // would keep the screen alive in a circle, so each closure locks the weak one when it is
    // tapped.
    std::weak_ptr<SendQuestionViewController> weakSelf = sharedAs<SendQuestionViewController>();
    auto deviceImage = [](const char* name) {
        return gfx::Image::imageNamed(PLECommonTools::getImageNameByDeviceBasedOnPad(name));
    };
    backItem_ = ui::BarButtonItem::createWithImage(deviceImage("question-answer-back"),
                                                   ui::BarButtonItemStyle::Plain,
                                                   [weakSelf](ui::BarButtonItem&) {
                                                       if (auto me = weakSelf.lock())
                                                           me->hideQuestionBackView();
                                                   });
    navigationItem()->setLeftBarButtonItem(backItem_);

    const bool phone47 = DeviceTools::is4p7InchPhone(), phone55 = DeviceTools::is5p5InchPhone();
    // The tablet is asked first, then the larger phone, then the smaller one. The last value
    // serves every other phone.
    const gfx::Size clearSize = pad       ? gfx::Size{45, 30}
                                : phone55 ? gfx::Size{40, 30}
                                : phone47 ? gfx::Size{35.19, 23.46}
                                          : gfx::Size{30, 20};
    const double clearFont = pad ? 22 : phone55 ? 17 : phone47 ? 15.249 : 13;
    auto clearButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    clearButton->setFrame(gfx::Rect{0, 0, clearSize.width, clearSize.height});
    clearButton->setTitle_forState(std::string(kClearTitle), ui::ControlState::Normal);
    clearButton->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    clearButton->setBackgroundColor(gfx::Color::clear());
    clearButton->titleLabel()->setFont(gfx::Font::fontWithName("Heiti SC", clearFont));
    clearButton->addAction(
        [weakSelf](ui::Control&) {
            if (auto me = weakSelf.lock()) me->clearDrawView();
        },
        ui::ControlEvent::TouchUpInside);
    clearItem_ = ui::BarButtonItem::createWithCustomView(clearButton);
    auto space =
        ui::BarButtonItem::createWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(pad ? 46 : 15);
    prevItem_ = ui::BarButtonItem::createWithImage(deviceImage("question-answer-undo"),
                                                   ui::BarButtonItemStyle::Plain,
                                                   [weakSelf](ui::BarButtonItem&) {
                                                       if (auto me = weakSelf.lock())
                                                           me->gotoPrevStep();
                                                   });
    navigationItem()->setRightBarButtonItems({clearItem_, space, prevItem_});

    // Follows the creation of drawView_, because it ends by choosing the first pen, which sets the
    // line colour there.
    createTitleViewWithButtons();

    // Made once and then kept; createUI only resets its input type. It is added after the picture
    // and so lies above it.
    if (!chatToolBar_) {
        const double D = GrixMessageToolBar::defaultHeight();
        const gfx::Rect b = view()->bounds();
        chatToolBar_ = GrixMessageToolBar::initWithFrame_isForChat_isForGuidance(
            gfx::Rect{0, b.height() - D, b.width(), 10}, false, false);
        chatToolBar_->setBackgroundColor(gfx::Color::fromRGB255(65, 65, 65));
        chatToolBar_->setDelegate(std::static_pointer_cast<GrixMessageToolBarDelegate>(
            sharedAs<SendQuestionViewController>()));
        chatToolBar_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                          ui::Autoresizing::FlexibleTopMargin);
        view()->addSubview(chatToolBar_);
    }
}

// Builds the three pen buttons anew for each question and makes them the title of the bar. The old
// buttons are forgotten first, so drawButtons_ holds just those on show.
void SendQuestionViewController::createTitleViewWithButtons() {
    const bool pad = DeviceTools::isPad();
    const double W = pad                             ? 180
                     : DeviceTools::is5p5InchPhone() ? 130
                     : DeviceTools::is4p7InchPhone() ? 129.03
                                                     : 110;
    // On a tablet with buttons 30 points wide and high, the left edges are 0, 56 and 112, so the
    // last one ends at 142 of the 180 points. The top edge is 47 - 30 - 2 = 15.
    const double gap = pad ? 26 : 18;
    drawTitleView_ = ui::View::create(gfx::Rect{0, 0, W, 47});
    drawTitleView_->setBackgroundColor(gfx::Color::clear());
    drawButtons_.clear();
    std::weak_ptr<SendQuestionViewController> weakSelf = sharedAs<SendQuestionViewController>();
    for (std::size_t i = 0; i < kPenPictures.size(); ++i) {
        // "draw-pen-red_iPhone.png" and its "draw-pen-red_iPhone-selected.png": the device's
        // name first, the suffixes after it.
        const std::string name =
            PLECommonTools::getImagesNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(
                kPenPictures[i], false, false);
        auto picture = gfx::Image::imageNamed(name + ".png");
        auto selected = gfx::Image::imageNamed(name + "-selected.png");
        // The button is the size of its selected background, the pen centred on it.
        const gfx::Size size = selected  ? selected->size()
                               : picture ? picture->size()
                                         : gfx::Size{30, 30};
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setImage_forState(picture, ui::ControlState::Normal);
        button->setBackgroundImage_forState(selected, ui::ControlState::Selected);
        button->setExclusiveTouch(true);
        // The tag is what drawButtonClicked later turns into a colour.
        button->setTag(static_cast<int>(i));
        // Bottom left, each one a gap and a button further right, 2 points above the bottom.
        button->setFrame(gfx::Rect{static_cast<double>(i) * (gap + size.width),
                                   47 - size.height - 2, size.width, size.height});
        button->addAction(
            [weakSelf](ui::Control& sender) {
                auto me = weakSelf.lock();
                if (auto* b = dynamic_cast<ui::Button*>(&sender); me && b)
                    me->drawButtonClicked(*b);
            },
            ui::ControlEvent::TouchUpInside);
        drawTitleView_->addSubview(button);
        drawButtons_.push_back(button);
    }
    navigationItem()->setTitleView(drawTitleView_);
    // Goes through the same path as a tap, so the marked button and the line colour agree from the
    // start.
    if (!drawButtons_.empty()) drawButtonClicked(*drawButtons_.front());
}

// Brings the pens back after a voice title has stood in their place. The view is kept, so the
// chosen pen stays marked.
void SendQuestionViewController::showPenTitle() {
    navigationItem()->setTitleView(drawTitleView_);
}

// Coloured at each appearance and not once at loading, since viewWillDisappear sets the bar back
// every time.
void SendQuestionViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (auto navigation = navigationController())
        navigation->navigationBar()->setBarTintColor(gfx::Color::fromRGB255(50, 50, 50));
    UserChatManager::sharedInstance().setTitleColor_subColor(gfx::Color::white(),
                                                             gfx::Color::fromRGB255(242, 242, 242));
}

namespace {
// Bar titles and bar button titles go back to black.
void restoreBarTitles(ui::NavigationBar& bar) {
    // Takes the present attributes and changes only the colour, so a font or other settings of the
    // bar stay as they are.
    gfx::TextAttributes title = bar.titleTextAttributes();
    title.foregroundColor = gfx::Color::black();
    bar.setTitleTextAttributes(title);
    bar.setTintColor(gfx::Color::black());
}
}  // namespace

// Gives back the colours that viewDidAppear changed, for the bar is shared with the other screens
// of the stack.
void SendQuestionViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) {
        navigation->navigationBar()->setBarTintColor(gfx::Color::white());
        restoreBarTitles(*navigation->navigationBar());
        // Presented in a navigation of its own (a tablet): the bar below is the one the teacher
        // returns to.
        if (auto below = navigation->presentingViewController()) {
            // The presenting screen may be a navigation controller itself or a screen inside one,
            // so both are tried. The comparison keeps the same bar from being restored twice.
            auto belowNavigation = std::dynamic_pointer_cast<ui::NavigationController>(below);
            if (!belowNavigation) belowNavigation = below->navigationController();
            if (belowNavigation && belowNavigation != navigation)
                restoreBarTitles(*belowNavigation->navigationBar());
        }
    }
    ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::Default);
}

ui::InterfaceOrientationMask SendQuestionViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

void SendQuestionViewController::touchesBegan(const ui::TouchSet& touches, ui::Event* event) {
    if (drawView_) drawView_->touchesBegan(touches, event);
}

// --- Pens ----------------------------------------------------------------------------------------

void SendQuestionViewController::drawButtonClicked(ui::Button& button) {
    // Compares addresses, so exactly the tapped button ends up selected and the other pens are
    // released.
    for (const auto& b : drawButtons_) b->setSelected(b.get() == &button);
    if (drawView_) drawView_->setLineColor(penColorForTag(button.tag()));
}

void SendQuestionViewController::gotoPrevStep() {
    if (drawView_) drawView_->undoLatestStep();
}

void SendQuestionViewController::clearDrawView() {
    if (drawView_) drawView_->clear();
}

// Shows how the recording stands in place of the pens. The callbacks below pass 1 while recording,
// 2 when the finger has moved outside, 3 when the start failed, 4 when stopping gave an error and
// 0 when it is over. A state for which no view comes back shows the pens.
void SendQuestionViewController::updateTitleViewWithState(int state) {
    titleState_ = state;
    auto titleView = UserChatManager::sharedInstance().createTitleViewWithState(state);
    if (titleView)
        navigationItem()->setTitleView(titleView);
    else
        showPenTitle();
}

// --- Input bar -----------------------------------------------------------------------------------

void SendQuestionViewController::didChangeFrameToHeight(double height) {
    if (!imageBackView_) return;
    // The picture moves up by as much as the input bar grows. On a phone a height of 49 gives y =
    // 0 and a height of 265 gives y = -216, partly above the view. Left edge and size do not
    // change.
    const double y = (DeviceTools::isPad() ? 90 : 49) - height;
    ui::View::animate(0.5, [this, y] {
        gfx::Rect f = imageBackView_->frame();
        imageBackView_->setFrame(gfx::Rect{f.minX(), y, f.width(), f.height()});
    });
}

void SendQuestionViewController::didSendText(const std::string& text) {
    didClickedSendButtonWithMessage(text);
}

void SendQuestionViewController::didStartRecordingVoiceAction(ui::View&) {
    // Without leave to record nothing starts and the pens stay in the title.
    if (!PLECommonTools::canChatRecord()) return;
    const auto seconds = static_cast<std::int32_t>(base::RunLoop::main().now());
    // The upper bound keeps the random part to five digits at most.
    const std::string name = voiceFileName(seconds, base::Random::shared().uniformInt(0, 99999));
    const auto error =
        services::ChatDeviceManager::sharedInstance().startRecordingWithFileName(name);
    updateTitleViewWithState(error ? 3 : 1);
}

void SendQuestionViewController::didDragOutsideAction(ui::View&) {
    updateTitleViewWithState(2);
}

void SendQuestionViewController::didDragInsideAction(ui::View&) {
    updateTitleViewWithState(1);
}

void SendQuestionViewController::didCancelRecordingVoiceAction(ui::View&) {
    // Drops the recording instead of stopping it, so there is no path to send.
    services::ChatDeviceManager::sharedInstance().cancelCurrentRecording();
    updateTitleViewWithState(0);
}

// Ends the recording and passes it on to sendAudioMessage, which sends or keeps it. An error sends
// nothing and shows its title until the delayed call below.
void SendQuestionViewController::didFinishRecoingVoiceAction(ui::View&) {
    updateTitleViewWithState(0);
    // The microphone stops either way; a voice that cannot be handed over yet is kept.
    const auto recorded = services::ChatDeviceManager::sharedInstance().stopRecording();
    if (recorded.error)
        updateTitleViewWithState(4);
    else
        sendAudioMessage(recorded.path, recorded.duration);
    std::weak_ptr<SendQuestionViewController> weakSelf = sharedAs<SendQuestionViewController>();
    // Clears the error title after one second. It is also posted after a successful recording,
    // when the screen may already have been left, hence the weak pointer.
    base::RunLoop::main().postDelayed(1, [weakSelf] {
        if (auto me = weakSelf.lock()) me->updateTitleViewWithState(0);
    });
}

// --- Sending -------------------------------------------------------------------------------------

void SendQuestionViewController::sendQuestionImage() {
    // Keyboard and input bar must be out of the way before the snapshot, or they would be in the
    // picture that is sent.
    view()->endEditing(true);
    if (chatToolBar_) chatToolBar_->setHidden(true);
    // The screenshot with the drawing over it; the input bar is out of the picture.
    auto snapshot = PLECommonTools::snapshotScreenWithView(view());
    // Without a recipient or a snapshot the picture is skipped. The input bar still comes back at
    // the end of the function.
    if (!chatToId_.empty() && snapshot) {
        const std::string folder = base::Sandbox::cachesPath() + "/ChatOutgoing";
        base::FileManager::createDirectory(folder);
        // A fresh name for each picture, so questions sent shortly after one another do not
        // overwrite each other's file.
        const std::string path = folder + "/" + base::crypto::uuidString() + ".jpg";
        const auto bytes = snapshot->jpegData(0.6);
        // If encoding or writing fails no picture goes out, but the caller continues with the
        // voice or text.
        if (!bytes.empty() && base::FileManager::writeFileAtomically(path, base::Bytes(bytes))) {
            services::ChatMessageBody body(services::ChatBodyType::Image, "");
            body.localPath = path;
            body.displayName = "image.jpg";
            // The size is given in pixels of the snapshot, not in points of the view.
            body.width = snapshot->pixelWidth();
            body.height = snapshot->pixelHeight();
            auto sent = services::ChatClient::sharedInstance().sendMessage(chatToId_, {body});
            // Removed whether or not the client took the message. handOverVoice differs here and
            // removes its file only after a message came back.
            base::FileManager::remove(path);
            if (sent) messageQueue_.push_back(sent->messageId);
        }
    }
    if (chatToolBar_) chatToolBar_->setHidden(false);
}

// Both are needed, a recipient and a signed-in chat account. The two sending functions ask this
// before they touch the picture, so a question never goes out in part for lack of either.
bool SendQuestionViewController::canHandOverQuestion() const {
    return !chatToId_.empty() && services::ChatClient::sharedInstance().hasAccount();
}

// Deletes the recording's file along with the note of it. Does nothing when no voice is kept.
void SendQuestionViewController::dropKeptVoice() {
    if (keptVoice_) base::FileManager::remove(keptVoice_->path);
    keptVoice_.reset();
}

// Expects that canHandOverQuestion was true. The report to the data collector is made whether or
// not a message came back, but only a message that did is waited for in messageQueue_.
void SendQuestionViewController::handOverVoice(const std::string& path, int duration) {
    services::ChatMessageBody body(services::ChatBodyType::Voice, "");
    body.localPath = path;
    body.displayName = "audio";
    body.duration = duration;
    auto sent = services::ChatClient::sharedInstance().sendMessage(chatToId_, {body});
    sendQuestionWithMessageType_contentLength("audio", duration);
    if (sent) {
        messageQueue_.push_back(sent->messageId);
        base::FileManager::remove(path);  // the client keeps its own copy
    }
}

// Tells the opener at once that the question failed and puts the text back into the bar. The
// screen is not left, so the drawing stays too. A voice comes here with an empty text and skips
// the second part.
void SendQuestionViewController::keepUnsentQuestion(const std::string& text) {
    if (didsendMessageWithError_) didsendMessageWithError_(true);
    if (text.empty() || !chatToolBar_) return;
    // The bar clears its text after handing it over: it comes back after that.
    std::weak_ptr<SendQuestionViewController> weakSelf = sharedAs<SendQuestionViewController>();
    base::RunLoop::main().post([weakSelf, text] {
        auto me = weakSelf.lock();
        if (me && me->chatToolBar_) me->chatToolBar_->inputTextView()->setText(text);
    });
}

// Sends in a fixed order: the picture, a kept voice, the text. With an empty text the picture
// still goes and the screen is left.
void SendQuestionViewController::didClickedSendButtonWithMessage(const std::string& text) {
    if (!canHandOverQuestion()) return keepUnsentQuestion(text);
    sendQuestionImage();
    // A voice recorded while the question could not go goes with it now, before the text.
    if (keptVoice_) {
        // Takes the voice out of keptVoice_ before handing it over, so the member is already empty
        // and the same recording cannot be sent again with a later question.
        const KeptVoice voice = *std::exchange(keptVoice_, std::nullopt);
        handOverVoice(voice.path, voice.duration);
    }
    if (!text.empty() && !chatToId_.empty()) {
        auto sent = services::ChatClient::sharedInstance().sendMessage(
            chatToId_, {services::ChatMessageBody(services::ChatBodyType::Text, text)});
        sendQuestionWithMessageType_contentLength("text",
                                                  static_cast<std::int64_t>(utf16Length(text)));
        if (sent) messageQueue_.push_back(sent->messageId);
    }
    hideQuestionBackView();
}

// If the voice cannot go now, it replaces one kept earlier, whose file is deleted. The paths are
// compared first: were they the same, deleting the old file would delete the new recording.
void SendQuestionViewController::sendAudioMessage(const std::string& path, int duration) {
    if (!canHandOverQuestion()) {
        // Kept for this question (the latest recording only): it goes with the next send.
        if (keptVoice_ && keptVoice_->path != path) dropKeptVoice();
        keptVoice_ = KeptVoice{path, duration};
        return keepUnsentQuestion({});
    }
    sendQuestionImage();
    handOverVoice(path, duration);
    hideQuestionBackView();
}

// Reports kind and length of a question, not its content. Nothing is reported when collecting is
// not allowed or there is no collector. The length is UTF-16 units for a text and the duration for
// a voice.
void SendQuestionViewController::sendQuestionWithMessageType_contentLength(const std::string& type,
                                                                           std::int64_t length) {
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return;
    auto collector = PLEDataCollector::sharedInstance();
    if (!collector) return;
    base::Value info = base::Value::dictionary();
    info.set("messageType", type);
    info.set("length", length);
    info.set("id", friendId_);
    info.set("name", friendName_);
    collector->startStudentSendQuestionWithMessageInfo(info);
}

// The way out for the back button as well as for a sent question, so the notification below is
// also posted when nothing was sent.
void SendQuestionViewController::hideQuestionBackView() {
    view()->endEditing(true);
    PLEAudioManager::setAudioSessionPlayback();
    // The course screen's bar: on phones the stack this screen leaves, on tablets the one of the
    // screen that presented it.
    std::shared_ptr<ui::NavigationController> course;
    if (DeviceTools::isPad()) {
        // The screen that was presented is either this one or the navigation controller around it.
        // The bar below is looked up before the dismissal, while the link to the presenting screen
        // still stands.
        auto presented =
            presentingViewController() ? sharedAs<ui::ViewController>() : navigationController();
        if (auto below = presented ? presented->presentingViewController() : nullptr) {
            course = std::dynamic_pointer_cast<ui::NavigationController>(below);
            if (!course) course = below->navigationController();
        }
        if (presented) presented->dismissViewControllerAnimated(true);
    } else if (auto navigation = navigationController()) {
        // On a phone the bar is shared by the whole stack, so it is the same one after the return
        // to the first screen.
        course = navigation;
        navigation->popToRootViewControllerAnimated(true);
    }
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidSendQuestionsToTeacher);
    // Light grey again, after this screen's own dark bar has left it white.
    if (course) course->navigationBar()->setBarTintColor(gfx::Color::fromRGB255(250, 250, 250));
}

// Reports each question once. With picture, voice and text waiting, a failed voice calls the block
// with true at once; the other two then only empty the queue, and the last one clears the mark
// without a second call. If all three succeed, the block hears false after the third.
void SendQuestionViewController::didSendMessage(const services::ChatMessage& message,
                                                const std::optional<services::ChatError>& error) {
    // Only this question's own messages count: another chat's delivery says nothing about it.
    const auto it = std::find(messageQueue_.begin(), messageQueue_.end(), message.messageId);
    if (it == messageQueue_.end()) return;
    messageQueue_.erase(it);
    if (countsAsFailure(error)) {
        // Further failures of the same question are not reported again.
        if (!hasFailed_) {
            hasFailed_ = true;
            if (didsendMessageWithError_) didsendMessageWithError_(true);
        }
        // When the last result is itself a failure the mark has to be cleared here, or the next
        // question would start as failed.
        if (messageQueue_.empty()) hasFailed_ = false;
        return;
    }
    // A success says nothing yet while other messages of the question are on their way, since one
    // of them may still fail.
    if (!messageQueue_.empty()) return;
    if (hasFailed_)
        hasFailed_ = false;
    else if (didsendMessageWithError_)
        didsendMessageWithError_(false);
}
