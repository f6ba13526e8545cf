/*
 * Runs a chat screen that loads earlier feedback messages and sends new texts and pictures.
 * viewDidLoad builds the views, puts the greeting into messages_ and asks for the stored list; the
 * answer reaches handleRequestCompletion, which tells list from send by the request's tag. Both
 * sendText and sendPicture go through send, which sets sending_ until an answer or failure clears
 * it. Bubbles are drawn from messages_ alone, so a sent message shows only once the service's
 * answer brings it back. Layout runs from layoutBars, which places the bar above the keyboard,
 * into layoutMessages, which rebuilds the bubbles.
 */
#include "src/settings/FeedbackViewController.h"

#include <algorithm>

#include "base/Crypto.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/net/ServerCommunicator.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ScrollView.h"

namespace {
constexpr double kBarHeight = 52;
// Used both as the gap to the screen edge and as the gap between bubbles.
constexpr double kMargin = 12;
constexpr double kBubblePadding = 10;
constexpr double kPictureSide = 140;
constexpr double kFontSize = 16;
// Pictures go to the service as JPEG, no wider or taller than this.
constexpr double kLargestPictureSide = 1024;

const gfx::Color kBackground = gfx::Color::fromRGB255(240, 240, 240);
const gfx::Color kUserBubble = gfx::Color::fromRGB255(70, 160, 230);
const gfx::Color kServiceBubble = gfx::Color::white();
}  // namespace

std::shared_ptr<FeedbackViewController> FeedbackViewController::present(
    const std::shared_ptr<ui::ViewController>& presenter, bool lightBars) {
    // Without a presenter the screen is still returned, but with no navigation controller around
    // it and not shown.
    auto screen = create();
    if (!presenter) return screen;
    auto nav = ui::NavigationController::create(screen);
    // Held weakly so that the completion does not keep the navigation controller alive; if it is
    // gone by then, only the status bar is changed.
    std::weak_ptr<ui::NavigationController> weakNav = nav;
    presenter->presentViewController(nav, true, [weakNav, lightBars] {
        if (!lightBars) return;
        ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::Default);
        if (auto shown = weakNav.lock()) {
            auto bar = shown->navigationBar();
            bar->setBarTintColor(gfx::Color::white());
            bar->setTintColor(gfx::Color::black());
            gfx::TextAttributes title;
            title.foregroundColor = gfx::Color::black();
            bar->setTitleTextAttributes(title);
        }
    });
    return screen;
}

FeedbackViewController::~FeedbackViewController() {
    // Either may be null: the list communicator is made in viewDidLoad, the send one at the first
    // send.
    for (const auto& c : {listCommunicator_, sendCommunicator_})
        if (c) c->clearEnvironment();
}

void FeedbackViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(std::string(kTitle));
    setEdgesForExtendedLayout(ui::RectEdges::None);
    view()->setBackgroundColor(kBackground);
    auto self = sharedAs<FeedbackViewController>();
    // The callbacks below are stored by objects this controller owns, so a strong capture would
    // form a cycle and the screen would never be freed.
    std::weak_ptr<FeedbackViewController> weak = self;
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::create(
        "关闭", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto me = weak.lock()) me->dismissViewControllerAnimated(true);
        }));

    scrollView_ = ui::ScrollView::create();
    scrollView_->setAlwaysBounceVertical(true);
    view()->addSubview(scrollView_);

    inputBar_ = ui::View::create();
    inputBar_->setBackgroundColor(gfx::Color::white());
    auto line = ui::View::create(gfx::Rect{0, 0, 1, 0.5});
    line->setBackgroundColor(gfx::Color::fromWhite(0.8));
    // layoutBars finds the hairline by this tag and gives it its real width; the width of 1 is
    // only a start.
    line->setTag(1);
    inputBar_->addSubview(line);
    view()->addSubview(inputBar_);

    pictureButton_ = ui::Button::create();
    pictureButton_->setTitle_forState(std::string("图片"), ui::ControlState::Normal);
    pictureButton_->setTitleColor_forState(kUserBubble, ui::ControlState::Normal);
    pictureButton_->addAction(
        [weak](ui::Control&) {
            if (auto me = weak.lock()) me->openPicturePicker();
        },
        ui::ControlEvent::TouchUpInside);
    inputBar_->addSubview(pictureButton_);

    textField_ = ui::TextField::create();
    textField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    textField_->setPlaceholder(kPlaceholder);
    textField_->setFont(gfx::Font::systemFont(kFontSize));
    textField_->setReturnKeyType(ui::ReturnKeyType::Send);
    textField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    inputBar_->addSubview(textField_);

    sendButton_ = ui::Button::create();
    sendButton_->setTitle_forState(std::string("发送"), ui::ControlState::Normal);
    sendButton_->setTitleColor_forState(kUserBubble, ui::ControlState::Normal);
    sendButton_->setTitleColor_forState(gfx::Color::fromWhite(0.6), ui::ControlState::Disabled);
    sendButton_->addAction(
        [weak](ui::Control&) {
            if (auto me = weak.lock()) me->sendText();
        },
        ui::ControlEvent::TouchUpInside);
    inputBar_->addSubview(sendButton_);

    // Must be filled before layoutBars below, which draws from it. The greeting is made locally,
    // and later answers are appended after it.
    messages_ = base::Value::array(
        {base::Value::dictionary({{"role", "service"}, {"content", kGreeting}})});
    // Needs the scroll view, bar, buttons and text field to exist, since it sets the frame of each
    // without a null check.
    layoutBars(0);

    // The bar rides on the keyboard while it is up.
    keyboardObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::KeyboardWillChangeFrameNotification, [weak](const base::Notification& note) {
            auto me = weak.lock();
            // Without a window there is nothing to convert the keyboard's frame against.
            if (!me || !me->isViewLoaded() || !me->view()->window()) return;
            const gfx::Rect keyboard = ui::Keyboard::frameEnd(note);
            const gfx::Rect inView = me->view()->convertRect_fromView(keyboard, nullptr);
            // The overlap is what the keyboard covers of this view: a view bottom at 600 and a
            // keyboard top at 400 give 200. A keyboard that has left the screen would give zero or
            // less, so it is held at 0.
            me->layoutBars(std::max(0.0, me->view()->bounds().maxY() - inView.y()));
        });

    listCommunicator_ = std::make_shared<ServerCommunicator>();
    listCommunicator_->setDelegate(std::static_pointer_cast<ServerCommunicatorDelegate>(self));
    // Set before the request goes out, because the handlers compare request.tag() with it.
    listCommunicator_->setTag(kListTag);
    listCommunicator_->getFeedbackMessages();
}

void FeedbackViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Uses the last known overlap, so the bar keeps its place above a keyboard that is still up.
    layoutBars(keyboardOverlap_);
}

void FeedbackViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    // A rotation or the navigation bar settling gives the view another size.
    if (view()->bounds().size != laidOutSize_) layoutBars(keyboardOverlap_);
}

void FeedbackViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (textField_ && textField_->isFirstResponder()) textField_->resignFirstResponder();
}

// Places everything for the given overlap and remembers it, so that later size changes can repeat
// the layout without a new keyboard notification.
void FeedbackViewController::layoutBars(double keyboardOverlap) {
    keyboardOverlap_ = keyboardOverlap;
    const gfx::Rect b = view()->bounds();
    // viewDidLayoutSubviews compares with this and skips the rebuild, and the jump to the newest
    // message, while the size is unchanged.
    laidOutSize_ = b.size;
    // For a view 600 high and an overlap of 200 the bar starts at 600 - 52 - 200 = 348, and the
    // messages get the 348 above it.
    const double barY = b.height() - kBarHeight - keyboardOverlap;
    inputBar_->setFrame({0, barY, b.width(), kBarHeight});
    if (auto line = inputBar_->viewWithTag(1)) line->setFrame({0, 0, b.width(), 0.5});
    const double buttonWidth = 56;
    pictureButton_->setFrame({4, 0, buttonWidth, kBarHeight});
    sendButton_->setFrame({b.width() - buttonWidth - 4, 0, buttonWidth, kBarHeight});
    // At width 375 the field runs from 64 to 303, between the picture button ending at 60 and the
    // send button starting at 315.
    textField_->setFrame({buttonWidth + 8, 8, b.width() - 2 * buttonWidth - 24, kBarHeight - 16});
    scrollView_->setFrame({0, 0, b.width(), std::max(0.0, barY)});
    layoutMessages();
}

