/*
 * Runs a chat's input strip: typing, holding a button to record, a panel of photo and camera
 * buttons, and the delegate calls these lead to. configure chooses pictures and makes the strip;
 * setupSubviews builds the controls when the bar enters a superview, so the button and text
 * handlers rely on that having happened. Mode switches, keyboard changes and text changes go
 * through two resizing steps, one for the space below the strip and one for the strip itself. Both
 * keep the bar's bottom edge in place and report the new height. Delegates are held weakly and
 * locked for each call.
 */
#include "src/chat/GrixMessageToolBar.h"

#include <algorithm>
#include <cmath>

#include "base/Strings.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

gfx::Color grey(double value255) {
    return gfx::Color::fromWhite(value255 / 255.0);
}

// Reads just the leading number: "9.3.5" becomes 9.3. A version that does not start with a number
// becomes 0, which sends inputContentHeight down its path for old systems.
double systemVersion() {
    return std::atof(ui::DeviceProfile::current().systemVersion().c_str());
}

// A bar button's picture: tablets show it at half its pixel size.
gfx::ImagePtr barImage(const std::string& name) {
    gfx::ImagePtr image = PLEUICreator::createImage(name);
    // Doubling the scale halves the size in points, so a picture 88 points wide comes out 44 wide.
    // configure halves the widths it stores to match, and the two have to change together. A
    // picture that did not load is passed on as null.
    return image && DeviceTools::isPad() ? image->withScale(image->scale() * 2) : image;
}

std::string deviceImage(std::string_view name, bool teacherVariant) {
    return PLECommonTools::getImageNameByDeviceBasedOnPad_handleTeacherVersion(name,
                                                                               teacherVariant);
}

}  // namespace

// --- Text view ----------------------------------------------------------------------------------

void JarnMessageTextView::setUp() {
    ui::TextView::setUp();
    std::weak_ptr<JarnMessageTextView> weakSelf = sharedAs<JarnMessageTextView>();
    // The placeholder is painted in draw, so a text change has to ask for a redraw to show or
    // remove it. No sender is named, so a change in another text view redraws this one too. The
    // weak pointer keeps the callback from holding the view alive.
    textObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        "UITextViewTextDidChangeNotification", [weakSelf](const base::Notification&) {
            if (auto self = weakSelf.lock()) self->setNeedsDisplay();
        });
    setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    setScrollIndicatorInsets({10, 0, 10, 8});
    setContentInset({0, 0, 0, 0});
    setScrollEnabled(true);
    setScrollsToTop(false);
    setFont(gfx::Font::systemFont(DeviceTools::isPad() ? 18 : 15));
    setTextColor(gfx::Color::black());
    setBackgroundColor(gfx::Color::white());
    setTextAlignment(gfx::TextAlignment::Left);
}

void JarnMessageTextView::setPlaceHolder(const std::string& text) {
    if (text == placeHolder_) return;
    const std::size_t limit = DeviceTools::isPad() ? 109 : 33;
    const std::u16string units = base::toUtf16(text);
    // Lengths count UTF-16 units. On a phone 33 units stay whole, while 34 are cut to the first
    // 25, trimmed and given three dots, so a shortened text has at most 28. On a tablet a cut
    // leaves at most 104.
    if (units.size() > limit) {
        const std::string cut = base::toUtf8(units.substr(0, limit - 8));
        placeHolder_ = base::trimmed(cut) + "...";
    } else {
        placeHolder_ = text;
    }
    setNeedsDisplay();
}

void JarnMessageTextView::setPlaceHolderTextColor(const gfx::Color& color) {
    placeHolderColor_ = color;
    setNeedsDisplay();
}

bool JarnMessageTextView::showsPlaceHolder() const {
    return text().empty() && !placeHolder_.empty();
}

void JarnMessageTextView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    // The text view paints first so that the placeholder lands on top of it.
    ui::TextView::draw(canvas, rect);
    if (!showsPlaceHolder()) return;
    gfx::TextAttributes attributes;
    attributes.font = font();
    attributes.foregroundColor = placeHolderColor_;
    gfx::ParagraphStyle paragraph;
    paragraph.alignment = textAlignment();
    attributes.paragraphStyle = paragraph;
    canvas.drawText(placeHolder_, gfx::Rect{10, 7, rect.width(), rect.height()}, attributes,
                    gfx::LineBreakMode::TruncateTail);
}

// --- Record indicator ---------------------------------------------------------------------------

