/*
 * Runs one open conversation: it loads pages of messages, turns them into table rows, adds what is
 * sent or received, and answers taps on the bubbles. messages_ holds the messages and dataSource_
 * the rows made from them, separators included; a new message waits in addedMessages_ until
 * flushAddedMessages() gives it rows. Page and row work is posted to the main run loop through
 * onQueue(), so it happens after the current call and is dropped if the screen has gone.
 * isInvisible_, set by the appear, disappear and picker steps, decides whether read
 * acknowledgements may go out.
 */
#include "src/chat/ChatViewController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/HeapReuse.h"
#include "base/Random.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Strings.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/ImageCodec.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "media/AudioPlayer.h"
#include "media/MoviePlayerController.h"
#include "services/ChatClient.h"
#include "services/ChatDeviceManager.h"
#include "services/ChatKit.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/UIViewController_HUD.h"
#include "src/chat/MessageModel.h"
#include "src/chat/MessageReadManager.h"
#include "src/chat/UserChatManager.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Pasteboard.h"
#include "ui/RefreshControl.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"
#include "web/LocationViewController.h"

namespace {
constexpr double kSeparatorGap = 60;  // seconds between messages that share a separator
constexpr int kPageSize = 20;
// Rows made by one task, and rows that may first show in one frame (of 60 a second) while the
// list is shorter than the screen. Making a row lays out its text (a few tenths of a millisecond
// each): a task of eight stays short enough that the loop's turn, which ends only between tasks,
// does not run far past its budget.
constexpr std::size_t kRowsPerTask = 8;
constexpr std::size_t kNewRowsShownPerFrame = 2;
constexpr double kFrameSeconds = 1.0 / 60;
// What the drawings of a screenful of rows take at most (a tablet's rows at twice the points).
constexpr std::size_t kRowDrawingMemory = std::size_t(32) << 20;
// The newest page has no upper bound in time: a message stamped after this device's clock (the
// sender's clock ahead, or ours set back) still belongs to it instead of vanishing from the list.
constexpr double kNewestPageMs = std::numeric_limits<double>::max();

// True for a message that has to be opened before it counts as read; one of another type, or
// without a body, counts as read once shown. The first body decides, further ones are not looked
// at.
bool needsOpening(const services::ChatMessage& m) {
    if (m.messageBodies.empty()) return false;
    const int type = m.messageBodies.front().messageBodyType;
    return type == services::ChatBodyType::Image || type == services::ChatBodyType::Video ||
           type == services::ChatBodyType::Voice || type == services::ChatBodyType::File;
}
}  // namespace

std::shared_ptr<ChatViewController> ChatViewController::initWithChatter_isGroup(
    const std::string& chatter, bool isGroup) {
    auto vc = initWithWidth_chatter_isGroup_containerVC(ui::Screen::mainScreen().bounds().width(),
                                                        chatter, isGroup, {});
    // The chat stands alone here, so it is its own container, and a map opened from a bubble goes
    // onto its own navigation stack. That can be set only after the object exists, hence the empty
    // pointer in the call. Being weak, it does not keep the screen alive.
    vc->containerVC_ = vc;
    return vc;
}

std::shared_ptr<ChatViewController> ChatViewController::initWithWidth_chatter_isGroup_containerVC(
    double width, const std::string& chatter, bool isGroup,
    std::weak_ptr<ui::ViewController> container) {
    auto vc = ui::ViewController::make<ChatViewController>();
    vc->chatter_ = chatter;
    vc->conversationType_ = isGroup ? 1 : 0;
    vc->viewWidth_ = width;
    vc->containerVC_ = std::move(container);
    // The conversation is marked read on creation already, before any view is loaded.
    services::ChatClient::sharedInstance().markAllMessagesAsReadInConversation(chatter);
    return vc;
}

ChatViewController::~ChatViewController() {
    // This cancels the tasks posted with `this` as owner, such as the flag changes of setFlag().
    // Tasks posted without an owner, or under &titleState_, may still run; they hold a weak
    // pointer and then do nothing.
    base::RunLoop::main().cancelAll(this);
    services::ChatClient::sharedInstance().removeDelegate(this);
    services::ChatDeviceManager::sharedInstance().removeDelegate(this);
}

void ChatViewController::setCollectionNeedsChatFriendId_friendName_previousNewMessage(
    std::string friendId, std::string friendName, std::uint64_t previous) {
    friendId_ = std::move(friendId);
    friendName_ = std::move(friendName);
    previousNewMessage_ = previous;
}

bool ChatViewController::isTeacherPadVersion() const {
    return DeviceTools::isPad() && PLECommonTools::isTeacherVersion();
}

void ChatViewController::onQueue(std::function<void(ChatViewController&)> work) {
    // Work runs later, so it must carry its arguments by value: a reference to a caller's local
    // would be dead by then. It gets the screen as a parameter instead of capturing it, and the
    // weak pointer keeps a waiting task from prolonging the screen's life.
    std::weak_ptr<ChatViewController> weakSelf = sharedAs<ChatViewController>();
    base::RunLoop::main().post([weakSelf, work = std::move(work)] {
        if (auto self = weakSelf.lock()) work(*self);
    });
}

// --- View -------------------------------------------------------------------------------------

void ChatViewController::viewDidLoad() {
    const auto self = sharedAs<ChatViewController>();
    view()->setBackgroundColor(gfx::Color::fromWhite(235 / 255.0));
    setEdgesForExtendedLayout(ui::RectEdges::None);
    auto& chat = services::ChatClient::sharedInstance();
    // Taken off before it is added, so the client does not hold this screen twice.
    chat.removeDelegate(this);
    chat.addDelegate(std::static_pointer_cast<services::ChatClientDelegate>(self));
    services::ChatDeviceManager::sharedInstance().addDelegate(
        std::static_pointer_cast<services::ChatDeviceManagerDelegate>(self));
    // Tells viewWillAppear() to show the newest message. Opening a picture, a video or a map sets
    // it to false for one return, so the user finds the list where he left it.
    isScrollToBottom_ = true;

    const gfx::Rect bounds = view()->bounds();
    if (viewWidth_ <= 0) viewWidth_ = bounds.width();
    const double D = GrixMessageToolBar::defaultHeight();
    chatToolBar_ = GrixMessageToolBar::initWithFrame_isForChat_isForGuidance(
        gfx::Rect{0, bounds.height() - D, viewWidth_, D}, !isForGuidance_, isForGuidance_);
    chatToolBar_->setAutoresizingMask(ui::Autoresizing::FlexibleRightMargin |
                                      ui::Autoresizing::FlexibleTopMargin);
    chatToolBar_->setBackgroundColor(gfx::Color::fromWhite(247 / 255.0));
    chatToolBar_->setDelegate(std::static_pointer_cast<GrixMessageToolBarDelegate>(self));
    const bool pad = DeviceTools::isPad();
    const double t = isTeacherPadVersion()           ? 7
                     : pad                           ? 10
                     : DeviceTools::is5p5InchPhone() ? 10
                     : DeviceTools::is4p7InchPhone() ? 15.249
                                                     : 13;
    const double u = isTeacherPadVersion()           ? 42
                     : pad                           ? 40
                     : DeviceTools::is5p5InchPhone() ? 34
                     : DeviceTools::is4p7InchPhone() ? 36.062712
                                                     : 30.744;
    // The panel starts below the bar's input row, at 2t + u: on the smallest phones 2 * 13 +
    // 30.744 = 56.744 points, on a tablet that is not the teacher's 2 * 10 + 40 = 60.
    auto more = GrixChatBarMoreView::initWithFrame_typw(
        gfx::Rect{0, 2 * t + u, chatToolBar_->frame().width(), pad ? 128.0 : 80.0}, 0);
    more->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
    more->setBackgroundColor(gfx::Color::fromWhite((pad ? 248 : 242) / 255.0));
    more->setDelegate(std::static_pointer_cast<GrixChatBarMoreViewDelegate>(self));
    chatToolBar_->setMoreView(more);

    // Room for the strip that createChattView() puts above the list to show the recording state.
    const double top = isTeacherPadVersion() ? 36 : 0;
    // The list takes what strip and bar leave. In a view 1000 points high with a bar of 50 and a
    // strip of 36 it is 914 high and ends at 950, where the bar begins.
    tableView_ = ui::TableView::create(
        gfx::Rect{0, top, viewWidth_, bounds.height() - chatToolBar_->frame().height() - top},
        ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->setTableFooterView(ui::View::create());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    slimeView_ = ui::RefreshControl::create();
    slimeView_->attachToScrollView(tableView_);
    slimeView_->addTarget_action_forControlEvents(
        self, &ChatViewController::slimeRefreshStartRefresh, ui::ControlEvent::ValueChanged);
    // Added after the list, so the bar lies on top of it.
    view()->addSubview(chatToolBar_);

    std::weak_ptr<ChatViewController> weakSelf = self;
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
        if (auto me = weakSelf.lock()) me->keyBoardHidden();
    });
    // The tap closes the keyboard and still reaches what lies under the finger, such as a bubble
    // or a link.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(
        [weakSelf](ui::GestureRecognizer& recognizer) {
            if (auto me = weakSelf.lock()) me->handleLongPress(recognizer);
        });
    press->setMinimumPressDuration(0.5);
    tableView_->addGestureRecognizer(press);
    auto& centre = base::NotificationCenter::defaultCenter();
    // The two notifications are treated differently: after the keyboard has come up the editing
    // flag follows half a second later, while on its way down the flag is cleared at once.
    keyboardShowObserver_ =
        centre.addObserver(ui::KeyboardDidShowNotification, [weakSelf](const base::Notification&) {
            if (auto me = weakSelf.lock()) me->setInputTextViewEditing();
        });
    keyboardHideObserver_ =
        centre.addObserver(ui::KeyboardWillHideNotification, [weakSelf](const base::Notification&) {
            if (auto me = weakSelf.lock()) me->setNotBeginEdting();
        });

    const bool teacher = PLECommonTools::isTeacherVersion();
    const gfx::Color titleColor = !teacher               ? gfx::Color::fromWhite(0.6)
                                  : DeviceTools::isPad() ? gfx::Color::fromWhite(0.4)
                                                         : gfx::Color::white();
    UserChatManager::sharedInstance().setTitleColor_subColor(titleColor, titleColor);
    prepareRowDrawing();
    // This just posts the load, so the first rows arrive after viewDidLoad() has returned and the
    // views are in place.
    loadMoreMessagesFrom_count_append(kNewestPageMs, kPageSize, false);

    // Opened from the friends list of an evaluation request: "完成" closes the whole presented
    // stack (the friends list and this screen) and goes back to the page.
    if (isForGuidance_) {
        const bool padDone = DeviceTools::isPad();
        auto done = ui::Button::create(gfx::Rect{0, 0, padDone ? 40.0 : 30.0, 44});
        done->setTitle_forState("完成", ui::ControlState::Normal);
        done->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        done->titleLabel()->setFont(gfx::Font::systemFont(padDone ? 18 : 12.81));
        done->addTarget_action_forControlEvents(self, &ChatViewController::closeChatViewForGuidance,
                                                ui::ControlEvent::TouchUpInside);
        navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(done));
    }
}