void FeedbackViewController::layoutMessages() {
    // Walks a copy, because removing a view changes the scroll view's own list during the loop.
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(scrollView_->subviews()))
        v->removeFromSuperview();
    const double width = scrollView_->bounds().width();
    // The limit for text inside the padding: a width of 375 gives 262.5 - 20 = 242.5. From a width
    // of 800 on, the cap of 560 holds and gives 540.
    const double textWidth = std::min(560.0, width * 0.7) - 2 * kBubblePadding;
    double y = kMargin;
    for (const auto& message : messages_.items()) {
        const bool mine = message.get("role").stringValue() == "user";
        const std::string content = message.get("content").stringValue();
        const std::string picture = message.get("picture").stringValue();

        auto bubble = ui::View::create();
        bubble->setBackgroundColor(mine ? kUserBubble : kServiceBubble);
        bubble->layer()->setCornerRadius(8);
        // innerWidth grows to the widest content, and innerY is the next free height inside the
        // bubble, starting below the top padding.
        double innerWidth = 0, innerY = kBubblePadding;
        if (!picture.empty()) {
            auto image = ui::ImageView::create(
                gfx::Rect{kBubblePadding, innerY, kPictureSide, kPictureSide});
            image->setContentMode(ui::ContentMode::ScaleAspectFit);
            image->setBackgroundColor(gfx::Color::fromWhite(0.92));
            UIImageView_WebCache::setImageWithURL_placeholderImage(image, picture, nullptr);
            bubble->addSubview(image);
            innerWidth = kPictureSide;
            innerY += kPictureSide;
        }
        if (!content.empty()) {
            if (!picture.empty()) innerY += 6;
            auto label = ui::Label::create();
            label->setNumberOfLines(0);
            label->setFont(gfx::Font::systemFont(kFontSize));
            label->setTextColor(mine ? gfx::Color::white() : gfx::Color::fromWhite(0.2));
            label->setText(content);
            // The height is large enough not to limit the text, so only the width decides where
            // lines wrap.
            const gfx::Size size = label->sizeThatFits({textWidth, 10000});
            // Rounded up so that a fraction does not cut the text, then held to the limit: 242.2
            // becomes 243 and is brought back to 242.5.
            const double w = std::min(textWidth, std::ceil(size.width));
            label->setFrame({kBubblePadding, innerY, w, std::ceil(size.height)});
            bubble->addSubview(label);
            innerWidth = std::max(innerWidth, w);
            innerY += std::ceil(size.height);
        }
        const double bubbleWidth = innerWidth + 2 * kBubblePadding;
        const double x = mine ? width - kMargin - bubbleWidth : kMargin;
        bubble->setFrame({x, y, bubbleWidth, innerY + kBubblePadding});
        scrollView_->addSubview(bubble);
        // A single text 20 high leaves innerY at 30, so the bubble is 40 high and the next one
        // starts at 12 + 40 + 12 = 64.
        y += innerY + kBubblePadding + kMargin;
    }
    scrollView_->setContentSize({width, y});
    // The newest message in sight.
    const double bottom = std::max(0.0, y - scrollView_->bounds().height());
    scrollView_->setContentOffset({0, bottom});
}

// Takes over the entries it can show, in the order given, and redraws. A value that is not an
// array, as when an answer lacks the list, changes nothing.
void FeedbackViewController::appendMessages(const base::Value& list) {
    if (!list.isArray()) return;
    for (const auto& message : list.items()) {
        if (!message.isDictionary()) continue;
        const std::string role = message.get("role").stringValue();
        // The role decides side and colour in layoutMessages, which would draw an unknown one as
        // the service's.
        if (role != "user" && role != "service") continue;
        base::Value shown = base::Value::dictionary(
            {{"role", role}, {"content", message.get("content").stringValue()}});
        const std::string picture = message.get("picture").stringValue();
        // The picture is later loaded by its address, so only web addresses are kept; with another
        // value the message stays, without a picture.
        if (picture.rfind("http://", 0) == 0 || picture.rfind("https://", 0) == 0)
            shown.set("picture", picture);
        messages_.append(shown);
    }
    if (isViewLoaded()) layoutMessages();
}