void ChatRecordView::setUp() {
    ui::View::setUp();
    setBackgroundColor(gfx::Color(0, 0, 0, 0.6));
    layer()->setCornerRadius(8);
    setClipsToBounds(true);
    micView_ = ui::ImageView::create(gfx::Rect{35, 15, 70, 70});
    micView_->setImage(gfx::Image::imageNamed("chat_record_mic"));
    addSubview(micView_);
    textLabel_ = ui::Label::create(gfx::Rect{5, 100, 130, 30});
    textLabel_->setTextAlignment(gfx::TextAlignment::Center);
    textLabel_->setFont(gfx::Font::systemFont(13));
    textLabel_->setTextColor(gfx::Color::white());
    textLabel_->setBackgroundColor(gfx::Color::clear());
    textLabel_->layer()->setCornerRadius(4);
    addSubview(textLabel_);
    // show writes to textLabel_, so it has to wait until the label exists.
    show(State::Idle);
}

// Idle and Recording look alike; only Outside changes the caption and puts red behind it. state_
// still tells the two apart.
void ChatRecordView::show(State state) {
    state_ = state;
    textLabel_->setText(state == State::Outside ? "松开手指，取消发送" : "手指上滑，取消发送");
    textLabel_->setBackgroundColor(state == State::Outside ? gfx::Color(0.75, 0.2, 0.2)
                                                           : gfx::Color::clear());
}

void ChatRecordView::recordButtonTouchDown() {
    show(State::Recording);
}
void ChatRecordView::recordButtonTouchUpInside() {
    show(State::Idle);
}
void ChatRecordView::recordButtonTouchUpOutside() {
    show(State::Idle);
}
void ChatRecordView::recordButtonDragInside() {
    show(State::Recording);
}
void ChatRecordView::recordButtonDragOutside() {
    show(State::Outside);
}

// --- More panel ---------------------------------------------------------------------------------

std::shared_ptr<GrixChatBarMoreView> GrixChatBarMoreView::initWithFrame_typw(const gfx::Rect& frame,
                                                                             int) {
    // The int argument has no effect on the panel that is made.
    return ui::View::make<GrixChatBarMoreView>(frame);
}

std::shared_ptr<ui::Button> GrixChatBarMoreView::addButton(const char* image, const char* title,
                                                           int index) {
    const bool pad = DeviceTools::isPad();
    const double size = pad ? 76 : 50, x0 = pad ? 20 : 22, gap = pad ? 48 : 19, y = pad ? 16 : 9;
    // The row is laid out by index. On a phone the buttons start at x 22, 91 and 160 (50 wide plus
    // a gap of 19), on a tablet at 20, 144 and 268.
    auto button = ui::Button::create(gfx::Rect{x0 + index * (size + gap), y, size, size});
    button->setImage_forState(gfx::Image::imageNamed(deviceImage(image, true)),
                              ui::ControlState::Normal);
    addSubview(button);
    // The title under the picture is part of the button: a tap on it does what the picture does.
    // It is a control of its own, so that it answers the touch as the picture does, at once, and
    // not after a tap recogniser that the chat screen's own tap (which closes the panel) beats.
    auto caption = ui::Button::create(
        gfx::Rect{button->frame().minX() - 10, button->frame().maxY() + 2, size + 20, 17});
    caption->setTitle_forState(std::string(title), ui::ControlState::Normal);
    caption->setTitleColor_forState(grey(102), ui::ControlState::Normal);
    caption->titleLabel()->setFont(gfx::Font::systemFont(14));
    caption->titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
    caption->setAccessibilityIdentifier(std::string(title) + "-caption");
    std::weak_ptr<ui::Button> weakButton = button;
    // The caption passes its tap to the picture button, so an action needs to be attached to the
    // picture only. Because isEnabled is asked at the tap, disabling the picture button silences
    // its caption as well.
    caption->addAction(
        [weakButton](ui::Control&) {
            if (auto b = weakButton.lock(); b && b->isEnabled())
                b->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        },
        ui::ControlEvent::TouchUpInside);
    addSubview(caption);
    return button;
}

void GrixChatBarMoreView::setUp() {
    ui::View::setUp();
    setBackgroundColor(grey(242));
    photoButton_ = addButton("chatBar_colorMore_photo", "照片", 0);
    takePicButton_ = addButton("chatBar_colorMore_camera", "拍照", 1);
    videoButton_ = addButton("chatBar_colorMore_video", "视频", 2);
    std::weak_ptr<GrixChatBarMoreView> weakSelf = sharedAs<GrixChatBarMoreView>();
    // Pairs a button with a permission check and a delegate method. The check runs at the tap and
    // not when the panel is built, so a permission changed in between counts. If it refuses, the
    // delegate is not called.
    auto wire = [weakSelf](const std::shared_ptr<ui::Button>& button, bool (*allowed)(),
                           void (GrixChatBarMoreViewDelegate::*action)(GrixChatBarMoreView&)) {
        button->addAction(
            [weakSelf, allowed, action](ui::Control&) {
                auto self = weakSelf.lock();
                if (!self || !allowed()) return;
                if (auto delegate = self->delegate_.lock()) ((*delegate).*action)(*self);
            },
            ui::ControlEvent::TouchUpInside);
    };
    wire(photoButton_, &PLECommonTools::checkIfPhotoLibraryIsEnable,
         &GrixChatBarMoreViewDelegate::moreViewPhotoAction);
    wire(takePicButton_, &PLECommonTools::checkIfCameraIsEnable,
         &GrixChatBarMoreViewDelegate::moreViewTakePicAction);
    wire(videoButton_, &PLECommonTools::checkIfCameraIsEnable,
         &GrixChatBarMoreViewDelegate::moreViewVideoAction);
}