// Draws one time row and two text rows, one received and one own, off screen and discards the
// result, so first-time drawing work is done before real rows come. The sample message is not
// given to the chat client and does not enter dataSource_.
void ChatViewController::prepareRowDrawing() {
    // The rows' drawings (each row's views keep pictures of their size) come and go as rows
    // show, scroll and are reused: memory freed by them is kept for the next ones instead of
    // being given back and faulted in again page by page.
    base::keepFreedMemory(kRowDrawingMemory);
    const double scale = ui::Screen::mainScreen().scale();
    auto draw = [&](const std::shared_ptr<ui::TableViewCell>& cell, double height) {
        cell->setFrame(gfx::Rect{0, 0, viewWidth_, height});
        cell->layoutIfNeeded();
        gfx::Renderer::render(*cell->layer(), scale);
    };
    auto time = ZuvoChatTimeCell::initWithStyle_reuseIdentifier("MessageCellTime");
    time->textLabel()->setText(services::chatkit::relativeTimeText(base::RunLoop::main().now()));
    draw(time, 20);
    services::ChatMessage sample;
    sample.messageId = "row-drawing";
    sample.conversationChatter = chatter_;
    sample.to = services::ChatClient::sharedInstance().currentAccount();
    sample.from = chatter_;
    sample.timestamp = base::RunLoop::main().now();
    // The letters, digits and signs of most texts.
    std::string text;
    for (char c = ' '; c <= '~'; ++c) text += c;
    sample.messageBodies = {{services::ChatBodyType::Text, text}};
    // The sample starts as the partner's message; swapping sender and receiver before the second
    // pass makes it the user's own, which gives the other kind of bubble.
    for (const bool own : {false, true}) {
        if (own) std::swap(sample.from, sample.to);
        auto model = MessageModelManager::modelWithMessage(sample);
        if (!model) continue;
        auto cell = ZuvoChatViewCell::initWithMessageModel_reuseIdentifier(
            *model, ZuvoChatViewBaseCell::cellIdentifierForMessageModel(*model));
        cell->setMessageModel(model);
        draw(cell, ZuvoChatViewCell::tableView_heightForRowAtIndexPath_withObject(*model));
    }
}

void ChatViewController::closeChatViewForGuidance() {
    dismissViewControllerAnimated(true);
}

void ChatViewController::popSelf() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ChatViewController::keyBoardHidden() {
    if (chatToolBar_) chatToolBar_->endBarEditing(true);
}

// --- Keyboard bookkeeping ---------------------------------------------------------------------

// A flag set at once, or half a second from now; a pending change of it is dropped either way.
void ChatViewController::setFlag(bool ChatViewController::*flag,
                                 std::uint64_t ChatViewController::*task, bool value, bool later) {
    // The last call wins: if the keyboard shows and hides within half a second, the waiting "true"
    // is cancelled and cannot arrive after the "false". A task id of 0 means that nothing is
    // pending, which other methods test, so the id is also cleared when the task runs.
    if (this->*task) base::RunLoop::main().cancel(this->*task);
    this->*task = 0;
    if (!later) {
        this->*flag = value;
        return;
    }
    std::weak_ptr<ChatViewController> weakSelf = sharedAs<ChatViewController>();
    this->*task = base::RunLoop::main().postDelayed(
        0.5,
        [weakSelf, flag, task, value] {
            if (auto self = weakSelf.lock()) {
                self.get()->*task = 0;
                self.get()->*flag = value;
            }
        },
        this);
}

void ChatViewController::setInputTextViewEditing() {
    // Late on purpose: while the keyboard comes up the list is resized and scrolled, and with the
    // flag set at once scrollViewDidScroll() would take that for the user's scrolling and close
    // the keyboard again.
    setFlag(&ChatViewController::didBeginEditing_, &ChatViewController::editingTask_, true, true);
}

void ChatViewController::setNotBeginEdting() {
    setFlag(&ChatViewController::didBeginEditing_, &ChatViewController::editingTask_, false, false);
}

void ChatViewController::setCannotHideKeyboard() {
    // While sendMessage_ is true, scrolling leaves the keyboard up. It is set for a newly added
    // message, because the list then scrolls by itself to show it, and is released by
    // setCanHideKeyboard() half a second after the last added row.
    setFlag(&ChatViewController::sendMessage_, &ChatViewController::canHideTask_, true, false);
}

void ChatViewController::setCanHideKeyboard() {
    setFlag(&ChatViewController::sendMessage_, &ChatViewController::canHideTask_, false, true);
}

void ChatViewController::inputTextViewWillBeginEditing(JarnMessageTextView&) {
    ui::MenuController::sharedMenuController().setMenuItems({});
}

void ChatViewController::inputTextViewDidBeginEditing(JarnMessageTextView&) {
    // One recogniser is enough: tableTap_ stays set until inputTextViewResignFirstResponder()
    // removes it, so beginning to edit again does not stack a second one.
    if (tableTap_ || !tableView_) return;
    std::weak_ptr<ChatViewController> weakSelf = sharedAs<ChatViewController>();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
        if (auto me = weakSelf.lock()) me->inputTextViewResignFirstResponder();
    });
    tap->setCancelsTouchesInView(false);
    tableTap_ = tap;
    tableView_->addGestureRecognizer(tableTap_);
}

void ChatViewController::inputTextViewResignFirstResponder() {
    if (chatToolBar_ && chatToolBar_->inputTextView())
        chatToolBar_->inputTextView()->resignFirstResponder();
    if (tableTap_ && tableView_) tableView_->removeGestureRecognizer(tableTap_);
    tableTap_.reset();
    setNotBeginEdting();
}

void ChatViewController::scrollViewDidScroll(ui::ScrollView&) {
    // Scrolling puts the keyboard away, but only when it has been up for a while
    // (didBeginEditing_) and the scroll is not the list's own move to a new message
    // (sendMessage_).
    if (didBeginEditing_ && !sendMessage_) inputTextViewResignFirstResponder();
}

void ChatViewController::viewWillAppear(bool) {
    // A teacher's phone shows the chat under the dark bar: the partner's name as a white title
    // and a white back arrow (the title is given after the screen is made, so it is put here).
    if (PLECommonTools::isTeacherVersion() && !DeviceTools::isPad() && !isForGuidance_ &&
        !navigationItem()->titleView()) {
        const auto self = sharedAs<ChatViewController>();
        PLECommonTools::addWhiteTitle_inViewController(title(), self);
        gfx::ImagePtr arrow = gfx::Image::imageNamed("white-back.png");
        // The button is half the picture's size; without the picture 24 x 40 gives a button of 12
        // x 20 that can still be tapped.
        const gfx::Size size = arrow ? arrow->size() : gfx::Size{24, 40};
        auto back = ui::Button::create(gfx::Rect{0, 0, size.width * 0.5, size.height * 0.5});
        back->setImage_forState(arrow, ui::ControlState::Normal);
        back->addTarget_action_forControlEvents(self, &ChatViewController::popSelf,
                                                ui::ControlEvent::TouchUpInside);
        navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(back));
    }
    // A false value holds for one appearance and is then turned back to true.
    if (isScrollToBottom_)
        scrollViewToBottom(true);
    else
        isScrollToBottom_ = true;
    setIsInvisible(false);
    PLECommonTools::showStatusBar();
    // The student's chat has a light bar: dark status text over it.
    if (PLECommonTools::isStudentVersion())
        ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::Default);
}