void FeedbackViewController::sendText() {
    if (sending_) return;
    const std::string text = textField_->text();
    // Blanks and line breaks alone count as empty. Other text is sent as typed, without trimming.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        AutoRemoveMessageView::show_withContainerView_completion(kEmptyMessage, view(), {});
        return;
    }
    send(text, std::nullopt);
}

void FeedbackViewController::sendPicture(const gfx::ImagePtr& picture) {
    if (sending_ || !picture) return;
    gfx::ImagePtr sent = picture;
    const gfx::Size size = picture->size();
    if (std::max(size.width, size.height) > kLargestPictureSide) {
        // One factor for both sides keeps the proportions: 4032 x 3024 gives about 0.254 and so
        // 1024 x 768. Smaller pictures are not enlarged.
        const double f = kLargestPictureSide / std::max(size.width, size.height);
        sent = picture->resized({std::round(size.width * f), std::round(size.height * f)}, 1);
    }
    const auto jpeg = sent->jpegData(0.8);
    // No data means the encoding failed. sending_ is not set yet, so the user can try again at
    // once.
    if (jpeg.empty()) {
        AutoRemoveMessageView::show_withContainerView_completion(kSendFailedMessage, view(), {});
        return;
    }
    // The text may be empty here, since a picture is a message by itself.
    send(textField_->text(), base::crypto::base64Encode(jpeg));
}

// The callers have checked sending_ and the content. From here on, one of the two handlers must
// run to allow the next send.
void FeedbackViewController::send(const std::string& content,
                                  const std::optional<std::string>& picture) {
    sending_ = true;
    sendButton_->setEnabled(false);
    // Kept to tell, when the answer comes, whether the field still holds what was sent.
    pendingText_ = content;
    if (!sendCommunicator_) sendCommunicator_ = std::make_shared<ServerCommunicator>();
    // The shared waiting overlay covers the screen until the answer.
    sendCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(sharedAs<FeedbackViewController>()),
        view());
    sendCommunicator_->setTag(kSendTag);
    sendCommunicator_->sendFeedbackContent_picture(content, picture);
}

void FeedbackViewController::openPicturePicker() {
    if (sending_) return;
    auto picker = ui::ImagePickerController::create(ui::ImagePickerSourceType::PhotoLibrary);
    picker->setDelegate(std::static_pointer_cast<ui::ImagePickerControllerDelegate>(
        sharedAs<FeedbackViewController>()));
    presentViewController(picker, true);
}

void FeedbackViewController::imagePickerController_didFinishPickingMediaWithInfo(
    ui::ImagePickerController& picker, const ui::ImagePickerMediaInfo& info) {
    picker.dismissViewControllerAnimated(true);
    // The user's edited version comes first. If there is neither, sendPicture gets null and
    // returns.
    sendPicture(info.editedImage ? info.editedImage : info.originalImage);
}

bool FeedbackViewController::textFieldShouldReturn(ui::TextField&) {
    sendText();
    // The field is not cleared here but in handleRequestCompletion, so a failed send keeps the
    // text.
    return false;
}

void FeedbackViewController::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value answer = ServerCommunicator::parseObjectFromRequest(request);
    if (request.tag() == kListTag) {
        appendMessages(answer.get("messages"));
        return;
    }
    // Cleared before the code is looked at, so that a refused message frees the button as well.
    sending_ = false;
    sendButton_->setEnabled(true);
    // A request can complete and still be refused by the service; the text then stays in the
    // field.
    if (answer.get("code").stringValue() != "success") {
        AutoRemoveMessageView::show_withContainerView_completion(kSendFailedMessage, view(), {});
        return;
    }
    // What was sent is in the conversation now; the field keeps what was typed since.
    if (textField_->text() == pendingText_) textField_->setText(std::string());
    appendMessages(answer.get("messages"));
}

void FeedbackViewController::handleRequestFail(net::HttpRequest& request) {
    if (request.tag() == kListTag) return;  // the greeting stays; the next visit asks again
    sending_ = false;
    sendButton_->setEnabled(true);
    AutoRemoveMessageView::show_withContainerView_completion(kSendFailedMessage, view(), {});
}