// --- The bar ------------------------------------------------------------------------------------

GrixMessageToolBar::Metrics GrixMessageToolBar::metrics(bool isForChat) {
    // Tablets are tested first, then 5.5 inch and 4.7 inch phones; whatever is left gets the last
    // row. The values fill Metrics by position, so a field added or moved there must be matched in
    // each row. The teacher version and isForChat make a difference in the tablet row only.
    const bool teacher = PLECommonTools::isTeacherVersion();
    if (DeviceTools::isPad())
        return {teacher ? 7.0 : 10.0,
                teacher ? 42.0 : 40.0,
                12,
                teacher ? 9.0 : 25.0,
                18,
                isForChat ? 3.0 : 2.0,
                6,
                128,
                {50, 40},
                24,
                28,
                657,
                18};
    if (DeviceTools::is5p5InchPhone())
        return {10, 34, 6, 4, 17, 0, 3, 80, {34, 20}, 17, 9, 339, 15};
    if (DeviceTools::is4p7InchPhone())
        return {15.249, 36.062712,    10.01742, 11.73, 15.249,     1.173, 3,
                80,     {30.498, 20}, 15.249,   9,     309.538278, 15};
    return {13, 30.744, 8.54, 10, 13, 1, 3, 80, {26, 20}, 13, 9, 263.886, 15};
}

// The strip's resting height, and the least height setBarFrame accepts. It is worked out from the
// chat measures for each style, so the style flags do not change it.
double GrixMessageToolBar::defaultHeight() {
    const Metrics m = metrics(true);
    return 2 * m.V + m.I;
}

std::shared_ptr<GrixMessageToolBar> GrixMessageToolBar::initWithFrame_isForChat_isForGuidance(
    const gfx::Rect& frame, bool isForChat, bool isForGuidance) {
    auto bar = ui::View::make<GrixMessageToolBar>(frame);
    // The flags and the frame must be in place before configure, which picks pictures by the flags
    // and sizes the strip from the frame. configure also asks the bar for a shared pointer to
    // itself, so the bar has to be made through make first.
    bar->isForChat_ = isForChat;
    bar->isForGuidance_ = isForGuidance;
    bar->setBarFrame(frame);
    bar->configure();
    return bar;
}

GrixMessageToolBar::~GrixMessageToolBar() {
    keyboardObserver_ = {};
    delegate_.reset();
}

// Raises a frame that is too low and leaves a taller one alone. The resizing steps further down
// call ui::View::setFrame directly and do not pass through this check.
void GrixMessageToolBar::setBarFrame(const gfx::Rect& frame) {
    gfx::Rect f = frame;
    if (f.height() < defaultHeight()) f.size.height = defaultHeight();
    ui::View::setFrame(f);
}