void ChatViewController::viewWillDisappear(bool) {
    // The voice stops with the screen (the player keeps no proximity or delegate behind).
    if (isPlayingAudio_) stopAudioPlaying();
    // Marked read while the screen still counts as visible. After the next line, messages that
    // arrive are neither marked nor acknowledged until it shows again.
    services::ChatClient::sharedInstance().markAllMessagesAsReadInConversation(chatter_);
    setIsInvisible(true);
}

ui::InterfaceOrientationMask ChatViewController::supportedInterfaceOrientations() const {
    return PLECommonTools::isTeacherVersion()
               ? ui::OrientationMask::Landscape
               : ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

void ChatViewController::clear() {
    addedMessages_.clear();
    dataSource_.clear();
    if (tableView_) tableView_->reloadData();
}

// --- Pages and rows -----------------------------------------------------------------------------

std::vector<ChatViewController::Row> ChatViewController::formatMessage(
    const services::ChatMessage& message, MessageModelManager::AvatarCache& avatars) {
    // Gives a message its rows: a time separator if needed, then the bubble. The distance is taken
    // from the last separator, not the last message, since chatTagDate_ moves only when a
    // separator is written. Messages at 0, 40 and 80 seconds after a separator show one more
    // before the third (80 > 60), though each is 40 from its neighbour. The absolute value matters
    // when an older page is formatted after newer messages. Setting chatTagDate_ to 0 makes the
    // next message start with a separator.
    std::vector<Row> rows;
    const double d = services::chatkit::timestampSeconds(message.timestamp);
    if (std::fabs(d - chatTagDate_) > kSeparatorGap) {
        rows.emplace_back(services::chatkit::relativeTimeText(d));
        chatTagDate_ = d;
    }
    if (auto model = MessageModelManager::modelWithMessage(message, &avatars)) {
        model->nickName = model->username;
        rows.emplace_back(model);
    }
    return rows;
}

std::vector<ChatViewController::Row> ChatViewController::formatMessages(
    const std::vector<services::ChatMessage>& messages) {
    std::vector<Row> rows;
    MessageModelManager::AvatarCache avatars;
    for (const auto& m : messages) {
        auto more = formatMessage(m, avatars);
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

void ChatViewController::loadMoreMessagesFrom_count_append(double fromMs, int count, bool append) {
    // With `append` the loaded page goes in front of the list, as older messages; without it the
    // page replaces the list. formatMessages() goes on from the current chatTagDate_, so a reload
    // should set that to 0 first, as didReceiveOfflineMessages() does. Times come in as
    // milliseconds and go to the client as seconds.
    onQueue([fromMs, count, append](ChatViewController& self) {
        const auto loaded = services::ChatClient::sharedInstance().loadMessages(
            self.chatter_, fromMs / 1000, count);
        // Nothing found changes nothing: even a replacing load leaves the present rows.
        if (loaded.empty()) return;
        std::size_t oldCount = 0;
        if (!append) {
            // What was added and not yet shown is stored, so it is in this page.
            self.addedMessages_.clear();
            // The added rows that held the keyboard up are now part of the page, so the hold is
            // released here, unless its release is already pending.
            if (self.sendMessage_ && !self.canHideTask_) self.setCanHideKeyboard();
            self.messages_.assign(loaded.begin(), loaded.end());
            self.dataSource_ = self.formatMessages(loaded);
        } else {
            self.messages_.insert(self.messages_.begin(), loaded.begin(), loaded.end());
            auto rows = self.formatMessages(loaded);
            // The page ends with the separator the list already starts with: keep one.
            if (!self.dataSource_.empty() &&
                std::holds_alternative<std::string>(self.dataSource_.front())) {
                const std::string& first = std::get<std::string>(self.dataSource_.front());
                for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                    if (std::holds_alternative<std::string>(*it) &&
                        std::get<std::string>(*it) == first) {
                        self.dataSource_.erase(self.dataSource_.begin());
                        break;
                    }
                }
            }
            // Counted after the double separator is gone, so the scroll target below is right.
            // With 21 old rows and 25 new ones the total is 46 and the target 46 - 21 - 1 = 24,
            // the last of the new rows. A replacing load has an oldCount of 0 and so goes to its
            // very last row.
            oldCount = self.dataSource_.size();
            self.dataSource_.insert(self.dataSource_.begin(), rows.begin(), rows.end());
            // Formatting the older page left chatTagDate_ at that page's time. It is moved back to
            // the newest message, or the next one to arrive would be measured against the old page
            // and get a separator it does not need.
            self.chatTagDate_ =
                services::chatkit::timestampSeconds(self.messages_.back().timestamp);
        }
        if (self.tableView_) {
            self.tableView_->reloadData();
            const std::size_t total = self.dataSource_.size();
            if (total > oldCount)
                self.tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
                    {0, total - oldCount - 1}, ui::TableViewScrollPosition::Top, false);
        }
        std::vector<services::ChatMessage> acks;
        for (const auto& m : loaded) {
            // A page is treated like fresh arrivals: thumbnails and voices not yet here are asked
            // for, and messages that need no opening are acknowledged together in one call.
            self.downloadMessageAttachments(m);
            if (self.shouldAckMessage_read(m, false)) acks.push_back(m);
        }
        self.sendHasReadResponseForMessages(acks);
    });
}

void ChatViewController::slimeRefreshStartRefresh() {
    // The older page then begins with its own separator. The load starts from the time of the
    // oldest message held; with no messages there is nothing to go back from, and the refresh sign
    // just ends.
    chatTagDate_ = 0;
    if (!messages_.empty())
        loadMoreMessagesFrom_count_append(messages_.front().timestamp * 1000, kPageSize, true);
    if (slimeView_) slimeView_->endRefreshing();
}

void ChatViewController::addMessage(const std::optional<services::ChatMessage>& message) {
    // An empty message is what a refused send gives, and is ignored. Otherwise the message enters
    // messages_ at once, while its row waits for the flush, so for a moment the two lists differ.
    if (!message) return;
    setCannotHideKeyboard();
    messages_.push_back(*message);
    addedMessages_.push_back(*message);
    postFlush();
}

void ChatViewController::postFlush() {
    // At most one flush is under way. While the code waits for the next frame, new messages simply
    // queue up and the frame's timer posts the flush for them.
    if (flushPosted_ || waitingForFrame_) return;
    flushPosted_ = true;
    onQueue([](ChatViewController& self) { self.flushAddedMessages(); });
}

void ChatViewController::flushAddedMessages() {
    // Cleared first, since postFlush() below would otherwise refuse to post the task for the
    // remaining messages.
    flushPosted_ = false;
    // Once every added message is in the list, its scroll may still run for a moment: the list's
    // scrolling puts the keyboard away again only half a second later.
    struct CanHideWhenShown {
        ChatViewController& self;
        // As a destructor this runs on every way out of the method, the early returns included. It
        // leaves a pending release alone; restarting it with each flush would keep pushing the
        // moment back.
        ~CanHideWhenShown() {
            if (self.sendMessage_ && self.addedMessages_.empty() && !self.canHideTask_)
                self.setCanHideKeyboard();
        }
    } canHide{*this};
    // The exchange empties the member before the list is sent, so a message is not acknowledged
    // again by the next flush.
    if (!addedToAck_.empty()) sendHasReadResponseForMessages(std::exchange(addedToAck_, {}));
    if (!addedToMark_.empty()) markMessagesAsRead(std::exchange(addedToMark_, {}));
    if (addedMessages_.empty()) return;
    // A task makes a bounded number of rows (a burst's rows go over several tasks, which the
    // loop's turn can end between). Rows that show at once, while the list does not yet fill
    // its height, come a few a frame: a new row is drawn in full the first time, and a frame
    // holding a screenful of them would stall.
    std::size_t take = std::min(addedMessages_.size(), kRowsPerTask);
    // Example: 20 messages for a list that fills its height are taken as 8, 8 and 4 in three
    // tasks. For a short list on screen they come two a frame, until the content reaches the
    // list's height and the larger steps take over.
    const bool shownAtOnce = tableView_ && view()->window() &&
                             tableView_->contentSize().height < tableView_->bounds().height();
    if (shownAtOnce) take = std::min(take, kNewRowsShownPerFrame);
    std::vector<services::ChatMessage> added(
        std::make_move_iterator(addedMessages_.begin()),
        std::make_move_iterator(addedMessages_.begin() + static_cast<std::ptrdiff_t>(take)));
    addedMessages_.erase(addedMessages_.begin(),
                         addedMessages_.begin() + static_cast<std::ptrdiff_t>(take));
    if (!addedMessages_.empty()) {
        if (shownAtOnce) {
            // Keeps postFlush() from posting during the wait, which would bring the next rows into
            // the same frame. The timer looks at addedMessages_ again because a page load may have
            // emptied it meanwhile.
            waitingForFrame_ = true;
            std::weak_ptr<ChatViewController> weakSelf = sharedAs<ChatViewController>();
            base::RunLoop::main().postDelayed(kFrameSeconds, [weakSelf] {
                auto self = weakSelf.lock();
                if (!self) return;
                self->waitingForFrame_ = false;
                if (!self->addedMessages_.empty()) self->postFlush();
            });
        } else {
            postFlush();
        }
    }
    const std::size_t first = dataSource_.size();
    MessageModelManager::AvatarCache avatars;
    for (const auto& m : added) {
        auto rows = formatMessage(m, avatars);
        dataSource_.insert(dataSource_.end(), rows.begin(), rows.end());
    }
    if (!tableView_ || dataSource_.size() == first) return;
    std::vector<ui::IndexPath> paths;
    paths.reserve(dataSource_.size() - first);
    // The table is told of exactly the rows that dataSource_ has just gained. It compares its own
    // count with tableView_numberOfRowsInSection(), so the data must change first and the numbers
    // must agree.
    for (std::size_t row = first; row < dataSource_.size(); ++row) paths.push_back({0, row});
    tableView_->insertRowsAtIndexPaths_withRowAnimation(paths, ui::TableViewRowAnimation::None);
    tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
        {0, dataSource_.size() - 1}, ui::TableViewScrollPosition::Bottom, true);
}

void ChatViewController::reloadTableViewDataWithMessage(const services::ChatMessage& message) {
    if (message.conversationChatter != chatter_) return;
    // Swaps the row's model for one made from the stored message. The row is looked up by id
    // inside the task, because rows may be added or removed before it runs. A message the store no
    // longer has leaves its row as it is.
    onQueue([id = message.messageId](ChatViewController& self) {
        for (std::size_t i = 0; i < self.dataSource_.size(); ++i) {
            const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&self.dataSource_[i]);
            if (!model || !*model || (*model)->messageId() != id) continue;
            const auto current = services::ChatClient::sharedInstance().message(id);
            if (!current) return;
            auto fresh = MessageModelManager::modelWithMessage(*current);
            fresh->nickName = fresh->username;
            // A new model instead of a changed one: the old one carries its measured height, which
            // may not fit once a picture has arrived.
            self.dataSource_[i] = fresh;
            if (self.tableView_)
                self.tableView_->reloadRowsAtIndexPaths_withRowAnimation(
                    {{0, i}}, ui::TableViewRowAnimation::None);
            return;
        }
    });
}

void ChatViewController::scrollViewToBottom(bool animated) {
    if (!tableView_) return;
    const double content = tableView_->contentSize().height;
    const double height = tableView_->frame().height();
    // Content of 1500 points in a list of 600 is scrolled to 900. Shorter content stays at the
    // top, since the offset would be negative.
    if (content > height) tableView_->setContentOffset_animated({0, content - height}, animated);
}

// --- Read state ---------------------------------------------------------------------------------

bool ChatViewController::shouldAckMessage_read(const services::ChatMessage& m, bool read) const {
    const auto& chat = services::ChatClient::sharedInstance();
    // Decides whether a read acknowledgement is due. It is meant for one-to-one messages from the
    // partner that were not acknowledged before, and only while the chat is really on screen.
    // `read` is true when the user opens the message. An incoming voice therefore gives false on
    // arrival and true on the tap, while a text gives true as soon as it is shown.
    if (m.messageType != services::ChatMessageType::Chat || m.isReadAcked) return false;
    if (m.from == chat.currentAccount()) return false;
    if (ui::Application::sharedApplication().applicationState() == ui::ApplicationState::Background)
        return false;
    if (isInvisible_) return false;
    return !needsOpening(m) || read;
}

void ChatViewController::sendHasReadResponseForMessages(
    const std::vector<services::ChatMessage>& messages) {
    if (messages.empty()) return;
    onQueue([messages](ChatViewController&) {
        services::ChatClient::sharedInstance().sendReadAcks(messages);
    });
}

void ChatViewController::markMessagesAsRead(const std::vector<services::ChatMessage>& messages) {
    onQueue([messages](ChatViewController&) {
        std::vector<std::string> ids;
        ids.reserve(messages.size());
        for (const auto& m : messages) ids.push_back(m.messageId);
        services::ChatClient::sharedInstance().markMessagesAsRead(ids);
    });
}

bool ChatViewController::shouldMarkMessageAsRead() const {
    // Less strict than shouldAckMessage_read(): a voice arriving in the open chat is marked read
    // here although its acknowledgement waits until it is played.
    return ui::Application::sharedApplication().applicationState() !=
               ui::ApplicationState::Background &&
           !isInvisible_;
}

void ChatViewController::setIsInvisible(bool invisible) {
    isInvisible_ = invisible;
    // Hiding just stores the flag. Showing again makes up for what was held back: messages that
    // came while another screen covered the chat are acknowledged now, except those that still
    // need opening. The flag has to be set before the loop, because shouldAckMessage_read()
    // refuses while it is true.
    if (invisible) return;
    std::vector<services::ChatMessage> acks;
    for (const auto& m : messages_) {
        // The list may hold an older copy: ask the store whether it was acknowledged since.
        const auto current = services::ChatClient::sharedInstance().message(m.messageId);
        if (shouldAckMessage_read(current.value_or(m), false)) acks.push_back(current.value_or(m));
    }
    sendHasReadResponseForMessages(acks);
    services::ChatClient::sharedInstance().markAllMessagesAsReadInConversation(chatter_);
}

// --- Table
// ----------------------------------------------------------------------------------------

std::size_t ChatViewController::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return dataSource_.size();
}

std::shared_ptr<ui::TableViewCell> ChatViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Guards against an index from before the rows changed.
    if (indexPath.row >= dataSource_.size()) return nullptr;
    const Row& row = dataSource_[indexPath.row];
    if (const auto* text = std::get_if<std::string>(&row)) {
        auto cell = std::dynamic_pointer_cast<ZuvoChatTimeCell>(
            tableView.dequeueReusableCellWithIdentifier("MessageCellTime"));
        if (!cell) cell = ZuvoChatTimeCell::initWithStyle_reuseIdentifier("MessageCellTime");
        cell->textLabel()->setText(*text);
        return cell;
    }
    const auto& model = std::get<std::shared_ptr<MessageModel>>(row);
    // The identifier comes from the model, so a reused cell was made for the same kind of bubble
    // and needs new content only.
    const std::string id = ZuvoChatViewBaseCell::cellIdentifierForMessageModel(*model);
    auto cell = std::dynamic_pointer_cast<ZuvoChatViewCell>(
        tableView.dequeueReusableCellWithIdentifier(id));
    if (!cell) cell = ZuvoChatViewCell::initWithMessageModel_reuseIdentifier(*model, id);
    cell->setMessageModel(model);
    return cell;
}

std::optional<double> ChatViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row >= dataSource_.size()) return 0.0;
    const Row& row = dataSource_[indexPath.row];
    if (std::holds_alternative<std::string>(row)) return 20.0;
    // Measured once per model: the table asks for every row's height whenever rows change, and
    // a model never changes its size (a changed message gets a new model).
    MessageModel& model = *std::get<std::shared_ptr<MessageModel>>(row);
    if (model.rowHeight <= 0)
        model.rowHeight = ZuvoChatViewCell::tableView_heightForRowAtIndexPath_withObject(model);
    return model.rowHeight;
}

// --- Chat client
// ----------------------------------------------------------------------------------

void ChatViewController::didReceiveMessage(const services::ChatMessage& message) {
    if (message.conversationChatter != chatter_) return;
    // A picture's or video's thumbnail, a voice and a file arriving in the open chat are fetched
    // as the chat's page fetches them: the bubble would otherwise wait for a file never asked for.
    downloadMessageAttachments(message);
    // Acknowledged and marked read with the rows of their turn (one task for a burst).
    if (shouldAckMessage_read(message, false)) addedToAck_.push_back(message);
    if (shouldMarkMessageAsRead()) addedToMark_.push_back(message);
    // The flush this posts also sends the two lists filled above, so they must be filled through
    // this path and not alone: on their own they would wait for the next message.
    addMessage(message);
}

void ChatViewController::collectShownMessageIds(std::set<std::string>& ids) const {
    for (const auto& m : messages_) ids.insert(m.messageId);
}

void ChatViewController::didReceiveOfflineMessages(
    const std::vector<services::ChatMessage>& messages) {
    if (messages.empty()) return;
    if (shouldMarkMessageAsRead())
        services::ChatClient::sharedInstance().markAllMessagesAsReadInConversation(chatter_);
    // The list is loaded anew instead of being added to. With 20 messages held and 5 received, the
    // newest 25 are asked for. The received ones are not sorted by conversation, so the number can
    // be higher than this chat needs, which just makes the page longer. Setting the date to 0
    // gives the page its first separator.
    chatTagDate_ = 0;
    loadMoreMessagesFrom_count_append(kNewestPageMs,
                                      static_cast<int>(messages_.size() + messages.size()), false);
}

void ChatViewController::willSendMessage(const services::ChatMessage&) {
    // The callback runs here, as the message is about to go out, not in didSendMessage() below.
    if (didSendMessage_) didSendMessage_();
}

void ChatViewController::didSendMessage(const services::ChatMessage& message,
                                        const std::optional<services::ChatError>& error) {
    // Not kept for want of room: the message waits in memory and goes once there is room.
    if (error && error->errorCode == services::ChatErrorCode::StorageFull &&
        message.conversationChatter == chatter_)
        showHintInTableViewWithHint_autoRemove(kStorageFullHint, true);
    // The state is written into the model the row already has. messages_ keeps its older copy,
    // which is why setIsInvisible() asks the store for the current message instead of relying on
    // that list.
    for (auto& row : dataSource_) {
        auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row);
        if (model && *model && (*model)->messageId() == message.messageId) {
            (*model)->message.deliveryState = message.deliveryState;
            break;
        }
    }
    if (tableView_) tableView_->reloadData();
}