void GrixMessageToolBar::configure() {
    // Light is the style with neither flag set. If both flags are set chat wins, because the
    // guidance pictures below also require isForChat_ to be off.
    const bool light = !isForChat_ && !isForGuidance_;
    const bool smallPhone = DeviceTools::is4InchPhone() || DeviceTools::is3p5InchPhone();
    const gfx::Size mode = ui::Screen::mainScreen().currentModeSize();
    const bool testMode = mode.width == 1125 && mode.height == 2001;
    if (light) {
        recordImage_ = "chatBar_record_light";
        keyboardImage_ = "chatBar_keyboard_light";
        recordBg_ = "chatBar_recordBg";
        recordSelectedBg_ = "chatBar_recordSelectedBg";
    } else {
        recordImage_ = deviceImage("chatBar_record", true);
        keyboardImage_ = deviceImage("chatBar_keyboard", true);
        recordBg_ = deviceImage(isForGuidance_ && !isForChat_ ? "chatBar_record_guidance_lightBg"
                                                              : "chatBar_record_lightBg",
                                true);
        recordSelectedBg_ =
            deviceImage(isForGuidance_ && !isForChat_ ? "chatBar_recordSelected_guidance_lightBg"
                                                      : "chatBar_recordSelected_lightBg",
                        true);
    }
    // Placed after the style choice so that it replaces the record backgrounds of every style; the
    // record and keyboard icons stay as chosen. A screen mode of exactly 1125 by 2001 is treated
    // like the small phones here.
    if (smallPhone || testMode) {
        recordBg_ = "chatBar_recordBg_iPhone5";
        recordSelectedBg_ = "chatBar_recordSelectedBg_iPhone5";
    }
    // These widths place the buttons in setupSubviews, so on a tablet they are halved just as
    // barImage halves the pictures. If a picture does not load, its width keeps the value it had.
    const double half = DeviceTools::isPad() ? 0.5 : 1;
    if (auto image = PLEUICreator::createImage(recordImage_))
        styleChangeButtonWidth_ = image->size().width * half;
    if (auto image = PLEUICreator::createImage(deviceImage("chatBar_more", true)))
        morebuttonWidth_ = image->size().width * half;

    const double D = defaultHeight();
    maxTextInputViewHeight_ = 100;
    toolbarView_ = ui::View::create(gfx::Rect{0, 0, frame().width(), D});
    auto background = ui::ImageView::create(toolbarView_->bounds());
    background->setBackgroundColor(gfx::Color::clear());
    background->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                    ui::Autoresizing::FlexibleHeight);
    toolbarView_->addSubview(background);
    // Only the width follows the bar. If the strip's height stretched as well when the bar grew
    // for a keyboard or panel, willShowBottomHeight would count that space twice.
    toolbarView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    addSubview(toolbarView_);
    // At y -1 the line lies just above the bar's own bounds and takes no height from the strip.
    toolbarLineView_ = ui::View::create(gfx::Rect{0, -1, frame().width(), 1});
    toolbarLineView_->setBackgroundColor(grey(230));
    addSubview(toolbarLineView_);
    // The light style gets no bottom line, so willShowInputTextViewToHeight has to test the
    // pointer before moving it.
    if (!light) {
        toolbarBottomLineView_ = ui::View::create(gfx::Rect{0, D - 1, frame().width(), 1});
        toolbarBottomLineView_->setBackgroundColor(grey(230));
        addSubview(toolbarBottomLineView_);
    }
    std::weak_ptr<GrixMessageToolBar> weakSelf = sharedAs<GrixMessageToolBar>();
    // Subscribed here and not in setupSubviews, so that entering a superview again does not add a
    // second observer.
    keyboardObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::KeyboardWillChangeFrameNotification, [weakSelf](const base::Notification& note) {
            if (auto self = weakSelf.lock()) self->keyboardWillChangeFrame(note);
        });
}

void GrixMessageToolBar::willMoveToSuperview(ui::View* newSuperview) {
    ui::View::willMoveToSuperview(newSuperview);
    // A null superview means the bar is being taken out, and nothing is built then. A bar that is
    // moved or put back comes through here again, so setupSubviews must tolerate repeated runs.
    if (newSuperview) setupSubviews();
}