void ChatViewController::didReceiveHasReadResponse(const services::ChatMessage& message) {
    reloadTableViewDataWithMessage(message);
}

void ChatViewController::didMessageAttachmentsStatusChanged(
    const services::ChatMessage& message, const std::optional<services::ChatError>& error) {
    // A failed fetch leaves the row as it was. The first body tells which file matters: a video
    // with a remote thumbnail is redrawn once the thumbnail is here, though the film is not, while
    // a voice waits for its own file.
    if (error || message.messageBodies.empty()) return;
    const auto& body = message.messageBodies.front();
    const bool picture = body.messageBodyType == services::ChatBodyType::Image ||
                         body.messageBodyType == services::ChatBodyType::Video;
    // A picture sent without a thumbnail (a question's marked page) is shown from the file itself.
    const bool ready = picture && !body.thumbnailRemotePath.empty()
                           ? body.thumbnailStatus == services::ChatAttachmentStatus::Downloaded
                           : body.attachmentStatus == services::ChatAttachmentStatus::Downloaded;
    if (ready) reloadTableViewDataWithMessage(message);
}

// --- Input bar and cell events -------------------------------------------------------------------

void ChatViewController::didChangeFrameToHeight(double height) {
    // Cleared before the list is resized and scrolled; otherwise scrollViewDidScroll() could close
    // the keyboard or panel that caused this change of height.
    setNotBeginEdting();
    if (!tableView_) return;
    const gfx::Rect f = tableView_->frame();
    ui::View::animate(0.3, [this, f, height] {
        tableView_->setFrame(gfx::Rect{f.minX(), 0, f.width(), view()->bounds().height() - height});
    });
    scrollViewToBottom(false);
}

void ChatViewController::didSendText(const std::string& text) {
    if (text.empty() || sendTextMessage(text)) return;
    // Not taken (no account to keep it for): the text stays in the field and the user is told.
    if (chatToolBar_ && chatToolBar_->inputTextView()) chatToolBar_->inputTextView()->setText(text);
    showHintInTableViewWithHint_autoRemove("消息发送失败", true);
}

// --- Sending
// --------------------------------------------------------------------------------------

void ChatViewController::recordSend(const std::string& type, std::optional<std::int64_t> length,
                                    std::optional<std::string> source) {
    // Called only after the client has taken a message, so refused sends are not counted. Without
    // the permission to collect data nothing is recorded, and previousNewMessage_ then keeps its
    // value.
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return;
    auto collector = PLEDataCollector::sharedInstance();
    if (!collector) return;
    base::Value info = base::Value::dictionary();
    if (!friendId_.empty()) info.set("friend_id", friendId_);
    if (!friendName_.empty()) info.set("friend_name", friendName_);
    // In the evaluation chat the number is left out for texts and voices, which have no source,
    // but stays in for pictures and videos.
    if (source || !isForGuidance_)
        info.set("new_message", static_cast<std::int64_t>(previousNewMessage_));
    info.set("message_type", type);
    info.set("entry_method", isForGuidance_ ? "evaluation" : "normal");
    if (length) info.set(type == "text" ? "text_length" : "audio_length", *length);
    if (source) info.set(type == "image" ? "photo_method" : "video_method", *source);
    collector->startStudentSendMessageWithDictionary(info);
    // The number goes out with one send: if 3 new messages waited, the first recorded send says 3
    // and the following ones 0.
    previousNewMessage_ = 0;
}

bool ChatViewController::sendTextMessage(const std::string& text) {
    services::ChatMessageBody body(services::ChatBodyType::Text,
                                   services::chatkit::convertToCommonEmoticons(text));
    auto sent = services::ChatClient::sharedInstance().sendMessage(chatter_, {body});
    if (!sent) return false;
    // The length is that of the text as typed, in UTF-16 units, not of the converted text that is
    // sent. A character outside the basic plane, as many emoji are, counts as 2.
    recordSend("text", static_cast<std::int64_t>(base::utf16Length(text)), std::nullopt);
    addMessage(sent);
    return true;
}

std::string ChatViewController::writeTemporaryJpeg(const gfx::Image& image,
                                                   const std::string& name) const {
    const std::string folder = base::Sandbox::cachesPath() + "/ChatOutgoing";
    base::FileManager::createDirectory(folder);
    const std::string path = folder + "/" + name;
    // An empty result stands for a picture that could not be encoded or written, so callers test
    // the path before they use it.
    const auto bytes = image.jpegData(0.6);
    if (bytes.empty() || !base::FileManager::writeFileAtomically(path, base::Bytes(bytes)))
        return {};
    return path;
}

void ChatViewController::sendImageMessage(const gfx::ImagePtr& image) {
    // Taken and cleared before anything can return, so the "camera" mark of this picture does not
    // stick to the next one. Without a mark the source is "file".
    const std::string source = commonSource_.value_or("file");
    commonSource_.reset();
    if (!image) return;
    // The picture as JPEG 0.6, and a thumbnail of at most 200 pixels a side beside it.
    const std::string stem = base::crypto::uuidString();
    services::ChatMessageBody body(services::ChatBodyType::Image, "");
    body.displayName = "image.jpg";
    body.localPath = writeTemporaryJpeg(*image, stem + ".jpg");
    const gfx::Size pixels{static_cast<double>(image->pixelWidth()),
                           static_cast<double>(image->pixelHeight())};
    body.width = pixels.width, body.height = pixels.height;
    // The longer side becomes 200 pixels: 3000 x 4000 gives 200 / 4000 = 0.05 and a thumbnail of
    // 150 x 200. The limit of 1 keeps small pictures from being enlarged.
    const double scale = std::min(1.0, 200 / std::max(pixels.width, pixels.height));
    if (auto thumb = image->resized(
            {std::round(pixels.width * scale), std::round(pixels.height * scale)}, 1)) {
        body.thumbnailLocalPath = writeTemporaryJpeg(*thumb, stem + "-thumb.jpg");
        body.thumbnailWidth = thumb->pixelWidth();
        body.thumbnailHeight = thumb->pixelHeight();
    }
    if (body.localPath.empty()) return;
    auto sent = services::ChatClient::sharedInstance().sendMessage(chatter_, {body});
    // The client keeps its own copies; these were made for it only.
    base::FileManager::remove(body.localPath);
    if (!body.thumbnailLocalPath.empty()) base::FileManager::remove(body.thumbnailLocalPath);
    if (!sent) return showHintInTableViewWithHint_autoRemove("消息发送失败", true);
    recordSend("image", std::nullopt, source);
    addMessage(sent);
}

void ChatViewController::sendAudioMessage(const std::string& path, int duration) {
    services::ChatMessageBody body(services::ChatBodyType::Voice, "");
    body.localPath = path;
    body.displayName = "audio";
    body.duration = duration;
    auto sent = services::ChatClient::sharedInstance().sendMessage(chatter_, {body});
    // Not taken (no account to keep it for): the recording stays where the recorder left it.
    if (!sent) return showHintInTableViewWithHint_autoRemove("消息发送失败", true);
    recordSend("audio", duration, std::nullopt);
    base::FileManager::remove(path);  // the client keeps its own copy
    addMessage(sent);
}

bool ChatViewController::sendVideoMessage(const std::string& mp4Path) {
    const std::string source = commonSource_.value_or("file");
    commonSource_.reset();
    // A video that could not be converted has no file: nothing goes out.
    if (mp4Path.empty() || !base::FileManager::exists(mp4Path)) {
        showHintInTableViewWithHint("视频转换失败");
        return false;
    }
    services::ChatMessageBody body(services::ChatBodyType::Video, "");
    body.localPath = mp4Path;
    body.displayName = "video.mp4";
    // Unlike the temporary picture and voice files, the film is left where it is after sending.
    auto sent = services::ChatClient::sharedInstance().sendMessage(chatter_, {body});
    if (!sent) {
        showHintInTableViewWithHint_autoRemove("消息发送失败", true);
        return false;
    }
    recordSend("video", std::nullopt, source);
    addMessage(sent);
    return true;
}

// --- Voice recording
// ------------------------------------------------------------------------------

void ChatViewController::didStartRecordingVoiceAction(ui::View&) {
    // Without leave to record, the press does nothing and the title stays as it is.
    if (!PLECommonTools::canChatRecord()) return;
    // The time in whole seconds plus a random number, so two recordings begun within one second
    // hardly get the same name.
    const std::string name =
        std::to_string(static_cast<std::int64_t>(base::RunLoop::main().now())) +
        std::to_string(base::Random::shared().uniformInt(0, 99999));
    const auto error =
        services::ChatDeviceManager::sharedInstance().startRecordingWithFileName(name);
    updateTitleViewWithState(error ? 3 : 1);
}

void ChatViewController::didDragOutsideAction(ui::View&) {
    updateTitleViewWithState(2);
}
void ChatViewController::didDragInsideAction(ui::View&) {
    updateTitleViewWithState(1);
}

void ChatViewController::didCancelRecordingVoiceAction(ui::View&) {
    updateTitleViewWithState(0);
    services::ChatDeviceManager::sharedInstance().cancelCurrentRecording();
}