void GrixMessageToolBar::setupSubviews() {
    const Metrics m = metrics(isForChat_);
    const bool pad = DeviceTools::isPad();
    const bool teacher = PLECommonTools::isTeacherVersion();
    const bool light = !isForChat_ && !isForGuidance_;
    const double H = toolbarView_->frame().height();
    const double W = frame().width();
    auto self = sharedAs<GrixMessageToolBar>();

    // Built once; a second entry into a superview keeps the controls.
    if (!styleChangeButton_) {
        const double s = styleChangeButtonWidth_;
        styleChangeButton_ = ui::Button::create(gfx::Rect{m.B, (H - s) / 2, s, s});
        styleChangeButton_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
        styleChangeButton_->setImage_forState(barImage(recordImage_), ui::ControlState::Normal);
        styleChangeButton_->setImage_forState(barImage(keyboardImage_), ui::ControlState::Selected);
        styleChangeButton_->setTag(0);
        styleChangeButton_->addTarget_action_forControlEvents(
            self, &GrixMessageToolBar::buttonAction, ui::ControlEvent::TouchUpInside);
    }
    // u adds up the width the input cannot have: everything up to the style button's right edge,
    // then the more or send button with its margins. The guidance style adds neither, because its
    // input gets a fixed width below.
    double u = styleChangeButton_->frame().maxX();
    if (isForChat_) {
        const double mw = morebuttonWidth_;
        if (!moreButton_) {
            moreButton_ = ui::Button::create(
                gfx::Rect{W - (teacher ? 8 : m.B - 3) - mw, (H - mw) / 2, mw, mw});
            moreButton_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                             ui::Autoresizing::FlexibleTopMargin);
            moreButton_->setImage_forState(barImage(deviceImage("chatBar_more", true)),
                                           ui::ControlState::Normal);
            moreButton_->setImage_forState(barImage(keyboardImage_), ui::ControlState::Selected);
            moreButton_->setTag(2);
            moreButton_->addTarget_action_forControlEvents(self, &GrixMessageToolBar::buttonAction,
                                                           ui::ControlEvent::TouchUpInside);
        }
        u += mw + 2 * m.B;
    } else if (light) {
        if (!sendButton_) {
            sendButton_ = ui::Button::create(gfx::Rect{0, 0, m.sendSize.width, m.sendSize.height});
            sendButton_->setTitle_forState("发送", ui::ControlState::Normal);
            sendButton_->setTitleColor_forState(grey(230), ui::ControlState::Normal);
            sendButton_->titleLabel()->setFont(gfx::Font::fontWithName(
                PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), m.sendTitle));
            // setCenter takes the middle of the button, so half its width comes off too. A button
            // 34 wide has its centre 17 left of the margin, which puts its right edge exactly on
            // the margin.
            sendButton_->setCenter(
                {toolbarView_->frame().width() - m.sendRight - m.sendSize.width / 2, H / 2});
            sendButton_->addTarget_action_forControlEvents(
                self, &GrixMessageToolBar::sendButtonAction, ui::ControlEvent::TouchUpInside);
            toolbarView_->addSubview(sendButton_);
        }
        u += m.sendSize.width + 2.5 * m.B;
    }

    // The input.
    double x = m.P + styleChangeButton_->frame().maxX();
    double w = W - u;
    if (pad) {
        w += light ? 4 : 14;
        x += 2;
        if (teacher) {
            x += 2;
            w = 521;
        }
    } else {
        w -= light ? 8 : 4;
        x += 1;
    }
    if (isForGuidance_ && !isForChat_) w = m.guidanceInputWidth;
    if (!inputTextView_) {
        inputTextView_ = ui::View::make<JarnMessageTextView>(gfx::Rect{x, m.V, w, m.I});
        inputTextView_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
        inputTextView_->setReturnKeyType(ui::ReturnKeyType::Send);
        inputTextView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
        if (light) {
            inputTextView_->setBackgroundColor(grey(179));
            inputTextView_->setKeyboardAppearance(ui::KeyboardAppearance::Dark);
        } else {
            // Outside the light style the return key, which sends here, is disabled while the
            // input is empty.
            inputTextView_->setEnablesReturnKeyAutomatically(true);
            inputTextView_->setBackgroundColor(gfx::Color::white());
        }
        inputTextView_->layer()->setBorderColor(gfx::Color::fromWhite(0.8));
        inputTextView_->layer()->setBorderWidth(0.65);
        inputTextView_->layer()->setCornerRadius(m.corner);
        // Measured while the input is still empty, so the first change is compared with the
        // resting height and the bar moves only when the text needs a different one. The input
        // must already be stored, as inputContentHeight reads it.
        previousTextViewContentHeight_ = inputContentHeight();
    }

    // The record button.
    if (!recordButton_) {
        std::weak_ptr<GrixMessageToolBar> weakSelf = self;
        recordButton_ =
            PLEUICreator::createButtonWithNormalImage_highlightedImage_target_action_use2X(
                recordBg_, recordSelectedBg_, nullptr, pad);
        gfx::Rect frame = recordButton_->frame();
        // The record button takes the input's x, moved 4 to the left for chat on a tablet, since
        // the two take turns in the same place.
        frame.origin = {x - (isForChat_ && pad ? 4 : 0), m.V - m.R};
        if (teacher && (DeviceTools::is4InchPhone() || DeviceTools::is3p5InchPhone()))
            frame.size.width *= 0.95;
        // The light style's picture is drawn at the phone's size: halved on a tablet it would
        // be a sliver above the input, so there it takes the input's place instead.
        if (pad && light && frame.height() < m.I) frame.size = {w, m.I + 2 * m.R};
        recordButton_->setFrame(frame);
        recordButton_->setTitle_forState("按住说话", ui::ControlState::Normal);
        recordButton_->setTitle_forState("松开发送", ui::ControlState::Highlighted);
        recordButton_->setTitleColor_forState(grey(77), ui::ControlState::Normal);
        recordButton_->setTitleColor_forState(grey(51), ui::ControlState::Highlighted);
        recordButton_->titleLabel()->setFont(gfx::Font::systemFont(m.recordTitle));
        // Starts hidden because the input starts visible; showRecord in buttonAction switches both
        // together.
        recordButton_->setHidden(true);
        // Attaches one of the record methods to a touch event. The handler is stored in a button
        // that the bar owns, so it holds the bar weakly; a strong pointer would keep the two alive
        // through each other.
        auto on = [&](ui::ControlEvents events, void (GrixMessageToolBar::*step)()) {
            recordButton_->addAction(
                [weakSelf, step](ui::Control&) {
                    if (auto bar = weakSelf.lock()) ((*bar).*step)();
                },
                events);
        };
        on(ui::ControlEvent::TouchDown, &GrixMessageToolBar::recordTouchDown);
        on(ui::ControlEvent::TouchUpInside, &GrixMessageToolBar::recordTouchUpInside);
        on(ui::ControlEvent::TouchUpOutside, &GrixMessageToolBar::recordTouchUpOutside);
        // Exit and enter fire when the finger crosses the button's tracking edge, not for each
        // movement, so the indicator and the delegate hear of one change per crossing.
        on(ui::ControlEvent::TouchDragExit, &GrixMessageToolBar::recordDragOutside);
        on(ui::ControlEvent::TouchDragEnter, &GrixMessageToolBar::recordDragInside);
    }

    if (!moreView_) {
        // Only built here. willShowBottomView adds it to the bar and sets its y afresh, because
        // the strip may have grown by then.
        moreView_ = GrixChatBarMoreView::initWithFrame_typw(
            gfx::Rect{0, defaultHeight(), W, m.moreHeight}, 1);
        moreView_->setBackgroundColor(grey(242));
        // The flexible top margin keeps an open panel at the bar's bottom edge when longer text
        // makes the strip and the bar taller.
        moreView_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
    }
    // Built without being added to a view; the record callbacks hand it to the delegate.
    if (!recordView_) recordView_ = ui::View::make<ChatRecordView>(gfx::Rect{90, 130, 140, 140});

    toolbarView_->addSubview(styleChangeButton_);
    toolbarView_->addSubview(inputTextView_);
    toolbarView_->addSubview(recordButton_);
    if (isForChat_) {
        toolbarView_->addSubview(moreButton_);
    } else if (!styleChangeButton_->isSelected()) {
        // Without chat the bar opens in record mode. Going through the button's own action swaps
        // the controls and informs the delegate, so a delegate that wants this first call must be
        // set before the bar gets a superview. It comes last because it uses the input and the
        // record button.
        buttonAction(*styleChangeButton_);
    }
}

ChatRecordView* GrixMessageToolBar::indicator() const {
    // Null when recordView_ holds another kind of view. The bar then leaves that view's state and
    // removal alone but still passes it to the delegate.
    return dynamic_cast<ChatRecordView*>(recordView_.get());
}

double GrixMessageToolBar::inputContentHeight() const {
    if (systemVersion() >= 7) {
        const gfx::Size fits = inputTextView_->sizeThatFits(inputTextView_->frame().size);
        // Rounded up to whole points. Narrowing to float first drops a tiny excess, so 36.00000001
        // stays 36 and does not become 37, which would shift the bar by a point.
        return std::ceil(static_cast<float>(fits.height));
    }
    return inputTextView_->contentSize().height;
}

// Closes the keyboard through endEditing and the panel through willShowBottomView. The result
// speaks for the editing part only, so false does not mean that no panel was closed.
bool GrixMessageToolBar::endBarEditing(bool force) {
    const bool ended = ui::View::endEditing(force);
    if (moreButton_) moreButton_->setSelected(false);
    willShowBottomView(nullptr);
    return ended;
}

void GrixMessageToolBar::resetInputTypeToRecord() {
    // Acts only from text mode, because one more toggle in record mode would lead back to text.
    // Before the controls are built it does nothing.
    if (styleChangeButton_ && !styleChangeButton_->isSelected()) buttonAction(*styleChangeButton_);
}

void GrixMessageToolBar::cancelTouchRecord() {
    // Resets and removes the indicator without a delegate call, so ending the recording itself is
    // up to the caller.
    if (auto* record = indicator()) {
        record->recordButtonTouchUpInside();
        record->removeFromSuperview();
    }
}