void ChatViewController::didFinishRecoingVoiceAction(ui::View&) {
    updateTitleViewWithState(0);
    const auto recorded = services::ChatDeviceManager::sharedInstance().stopRecording();
    if (!recorded.error) {
        sendAudioMessage(recorded.path, recorded.duration);
        return;
    }
    // A recording that failed is not sent. Its state shows for one second, and the record button
    // is disabled for the same time so that a new press cannot cut into it.
    updateTitleViewWithState(4);
    std::weak_ptr<ChatViewController> weakSelf = sharedAs<ChatViewController>();
    // Posted under the address of titleState_, so updateTitleViewWithState() can cancel title
    // changes alone. Without that, a state set within this second would be wiped by the reset.
    base::RunLoop::main().postDelayed(
        1,
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->updateTitleViewWithState(0);
        },
        &titleState_);
    if (auto button = chatToolBar_ ? chatToolBar_->recordButton() : nullptr) {
        button->setEnabled(false);
        // This task belongs to `this` instead: a change of title cancels the tasks under
        // &titleState_, and with them the button would stay disabled.
        std::weak_ptr<ui::Button> weakButton = button;
        base::RunLoop::main().postDelayed(
            1,
            [weakButton] {
                if (auto b = weakButton.lock()) b->setEnabled(true);
            },
            this);
    }
}

void ChatViewController::updateTitleViewWithState(int state) {
    // A new state makes a pending reset of the old one pointless, and harmful if it came later.
    base::RunLoop::main().cancelAll(&titleState_);
    titleState_ = state;
    auto titleView = UserChatManager::sharedInstance().createTitleViewWithState(state);
    if (!isTeacherPadVersion()) {
        navigationItem()->setTitleView(titleView);
        // No state view means that the normal title returns. A teacher's title is a white view of
        // its own and not the bar's, so it has to be put back by hand.
        if (!titleView && PLECommonTools::isTeacherVersion())
            PLECommonTools::addWhiteTitle_inViewController(title(), sharedAs<ui::ViewController>());
        return;
    }
    // The teacher's tablet: the state shows in the strip above the list, never in the bar.
    if (!titleView) {
        if (chattView_) chattView_->removeFromSuperview();
        chattView_.reset();
        return;
    }
    createChattView();
    if (!chattView_) return;
    // The subviews are taken as a copy, since removing them changes the parent's list during the
    // loop.
    const auto shown = chattView_->subviews();
    for (const auto& old : shown) old->removeFromSuperview();
    titleView->setCenter(chattView_->bounds().center());
    chattView_->addSubview(titleView);
}

void ChatViewController::createChattView() {
    // The strip is made once and kept until a state without a title view removes it; the next
    // state then makes it again.
    if (!PLECommonTools::isTeacherVersion() || chattView_) return;
    const bool pad = DeviceTools::isPad();
    const double width = tableView_ ? tableView_->frame().width() : view()->bounds().width();
    // The strip lies right above the list, at the top of the view (which starts below the bar).
    chattView_ = ui::View::create(gfx::Rect{0, 0, width, pad ? 36.0 : 0.0});
    chattView_->setBackgroundColor(gfx::Color::fromWhite(220 / 255.0));
    view()->addSubview(chattView_);
    if (tableView_) {
        gfx::Rect frame = tableView_->frame();
        frame.origin.y = pad ? 36 : 0;
        tableView_->setFrame(frame);
    }
}

void ChatViewController::didInterruptionRecordAudio() {
    // Both directions of sound are ended: the touch that was recording and a voice being played.
    // The title goes back to its resting state.
    if (chatToolBar_) chatToolBar_->cancelTouchRecord();
    services::ChatClient::sharedInstance().markAllMessagesAsReadInConversation(chatter_);
    stopAudioPlaying();
    updateTitleViewWithState(0);
}

// --- More panel and picker
// --------------------------------------------------------------------------

void ChatViewController::presentPicker(ui::ImagePickerSourceType source,
                                       ui::ImagePickerMediaType mediaType) {
    if (chatToolBar_) chatToolBar_->endBarEditing(true);
    imagePicker_ = ui::ImagePickerController::create(source);
    imagePicker_->setMediaType(mediaType);
    imagePicker_->setDelegate(std::static_pointer_cast<ui::ImagePickerControllerDelegate>(
        sharedAs<ChatViewController>()));
    // A controller presents from the root of its chain: the key window's root here.
    presentViewController(imagePicker_, true);
}

void ChatViewController::moreViewPhotoAction(GrixChatBarMoreView&) {
    presentPicker(ui::ImagePickerSourceType::PhotoLibrary);
    // The picker covers the chat, so messages arriving behind it are not acknowledged. Both ways
    // out of the picker set this back to false, which catches up on them. No source is noted here,
    // so the picture is recorded as "file".
    setIsInvisible(true);
}

void ChatViewController::moreViewTakePicAction(GrixChatBarMoreView&) {
    presentPicker(ui::ImagePickerSourceType::Camera);
    // Read when the picture is sent, long after this call; a cancel has to clear it.
    commonSource_ = "camera";
    setIsInvisible(true);
}

void ChatViewController::moreViewVideoAction(GrixChatBarMoreView&) {
    // The camera's screen says so itself when there is no camera.
    presentPicker(ui::ImagePickerSourceType::Camera, ui::ImagePickerMediaType::Movie);
    commonSource_ = "camera";
}

void ChatViewController::imagePickerController_didFinishPickingMediaWithInfo(
    ui::ImagePickerController& picker, const ui::ImagePickerMediaInfo& info) {
    picker.dismissViewControllerAnimated(true);
    // A path to a film marks a video; without one the pick is a photo. An empty photo is dropped
    // by sendImageMessage().
    if (!info.mediaURL.empty()) {
        // The camera records its films as MP4 already, in the form a video message carries.
        sendVideoMessage(info.mediaURL);
    } else {
        sendImageMessage(info.originalImage);
    }
    setIsInvisible(false);
}

void ChatViewController::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
    // A cancelled camera pick must not mark the next library picture as taken by the camera.
    commonSource_.reset();
    setIsInvisible(false);
}

void ChatViewController::showHintInTableViewWithHint(const std::string& hint) {
    // Without automatic removal the hint stays until something takes it away, as hideHud() does
    // when a fetch ends.
    UIViewController_HUD::showHudInView_hint_autoRemove(*this, tableView_, hint, false);
}

void ChatViewController::showHintInTableViewWithHint_autoRemove(const std::string& hint,
                                                                bool autoRemove) {
    UIViewController_HUD::showHudInView_hint_autoRemove(*this, tableView_, hint, autoRemove);
}

void ChatViewController::hideHud() {
    UIViewController_HUD::hideHud(*this);
}

// --- Touching messages
// ----------------------------------------------------------------------------

namespace {
const services::ChatMessageBody* firstBody(const MessageModel& model) {
    // No body gives nullptr. The callers read that as a message whose content is held by the model
    // itself and is already here.
    return model.message.messageBodies.empty() ? nullptr : &model.message.messageBodies.front();
}

// The attachment file of the model: its message's first body, or the model's own path.
std::string localPathOf(const MessageModel& model) {
    if (const auto* body = firstBody(model)) return body->localPath;
    return model.localPath;
}

// Shows a received picture in the browser once it is decoded; the decoding runs on a worker, so
// a large file never holds the screen. The browser shows it no larger than the screen, so it is
// decoded no larger than what covers the screen, and a picture larger than a chat decodes
// (MessageModelManager::kMostPicturePixels) is refused. Nothing when the screen has gone or the
// file is no picture.
void showPictureFile(const std::weak_ptr<ChatViewController>& screen, const std::string& path) {
    const ui::Screen& device = ui::Screen::mainScreen();
    const gfx::Size points = device.bounds().size;
    gfx::DecodeLimits limits;
    // Points times scale gives pixels, rounded up so the picture is not too small: 375 x 667
    // points at scale 2 make 750 x 1334.
    limits.maxPixelWidth = static_cast<int>(std::ceil(points.width * device.scale()));
    limits.maxPixelHeight = static_cast<int>(std::ceil(points.height * device.scale()));
    limits.maxSourcePixels = MessageModelManager::kMostPicturePixels;
    gfx::imageFromFileAsync(path, 0, limits, [screen](gfx::ImagePtr image) {
        if (image && !screen.expired())
            MessageReadManager::defaultManager().showBrowserWithImages({image});
    });
}

// The movie player full screen over the app; a tap closes it.
class ChatMoviePlayerViewController : public ui::ViewController {
  public:
    std::string className() const override { return "ChatMoviePlayerViewController"; }
    // Must be set before the view loads: viewDidLoad() uses it without a check and starts playing
    // at once.
    std::shared_ptr<media::MoviePlayerController> player;
    void viewDidLoad() override {
        view()->setBackgroundColor(gfx::Color::black());
        auto movie = player->view();
        movie->setFrame(view()->bounds());
        movie->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                   ui::Autoresizing::FlexibleHeight);
        view()->addSubview(movie);
        std::weak_ptr<ChatMoviePlayerViewController> weakSelf =
            sharedAs<ChatMoviePlayerViewController>();
        view()->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
                if (auto me = weakSelf.lock()) {
                    me->player->stop();
                    me->dismissViewControllerAnimated(true);
                }
            }));
        player->play();
    }
};