void GrixMessageToolBar::buttonAction(ui::Button& button) {
    // Toggled first, so the branches below read the new state: selected means that the button's
    // mode is being entered.
    button.setSelected(!button.isSelected());
    auto delegate = delegate_.lock();
    auto showRecord = [this](bool record) {
        ui::View::animate(0.2, [this, record] {
            recordButton_->setHidden(!record);
            inputTextView_->setHidden(record);
        });
    };
    if (button.tag() == 0) {
        if (button.isSelected()) {
            if (moreButton_) moreButton_->setSelected(false);
            willShowBottomView(nullptr);
            // Entering record mode discards the typed text. The change handler is called by hand
            // so that the strip shrinks back from the height the text had reached.
            inputTextView_->setText("");
            textViewDidChange(*inputTextView_);
            inputTextView_->resignFirstResponder();
            showRecord(true);
            if (delegate) delegate->didStyleChangeToRecord(true);
        } else {
            inputTextView_->becomeFirstResponder();
            showRecord(false);
            if (delegate) delegate->didStyleChangeToRecord(false);
        }
    } else if (button.tag() == 2) {
        if (button.isSelected()) {
            // In record mode the input has already given up the keyboard, so resetting the style
            // button is enough. Otherwise the keyboard goes before the panel opens: its closing
            // sets the bottom height to 0 and would take away the panel's room if it came
            // afterwards.
            if (styleChangeButton_->isSelected())
                styleChangeButton_->setSelected(false);
            else
                inputTextView_->resignFirstResponder();
            willShowBottomView(moreView_);
            showRecord(false);
        } else {
            styleChangeButton_->setSelected(false);
            // The panel is not closed here. keyboardWillChangeFrame removes it when the keyboard
            // starts to rise from the bottom of the screen.
            inputTextView_->becomeFirstResponder();
        }
    }
}

void GrixMessageToolBar::sendButtonAction() {
    // Cleared before the delegate sends it (without measuring again: the bar keeps its height
    // until the next change), so that a text that could not go out can be put back.
    const std::string text = inputTextView_->text();
    inputTextView_->setText("");
    // The text is not filtered here, so an empty input reaches the delegate as an empty string.
    if (auto delegate = delegate_.lock()) delegate->didSendText(text);
}

void GrixMessageToolBar::willShowBottomView(const std::shared_ptr<ui::View>& view) {
    // Showing the panel that is already open changes nothing. With no panel open, null still sets
    // the bottom height to 0, because the space may belong to the keyboard.
    if (view && view == activityButtomView_) return;
    if (!view && !activityButtomView_) {
        willShowBottomHeight(0);
        return;
    }
    // The bar is resized before the view is added; a view already inside would be shifted by its
    // flexible top margin as the bar grows.
    willShowBottomHeight(view ? view->frame().height() : 0);
    if (view) {
        gfx::Rect f = view->frame();
        f.origin.y = toolbarView_->frame().maxY();
        view->setFrame(f);
        addSubview(view);
    }
    // activityButtomView_ still names the old view here and is replaced only afterwards, otherwise
    // the old view could not be found and removed.
    if (activityButtomView_ && activityButtomView_ != view)
        activityButtomView_->removeFromSuperview();
    activityButtomView_ = view;
}

void GrixMessageToolBar::willShowBottomHeight(double height) {
    const gfx::Rect old = frame();
    const double n = toolbarView_->frame().height() + height;
    // Only a bar that is already bare is left alone. A height other than 0 always goes through, so
    // the delegate may be told the same height twice.
    if (height == 0 && old.height() == toolbarView_->frame().height()) return;
    // True for any space below the strip, whether a panel or the keyboard takes it.
    isShowButtomView_ = height != 0;
    // The bottom edge stays where it was and the top moves. With a strip of 54 at y 600, a panel
    // of 80 gives a height of 134 and y 520, and the bottom remains at 654.
    ui::View::setFrame(gfx::Rect{old.minX(), old.minY() + old.height() - n, old.width(), n});
    if (auto delegate = delegate_.lock()) delegate->didChangeFrameToHeight(n);
}

void GrixMessageToolBar::keyboardWillChangeFrame(const base::Notification& note) {
    const gfx::Rect begin = ui::Keyboard::frameBegin(note);
    const gfx::Rect end = ui::Keyboard::frameEnd(note);
    const double duration = ui::Keyboard::animationDuration(note);
    ui::View::animate(duration, 0, ui::AnimationOption::BeginFromCurrentState, [&] {
        const double S = ui::Screen::mainScreen().bounds().height();
        // A keyboard that begins at the screen's bottom edge is rising, so an open panel is closed
        // before its height is taken. With a screen 736 high, a keyboard going from 736 to 465
        // adds 271. One that ends at 736 is leaving and adds 0; anything else is a change of size
        // and uses the new height.
        if (begin.minY() == S) {
            willShowBottomView(nullptr);
            willShowBottomHeight(end.height());
        } else {
            willShowBottomHeight(end.minY() == S ? 0 : end.height());
        }
    });
}

bool GrixMessageToolBar::textViewShouldBeginEditing(ui::TextView&) {
    if (auto delegate = delegate_.lock()) delegate->inputTextViewWillBeginEditing(*inputTextView_);
    // Editing brings up the keyboard, so neither record mode nor the panel can stay marked as
    // active. This also covers a tap straight into the input, which does not pass through
    // buttonAction.
    styleChangeButton_->setSelected(false);
    if (moreButton_) moreButton_->setSelected(false);
    return true;
}

void GrixMessageToolBar::textViewDidBeginEditing(ui::TextView&) {
    if (auto delegate = delegate_.lock()) delegate->inputTextViewDidBeginEditing(*inputTextView_);
}

void GrixMessageToolBar::textViewDidEndEditing(ui::TextView& view) {
    view.resignFirstResponder();
}

bool GrixMessageToolBar::textView_shouldChangeTextInRange_replacementText(ui::TextView& view,
                                                                          base::Range,
                                                                          const std::string& text) {
    // Only a replacement that is exactly one newline counts as the return key. Pasted text with
    // line breaks among other characters is accepted as it is.
    if (text != "\n") return true;
    view.scrollRangeToVisible({base::utf16Length(view.text()), 0});
    if (auto delegate = delegate_.lock()) {
        const std::string typed = view.text();
        // Copied and cleared before the delegate runs, so the delegate may put text back into the
        // input. Without a delegate the text stays where it is.
        view.setText("");
        delegate->didSendText(typed);
        // Measured after the delegate returns, so the strip fits whatever is in the input then, be
        // it nothing or a restored text.
        willShowInputTextViewToHeight(inputContentHeight());
    }
    // The newline itself is kept out of the text, with or without a delegate.
    return false;
}

void GrixMessageToolBar::textViewDidChange(ui::TextView&) {
    willShowInputTextViewToHeight(inputContentHeight());
}

void GrixMessageToolBar::willShowInputTextViewToHeight(double height) {
    // The strip stops growing at the maximum, and from there a longer text gives the same c and
    // returns on the next line. Heights of 130 and 150 both count as 100.
    const double c = std::min(height, maxTextInputViewHeight_);
    if (c == previousTextViewContentHeight_) return;
    const double d = c - previousTextViewContentHeight_;
    const gfx::Rect f = frame();
    // d is negative when text is removed, so the same sums serve both ways. Going from 34 to 52
    // gives d = 18: a bar at y 600 with height 54 moves to y 582 with height 72. A keyboard or
    // panel below keeps its space, as only the difference is added.
    ui::View::setFrame(gfx::Rect{f.minX(), f.minY() - d, f.width(), f.height() + d});
    gfx::Rect strip = toolbarView_->frame();
    strip.size.height += d;
    // The input's flexible height makes it follow the strip, so its own frame is not set here.
    toolbarView_->setFrame(strip);
    previousTextViewContentHeight_ = c;
    if (toolbarBottomLineView_) {
        gfx::Rect line = toolbarBottomLineView_->frame();
        // Taken from the strip and not from the bar, so the line stays above an open panel.
        line.origin.y = toolbarView_->frame().maxY() - 1;
        toolbarBottomLineView_->setFrame(line);
    }
    if (auto delegate = delegate_.lock()) delegate->didChangeFrameToHeight(frame().height());
}

void GrixMessageToolBar::recordTouchDown() {
    // Without microphone access neither the indicator nor the delegate is told to start.
    if (!PLECommonTools::checkIfMicrophoneIsEnable()) return;
    // Set before the delegate call, so the view the delegate receives already shows the recording
    // state.
    if (auto* record = indicator()) record->recordButtonTouchDown();
    if (auto delegate = delegate_.lock()) delegate->didStartRecordingVoiceAction(*recordView_);
}

void GrixMessageToolBar::recordTouchUpInside() {
    if (auto* record = indicator()) record->recordButtonTouchUpInside();
    if (auto delegate = delegate_.lock()) delegate->didFinishRecoingVoiceAction(*recordView_);
    // Removed only after the delegate has returned, so the indicator keeps its place on the screen
    // during the call.
    if (indicator()) recordView_->removeFromSuperview();
}

void GrixMessageToolBar::recordTouchUpOutside() {
    // Unlike a release inside, the delegate comes first here and still sees the indicator in the
    // state the drag left it in; the reset to idle follows.
    if (auto delegate = delegate_.lock()) delegate->didCancelRecordingVoiceAction(*recordView_);
    if (auto* record = indicator()) {
        record->recordButtonTouchUpOutside();
        recordView_->removeFromSuperview();
    }
}

void GrixMessageToolBar::recordDragOutside() {
    // Leaving the button only changes the caption to a warning and informs the delegate. The
    // cancel call waits for the release, so sliding back in returns to the recording state.
    if (auto* record = indicator()) record->recordButtonDragOutside();
    if (auto delegate = delegate_.lock()) delegate->didDragOutsideAction(*recordView_);
}

void GrixMessageToolBar::recordDragInside() {
    if (auto* record = indicator()) record->recordButtonDragInside();
    if (auto delegate = delegate_.lock()) delegate->didDragInsideAction(*recordView_);
}