std::shared_ptr<ui::ViewController> keyRootController() {
    auto window = ui::Application::sharedApplication().keyWindow();
    return window ? std::dynamic_pointer_cast<ui::ViewController>(window->rootViewController())
                  : nullptr;
}
}  // namespace

void ChatViewController::chatTextCellUrlPressed(const std::string& url) {
    // Only web links leave the app; a sender's text never names another scheme to open.
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0)
        ui::Application::sharedApplication().openURL(url);
}

void ChatViewController::chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
    // Plays a voice whose file is here; otherwise this tap fetches the file and a later tap plays
    // it. Every tap goes through the same order: check the file, acknowledge, let the read manager
    // decide, stop the running player, start the new one.
    if (!model) return;
    auto& chat = services::ChatClient::sharedInstance();
    const auto* body = firstBody(*model);
    const int status = body ? body->attachmentStatus : services::ChatAttachmentStatus::Downloaded;
    if (status == services::ChatAttachmentStatus::Downloading) {
        showHintInTableViewWithHint_autoRemove("语音下载中，请稍后点击", true);
        return;
    }
    // A failed one, or one not here (never fetched, or gone from the cache), is fetched now.
    const bool absent = status == services::ChatAttachmentStatus::Pending ||
                        (body && !body->remotePath.empty() && !model->isSender &&
                         !base::FileManager::exists(body->localPath));
    if (status == services::ChatAttachmentStatus::Failed || absent) {
        showHintInTableViewWithHint_autoRemove("语音下载中，请稍后点击", true);
        // No callback is passed. The end of the fetch is reported through
        // didMessageAttachmentsStatusChanged(), which redraws the row.
        chat.fetchMessageAttachment(model->messageId(), nullptr);
        return;
    }
    if (model->type != services::ChatBodyType::Voice) return;
    if (shouldAckMessage_read(model->message, true))
        sendHasReadResponseForMessages({model->message});
    std::weak_ptr<ChatViewController> weakSelf = sharedAs<ChatViewController>();
    auto& reader = MessageReadManager::defaultManager();
    // The read manager decides whether this tap starts a voice. Its answer is kept until the
    // running player has been stopped, which happens either way; on false nothing new begins.
    const bool start = reader.prepareMessageAudioModel_updateViewCompletion(
        model, [weakSelf](const std::shared_ptr<MessageModel>& previous,
                          const std::shared_ptr<MessageModel>& current) {
            auto me = weakSelf.lock();
            if (me && (previous || current) && me->tableView_) me->tableView_->reloadData();
        });
    if (audioPlayer_) {
        // Cut off before the stop, so the old player cannot report an end that would clear the
        // mark of the voice just prepared.
        audioPlayer_->setFinished(nullptr);
        audioPlayer_->stop();
        audioPlayer_.reset();
    }
    if (!start) {
        isPlayingAudio_ = false;
        return;
    }
    isPlayingAudio_ = true;
    // Voice files are told by their content, whatever their name (the player sniffs them).
    audioPlayer_ = media::AudioPlayer::createWithContentsOfFile(model->chatVoice.localPath);
    if (!audioPlayer_) {
        // The model is already marked as playing, so a file that cannot be opened has to go
        // through the normal end, which takes the mark away.
        audioPlayerDidFinishPlaying();
        return;
    }
    audioPlayer_->setFinished([weakSelf](media::AudioPlayer&, bool) {
        // Posted instead of called directly: audioPlayerDidFinishPlaying() releases the player,
        // which at this moment is still inside its own callback.
        base::RunLoop::main().post([weakSelf] {
            if (auto me = weakSelf.lock()) me->audioPlayerDidFinishPlaying();
        });
    });
    if (!audioPlayer_->play()) audioPlayerDidFinishPlaying();
}

void ChatViewController::audioPlayerDidFinishPlaying() {
    MessageReadManager::defaultManager().stopMessageAudioModel();
    audioPlayer_.reset();
    isPlayingAudio_ = false;
    if (tableView_) tableView_->reloadData();
}

void ChatViewController::stopAudioPlaying() {
    if (audioPlayer_) {
        audioPlayer_->setFinished(nullptr);
        audioPlayer_->stop();
        audioPlayer_.reset();
    }
    isPlayingAudio_ = false;
    auto stopped = MessageReadManager::defaultManager().stopMessageAudioModel();
    if (!stopped) return;
    // Looks for the very model that was playing, by pointer. Redrawing that one row is enough to
    // end its playing look; if the row has got a new model since, nothing is redrawn.
    for (std::size_t row = 0; row < dataSource_.size(); ++row) {
        const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&dataSource_[row]);
        if (m && *m == stopped) {
            if (tableView_)
                tableView_->reloadRowsAtIndexPaths_withRowAnimation(
                    {{0, row}}, ui::TableViewRowAnimation::None);
            break;
        }
    }
}

void ChatViewController::chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
    // One tap does one of three things. A picture with its file here is shown; one with just its
    // thumbnail has the file fetched and is then shown; a picture or video without even the
    // thumbnail gets the thumbnail only, and another tap goes on from there. In the evaluation
    // chat the tap is ignored.
    if (!model || isForGuidance_) return;
    const auto* body = firstBody(*model);
    auto& chat = services::ChatClient::sharedInstance();
    std::weak_ptr<ChatViewController> weakSelf = sharedAs<ChatViewController>();
    const int kind = body ? body->messageBodyType : static_cast<int>(model->type);
    // A message made here carries its own picture: its thumbnail counts as on the device.
    const bool thumbnailHere =
        !body || body->thumbnailStatus == services::ChatAttachmentStatus::Downloaded ||
        body->attachmentStatus == services::ChatAttachmentStatus::Downloaded;
    if (kind == services::ChatBodyType::Image && thumbnailHere) {
        const bool fileHere =
            (!body || body->attachmentStatus == services::ChatAttachmentStatus::Downloaded) &&
            !localPathOf(*model).empty();
        if (fileHere) {
            if (shouldAckMessage_read(model->message, true))
                sendHasReadResponseForMessages({model->message});
            // The browser covers the chat; on return the list must not jump to its end.
            isScrollToBottom_ = false;
            showPictureFile(weakSelf, localPathOf(*model));
            return;
        }
        // Stays up for as long as the fetch takes; the callback removes it first, on success and
        // failure alike.
        showHintInTableViewWithHint_autoRemove("图片获取中", false);
        chat.fetchMessageAttachment(
            model->messageId(), [weakSelf, model](const services::ChatMessage& fetched,
                                                  const std::optional<services::ChatError>& error) {
                auto me = weakSelf.lock();
                if (!me) return;
                me->hideHud();
                std::string path;
                if (!error) {
                    if (me->shouldAckMessage_read(fetched, true))
                        me->sendHasReadResponseForMessages({fetched});
                    // The fetched message names the file. The model is kept by the callback as a
                    // fallback for a message that comes back without a body.
                    path = fetched.messageBodies.empty() ? localPathOf(*model)
                                                         : fetched.messageBodies.front().localPath;
                }
                if (error || path.empty()) {
                    me->showHintInTableViewWithHint_autoRemove("图片获取失败", true);
                    return;
                }
                me->isScrollToBottom_ = false;
                showPictureFile(weakSelf, path);
            });
        return;
    }
    if ((kind == services::ChatBodyType::Image || kind == services::ChatBodyType::Video) &&
        !thumbnailHere) {
        chat.fetchMessageThumbnail(
            model->messageId(), [weakSelf](const services::ChatMessage& fetched,
                                           const std::optional<services::ChatError>& error) {
                auto me = weakSelf.lock();
                if (!me) return;
                if (error)
                    me->showHintInTableViewWithHint_autoRemove("获取缩略图失败", true);
                else
                    me->reloadTableViewDataWithMessage(fetched);
            });
    }
}

void ChatViewController::chatVideoCellPressed(const std::shared_ptr<MessageModel>& model) {
    // Works like the picture tap but has no thumbnail step: a film that is not here is fetched and
    // then played without another tap. The acknowledgement goes out when the film is ready to
    // play, so a failed fetch leaves the message unacknowledged.
    if (!model || isForGuidance_) return;
    const auto* body = firstBody(*model);
    const bool here =
        (!body || body->attachmentStatus == services::ChatAttachmentStatus::Downloaded) &&
        !localPathOf(*model).empty();
    if (here) {
        if (shouldAckMessage_read(model->message, true))
            sendHasReadResponseForMessages({model->message});
        playVideoWithVideoPath(localPathOf(*model));
        return;
    }
    showHintInTableViewWithHint_autoRemove("视频获取中", false);
    std::weak_ptr<ChatViewController> weakSelf = sharedAs<ChatViewController>();
    services::ChatClient::sharedInstance().fetchMessageAttachment(
        model->messageId(), [weakSelf, model](const services::ChatMessage& fetched,
                                              const std::optional<services::ChatError>& error) {
            auto me = weakSelf.lock();
            if (!me) return;
            me->hideHud();
            if (error) {
                me->showHintInTableViewWithHint_autoRemove("视频获取失败", true);
                return;
            }
            if (me->shouldAckMessage_read(fetched, true))
                me->sendHasReadResponseForMessages({fetched});
            const std::string path = fetched.messageBodies.empty()
                                         ? localPathOf(*model)
                                         : fetched.messageBodies.front().localPath;
            if (!path.empty()) me->playVideoWithVideoPath(path);
        });
}

void ChatViewController::playVideoWithVideoPath(const std::string& path) {
    isScrollToBottom_ = false;
    auto root = keyRootController();
    if (!root) return;
    auto player = ui::ViewController::make<ChatMoviePlayerViewController>();
    // Set up before the controller is presented, because its viewDidLoad() needs the player.
    player->player = media::MoviePlayerController::create(path);
    player->player->setControlStyle(media::MovieControlStyle::Fullscreen);
    player->player->prepareToPlay();
    root->presentViewController(player, true);
}

void ChatViewController::chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
    if (!model) return;
    isScrollToBottom_ = false;
    // The map goes onto the container's stack, since a chat embedded in another screen may have
    // none of its own. A container that has gone, or one without a stack, means that nothing
    // opens.
    auto container = containerVC_.lock();
    auto navigation = container ? container->navigationController() : nullptr;
    if (!navigation) return;
    navigation->pushViewController(
        web::LocationViewController::create(model->latitude, model->longitude, model->address),
        true);
}

void ChatViewController::downloadMessageAttachments(const services::ChatMessage& message) {
    if (message.messageBodies.empty()) return;
    const auto& body = message.messageBodies.front();
    auto& chat = services::ChatClient::sharedInstance();
    // Not here: never fetched, or its file gone since (the client trims its cache). One that
    // failed waits for a tap: opening the chat again does not fetch it again.
    auto waiting = [](int status, const std::string& path) {
        return status == services::ChatAttachmentStatus::Pending ||
               (status == services::ChatAttachmentStatus::Downloaded &&
                !base::FileManager::exists(path));
    };
    // Only what came from elsewhere is fetched: our own messages have their files.
    if (message.from == chat.currentAccount() || body.remotePath.empty()) return;
    std::weak_ptr<ChatViewController> weakSelf = sharedAs<ChatViewController>();
    auto done = [weakSelf](const services::ChatMessage& fetched,
                           const std::optional<services::ChatError>& error) {
        auto me = weakSelf.lock();
        if (!me) return;
        if (error)
            UIViewController_HUD::showHint("缩略图下载失败");
        else
            me->reloadTableViewDataWithMessage(fetched);
    };
    switch (body.messageBodyType) {
        // Fetched only if thumbnail and file are both absent; with the file on the device the
        // bubble does without the thumbnail.
        case services::ChatBodyType::Image:
        case services::ChatBodyType::Video:
            // The bubble needs the thumbnail only; the file comes when the message is opened.
            if (waiting(body.thumbnailStatus, body.thumbnailLocalPath) &&
                waiting(body.attachmentStatus, body.localPath))
                chat.fetchMessageThumbnail(message.messageId, done);
            break;
        case services::ChatBodyType::Voice:
            // No callback here either: the row is redrawn when the client reports the attachment's
            // new status, and a failure shows no hint.
            if (waiting(body.attachmentStatus, body.localPath))
                chat.fetchMessageAttachment(message.messageId, nullptr);
            break;
        case services::ChatBodyType::File:
            // A file is fetched when it arrives; after that only a tap fetches it again.
            if (body.attachmentStatus == services::ChatAttachmentStatus::Pending &&
                !base::FileManager::exists(body.localPath))
                chat.fetchMessageAttachment(message.messageId, done);
            break;
        default:
            break;
    }
}

// --- Long press ----------------------------------------------------------------------------------

void ChatViewController::handleLongPress(ui::GestureRecognizer& recognizer) {
    // A long press reports several states while the finger stays down; acting on the first one
    // alone keeps the menu from opening again and again.
    if (recognizer.state() != ui::GestureRecognizerState::Began || dataSource_.empty()) return;
    if (!tableView_) return;
    const auto path = tableView_->indexPathForRowAtPoint(recognizer.locationInView(tableView_));
    if (!path || path->row >= dataSource_.size()) return;
    // Separators hold text and no model, so a press on them opens nothing.
    const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&dataSource_[path->row]);
    if (!model || !*model) return;
    auto cell =
        std::dynamic_pointer_cast<ZuvoChatViewCell>(tableView_->cellForRowAtIndexPath(*path));
    if (!cell) return;
    // As in UIKit, a menu needs a first responder to belong to. The row is remembered next,
    // because the menu's actions carry no row of their own.
    cell->becomeFirstResponder();
    longPressIndexPath_ = path->row;
    showMenuViewController_andIndexPath_messageType(cell->bubbleView(), path->row, (*model)->type);
}

void ChatViewController::showMenuViewController_andIndexPath_messageType(
    const std::shared_ptr<ui::View>& showInView, std::size_t, std::int64_t messageType) {
    std::weak_ptr<ChatViewController> weakSelf = sharedAs<ChatViewController>();
    ui::MenuItem copy{"复制", [weakSelf] {
                          if (auto me = weakSelf.lock()) me->copyMenuAction();
                      }};
    ui::MenuItem remove{"删除", [weakSelf] {
                            if (auto me = weakSelf.lock()) me->deleteMenuAction();
                        }};
    auto& menu = ui::MenuController::sharedMenuController();
    if (messageType == services::ChatBodyType::Text)
        menu.setMenuItems({copy, remove});
    else
        menu.setMenuItems({remove});
    // A view's frame is measured in its superview, so the two are passed together to place the
    // menu at the bubble.
    if (showInView) menu.setTargetRect_inView(showInView->frame(), showInView->superview());
    menu.setMenuVisible_animated(true, true);
}

void ChatViewController::copyMenuAction() {
    // Row 0 is passed over, since a list formatted with chatTagDate_ at 0 starts with a separator.
    // The upper bound matters because the list may have become shorter while the menu was open.
    if (longPressIndexPath_ && *longPressIndexPath_ > 0 &&
        *longPressIndexPath_ < dataSource_.size()) {
        if (const auto* m =
                std::get_if<std::shared_ptr<MessageModel>>(&dataSource_[*longPressIndexPath_]))
            ui::Pasteboard::generalPasteboard().setString((*m)->content);
    }
    longPressIndexPath_.reset();
}

void ChatViewController::deleteMenuAction() {
    if (longPressIndexPath_ && *longPressIndexPath_ > 0 &&
        *longPressIndexPath_ < dataSource_.size()) {
        const std::size_t r = *longPressIndexPath_;
        const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&dataSource_[r]);
        if (m && *m) {
            const std::string id = (*m)->messageId();
            services::ChatClient::sharedInstance().removeMessage(id);
            // Removed from messages_ as well, or the message would still be counted by the next
            // reload and considered for acknowledgements.
            std::erase_if(messages_,
                          [&](const services::ChatMessage& x) { return x.messageId == id; });
            std::vector<std::size_t> rows{r};
            // A separator never stays without a message under it.
            const bool above = std::holds_alternative<std::string>(dataSource_[r - 1]);
            const bool below = r + 1 >= dataSource_.size() ||
                               std::holds_alternative<std::string>(dataSource_[r + 1]);
            // With the rows separator, A, separator, B, deleting A (r = 1) finds a separator on
            // both sides, so rows 0 and 1 go. With separator, A, B the row below is a message and
            // just row 1 goes. The end of the list counts as a separator. The look at r - 1 relies
            // on r being above 0, as checked at the top.
            if (above && below) rows.insert(rows.begin(), r - 1);
            // The rows are neighbours, r alone or r - 1 and r, so one range covers them. The data
            // goes first; the table is told afterwards and checks the new count.
            dataSource_.erase(dataSource_.begin() + static_cast<std::ptrdiff_t>(rows.front()),
                              dataSource_.begin() + static_cast<std::ptrdiff_t>(r + 1));
            if (tableView_) {
                std::vector<ui::IndexPath> paths;
                for (auto row : rows) paths.push_back({0, row});
                tableView_->beginUpdates();
                tableView_->deleteRowsAtIndexPaths_withRowAnimation(
                    paths, ui::TableViewRowAnimation::Fade);
                tableView_->endUpdates();
            }
        }
    }
    longPressIndexPath_.reset();
}

void ChatViewController::routerEventWithName_userInfo(const ChatEvent& event) {
    // Bubbles report taps by name, and this passes them to the handler. A name that is not listed
    // is ignored.
    if (event.name == chatevent::kTextURLTap) {
        chatTextCellUrlPressed(event.url);
    } else if (event.name == chatevent::kAudioBubbleTap) {
        chatAudioCellBubblePressed(event.message);
    } else if (event.name == chatevent::kImageBubbleTap) {
        chatImageCellBubblePressed(event.message);
    } else if (event.name == chatevent::kVideoBubbleTap) {
        chatVideoCellPressed(event.message);
    } else if (event.name == chatevent::kLocationBubbleTap) {
        chatLocationCellBubblePressed(event.message);
    } else if (event.name == chatevent::kResendButtonTap && event.message) {
        // Only a message that failed or never left goes again.
        const auto status = event.message->status();
        if (status != services::ChatDeliveryState::Failed &&
            status != services::ChatDeliveryState::Pending)
            return;
        const std::string id = event.message->messageId();
        // The message keeps its row: the new delivery state is copied into the model, so the
        // bubble stays in place instead of being added at the end. If the client gives nothing
        // back, the row is unchanged and the user can tap again.
        if (auto again = services::ChatClient::sharedInstance().resendMessage(id)) {
            event.message->message.deliveryState = again->deliveryState;
            if (tableView_) tableView_->reloadData();
        }
    }
}
