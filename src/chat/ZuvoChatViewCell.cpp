/*
 * Builds and lays out chat rows: a message cell with avatar, name and a bubble chosen by message
 * type, and a centred time row. A cell's subviews are fixed when it is set up, by sender and type;
 * setMessageModel then fills them, passes the model on to the bubble and lets it size itself, and
 * layoutSubviews places the result. Row heights are computed from the model alone, with the same
 * measuring functions the bubbles use. Taps go the other way, as events passed up the responder
 * chain. Avatar and background pictures are shared between rows through static storage.
 */
#include "src/chat/ZuvoChatViewCell.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "base/FileManager.h"
#include "base/Strings.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/TextLayout.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/chat/MessageModel.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr gfx::Color kLinkBlue(0, 0.42, 0.85);

// The two stretched bubble backgrounds, made once: every row shows one of the same two pictures.
gfx::ImagePtr bubbleBackground(bool sender) {
    // The stretch point lies at half the width and 60 percent of the height, truncated to whole
    // points: a 40 by 32 picture gets 20 and 19. The corners therefore keep their shape at any
    // bubble size. A missing picture gives null, and that result is kept too.
    static const auto make = [](const char* name) -> gfx::ImagePtr {
        gfx::ImagePtr image = gfx::Image::imageNamed(name);
        return image ? image->stretchable(static_cast<int>(image->size().width / 2),
                                          static_cast<int>(image->size().height * 0.6))
                     : nullptr;
    };
    static const gfx::ImagePtr receiver = make("chat_receiver_bg"), own = make("chat_sender_bg");
    return sender ? own : receiver;
}

// An avatar file's picture, decoded once while the file stays as it is (a resource update
// replaces it): a conversation's rows all show the same one or two. Main thread.
gfx::ImagePtr avatarPicture(const std::string& path) {
    struct Kept {
        std::optional<double> modified;
        gfx::ImagePtr image;
    };
    static std::unordered_map<std::string, Kept> kept;
    const auto modified = base::FileManager::modificationDate(path);
    // A null picture is kept like any other, so a file that fails to decode is not tried again on
    // every row while its date stays the same.
    if (auto it = kept.find(path); it != kept.end() && it->second.modified == modified)
        return it->second.image;
    constexpr std::size_t kMostKept = 64;
    // Emptying the whole map costs only fresh decoding, since views hold their own pointers to the
    // pictures they show. A freshly decoded picture is a new object, so roundAvatar makes a new
    // round copy of it as well.
    if (kept.size() >= kMostKept) kept.clear();
    auto image = gfx::Image::fromFile(path);
    kept[path] = {modified, image};
    return image;
}

// A local avatar picture cut round at the avatar's size and the screen's scale, made once per
// picture and size: shown as it is, it needs no clip and no scaling each time a row shows or
// moves (a clipped view is drawn afresh every frame it is on). Main thread.
gfx::ImagePtr roundAvatar(const gfx::ImagePtr& picture, gfx::Size size) {
    const double scale = ui::Screen::mainScreen().scale();
    // With no picture, or no usable size or scale, there is nothing to cut; the argument comes
    // back as it is, so the result can be null.
    if (!picture || size.width <= 0 || size.height <= 0 || scale <= 0) return picture;
    using Key = std::tuple<const gfx::Image*, double, double, double>;
    // The picture is held with its round copy, so its address names it while it is kept.
    static std::map<Key, std::pair<gfx::ImagePtr, gfx::ImagePtr>> made;
    const Key key{picture.get(), size.width, size.height, scale};
    if (auto it = made.find(key); it != made.end()) return it->second.second;
    constexpr std::size_t kMostKept = 64;
    if (made.size() >= kMostKept) made.clear();
    const gfx::Rect area{0, 0, size.width, size.height};
    gfx::Canvas canvas(size, false, scale);
    canvas.clipToPath(gfx::Path::ellipse(area));
    canvas.drawImage(*picture, area);
    gfx::ImagePtr round = canvas.takeImage();
    if (!round) return picture;
    made[key] = {picture, round};
    return round;
}

// A row's holder views (the cell's content view, a text bubble under its picture and label) draw
// nothing of their own, and its bubble's background draws one picture that is made once. Clipped
// to their bounds they are drawn in place: the renderer keeps no picture of them (drawing the
// bubble costs what showing a kept copy would), and a new row does not set up blank pixels of
// their size before its first frame. What they hold stays inside them.
void drawnInPlace(ui::View& view) {
    view.setClipsToBounds(true);
}

// The one source of a text bubble's font, line spacing and wrapping. Measuring and display both go
// through it; giving either its own attributes would make the computed height differ from the text
// shown.
gfx::AttributedString bubbleText(const std::string& content) {
    gfx::TextAttributes attributes;
    attributes.font = ZuvoChatTextBubbleView::textLabelFont();
    gfx::ParagraphStyle paragraph;
    paragraph.lineSpacing = ZuvoChatTextBubbleView::lineSpacing();
    paragraph.lineBreakMode = gfx::LineBreakMode::WordWrap;
    attributes.paragraphStyle = paragraph;
    return gfx::AttributedString(content, attributes);
}

// The text's size within the maximum text width, by line fragments with the font's leading.
gfx::Rect textRect(const std::string& content) {
    return gfx::boundingRect(
        bubbleText(content), {ChatCellMetrics::current().maxTextWidth, 0},
        gfx::StringDrawingUsesLineFragmentOrigin | gfx::StringDrawingUsesFontLeading);
}

// Accepts the printable ASCII characters without space, quotes, backquote and angle brackets.
// Bytes from 0x80 up are refused, so Chinese text written directly behind an address ends it. The
// cast matters because plain char may be signed, which would make those bytes negative.
bool isLinkCharacter(char c) {
    return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7f &&
           c != '"' && c != '<' && c != '>' && c != '\'' && c != '`';
}

}  // namespace

// The search starts at the next responder, so the sender itself is never asked. The first receiver
// found gets the event and ends the walk; false means that the chain had none, for example when
// the view is not in a hierarchy with one.
bool routeChatEvent(const ui::Responder& from, const ChatEvent& event) {
    for (auto r = from.nextResponder(); r; r = r->nextResponder()) {
        if (auto* receiver = dynamic_cast<ChatEventResponder*>(r.get())) {
            receiver->routerEventWithName_userInfo(event);
            return true;
        }
    }
    return false;
}

ChatCellMetrics ChatCellMetrics::current() {
    if (DeviceTools::isPad()) {
        const bool teacher = PLECommonTools::isTeacherVersion();
        return {teacher ? 56.0 : 54.0, 34, 10, 8, teacher ? 440.0 : 560.0, 16, 14, 14, 10};
    }
    if (DeviceTools::is5p5InchPhone()) return {52, 8, 3, 10, 263, 15, 10, 12, 8};
    // Five of these values are the last row's multiplied by 1.173: 40 becomes 46.92, 8 becomes
    // 9.384, 200 becomes 234.6, 14 becomes 16.422 and 9 becomes 10.557. The others are the same in
    // both rows, so a change to the last row usually needs one here too.
    if (DeviceTools::is4p7InchPhone()) return {46.92, 8, 3, 9.384, 234.6, 16.422, 10.557, 12, 8};
    return {40, 8, 3, 8, 200, 14, 9, 12, 8};
}

// --- Bubble base ------------------------------------------------------------------------------

void ChatBubbleView::setUp() {
    ui::View::setUp();
    backImageView_ = ui::ImageView::create(bounds());
    backImageView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                        ui::Autoresizing::FlexibleHeight);
    drawnInPlace(*backImageView_);
    addSubview(backImageView_);
    // The bubble owns the recognizer and the recognizer owns this block, so a strong pointer here
    // would keep the bubble alive forever. The press is handed on in the bubble's own coordinates,
    // and the virtual call lets each kind of bubble decide what a tap means.
    std::weak_ptr<ChatBubbleView> weakSelf = sharedAs<ChatBubbleView>();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer& g) {
        if (auto self = weakSelf.lock()) self->bubbleViewPressed(g.locationInView(self));
    });
    addGestureRecognizer(tap);
}

void ChatBubbleView::layoutSubviews() {
    ui::View::layoutSubviews();
    backImageView_->setFrame(bounds());
}

// Overrides call this first and then read model_, because their argument has been moved away. A
// null model leaves the previous background in place.
void ChatBubbleView::setModel(std::shared_ptr<MessageModel> model) {
    model_ = std::move(model);
    if (model_) backImageView_->setImage(bubbleBackground(model_->isSender));
}

void ChatBubbleView::bubbleViewPressed(gfx::Point) {}

void ChatBubbleView::routeEvent(const char* name, std::string url) {
    // The last field, the cell, stays null here; the resend event is the one that fills it.
    routeChatEvent(*this, ChatEvent{name, model_, std::move(url), nullptr});
}

// --- Text bubble ------------------------------------------------------------------------------

gfx::Font ZuvoChatTextBubbleView::textLabelFont() {
    return gfx::Font::systemFont(ChatCellMetrics::current().textFontSize);
}

// Finds addresses by bytes but reports their ranges in UTF-16 units, the units in which the
// attributed text is coloured and hit-tested. In "看www.x" the address starts at byte 3, yet its
// range is location 1, length 5. Links come out in text order and do not overlap.
std::vector<ZuvoChatTextBubbleView::Link> ZuvoChatTextBubbleView::detectLinks(
    const std::string& text) {
    std::vector<Link> links;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = std::string::npos;
        for (const char* scheme : {"http://", "https://", "www."}) {
            const std::size_t at = text.find(scheme, i);
            if (at != std::string::npos && at < start) start = at;
        }
        if (start == std::string::npos) break;
        std::size_t end = start;
        while (end < text.size() && isLinkCharacter(text[end])) ++end;
        // Closing punctuation belongs to the sentence, not the address.
        while (end > start &&
               std::string_view(".,;:!?)]}").find(text[end - 1]) != std::string_view::npos)
            --end;
        std::string url = text.substr(start, end - start);
        const std::size_t minimum = url.rfind("www.", 0) == 0 ? 5 : 9;
        if (url.size() >= minimum && url.find('.') != std::string::npos) {
            const std::size_t location = base::utf16Length(text.substr(0, start));
            // The scheme is added to the target only. The range below is measured from the text
            // itself, so it is not lengthened by characters that the bubble does not show.
            if (url.rfind("www.", 0) == 0) url = "http://" + url;
            links.push_back({{location, base::utf16Length(text.substr(start, end - start))}, url});
        }
        // The scan goes on behind the address and moves at least one byte past its start, which
        // guarantees that the loop ends.
        i = std::max(end, start + 1);
    }
    return links;
}

void ZuvoChatTextBubbleView::setUp() {
    ChatBubbleView::setUp();
    drawnInPlace(*this);
    textLabel_ = ui::Label::create();
    textLabel_->setNumberOfLines(0);
    textLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    textLabel_->setFont(textLabelFont());
    textLabel_->setTextColor(gfx::Color::black());
    textLabel_->setBackgroundColor(gfx::Color::clear());
    textLabel_->setUserInteractionEnabled(false);
    addSubview(textLabel_);
}

void ZuvoChatTextBubbleView::setModel(std::shared_ptr<MessageModel> model) {
    ChatBubbleView::setModel(std::move(model));
    const std::string content = model_ ? model_->content : std::string();
    // The links are found before the text is set, because highlighting applies their ranges to the
    // new content; ranges left from an earlier message could lie beyond its end.
    links_ = detectLinks(content);
    highlightLinksWithIndex(std::nullopt);
}

void ZuvoChatTextBubbleView::highlightLinksWithIndex(std::optional<std::size_t>) {
    // Each call starts from freshly made text, so no colour or underline from a previous message
    // survives when the bubble is reused.
    gfx::AttributedString text = bubbleText(model_ ? model_->content : std::string());
    for (const auto& link : links_) {
        gfx::TextAttributes look;
        look.foregroundColor = kLinkBlue;
        look.underlineStyle = gfx::UnderlineStyle::Single;
        text.addAttributes(look, link.range);
    }
    textLabel_->setAttributedText(text);
}

void ZuvoChatTextBubbleView::layoutSubviews() {
    ChatBubbleView::layoutSubviews();
    const bool sender = model_ && model_->isSender;
    // The wider margin of 10 is on the left for a received message and on the right for an own
    // one, the other side having 6. Together they make the 16 taken off the width.
    textLabel_->setFrame(
        gfx::Rect{sender ? 6.0 : 10.0, 6, bounds().width() - 16, bounds().height() - 12});
}

gfx::Size ZuvoChatTextBubbleView::sizeThatFits(gfx::Size) const {
    const gfx::Rect r = textRect(model_ ? model_->content : std::string());
    // The width gets 18 although the margins use only 16: the 2 spare points keep rounding from
    // wrapping a line that was measured as fitting. A text of 100 by 20 gives a bubble of 118 by
    // 36, because 32 is below the minimum, and a label of 102 by 24.
    return {r.width() + 18, std::max(r.height() + 12, 36.0)};
}

// Measures without a view, from the same text rectangle as sizeThatFits, so a row's height can be
// known before its cell exists. The minimum of 36 is applied only in sizeThatFits.
double ZuvoChatTextBubbleView::heightForBubbleWithObject(const MessageModel& model) {
    return textRect(model.content).height() + 12;
}

// Both ends are excluded, because the index is a caret position and a caret at the edge of a link
// also touches the text beside it. For location 1 and length 5, the positions 2 to 5 count as
// hits, while 1 and 6 do not.
bool ZuvoChatTextBubbleView::isIndex_inRange(std::size_t index, base::Range range) {
    return index > range.location && index < range.location + range.length;
}

std::optional<std::size_t> ZuvoChatTextBubbleView::characterIndexAtPoint(gfx::Point p) const {
    // The point is in the label's own coordinates and is compared with the label's bounds,
    // never with its frame in the bubble (whose origin would shift every hit).
    const gfx::Rect labelBounds{0, 0, textLabel_->frame().width(), textLabel_->frame().height()};
    if (!labelBounds.contains(p)) return std::nullopt;
    const gfx::AttributedString text = textLabel_->attributedText();
    if (text.empty()) return std::nullopt;
    gfx::TextContainer container;
    // The text is laid out again with the label's current width, wrapping and font, so that its
    // line breaks fall where the label shows them. The label must therefore have its frame before
    // a tap can be resolved.
    container.size = {labelBounds.width(), 0};
    container.lineBreakMode = gfx::LineBreakMode::WordWrap;
    gfx::TextAttributes defaults;
    defaults.font = textLabel_->font();
    const gfx::TextLayout layout(text, container, defaults);
    for (const auto& line : layout.lines()) {
        // Lines are tried from the top. A point above the current line lies in a gap between lines
        // and hits nothing; one below it moves on to the next. With lines at 0 to 17 and 20 to 37,
        // a tap at 18.5 passes the first and is rejected by the second.
        if (p.y < std::floor(line.rect.minY())) return std::nullopt;
        if (p.y > line.rect.maxY()) continue;
        // usedRect covers just the text of the line, so a tap on the blank rest of a short line
        // does not open a link that ends there.
        if (p.x < line.usedRect.minX() || p.x > line.usedRect.maxX()) return std::nullopt;
        return layout.caretIndexAtPoint(p);
    }
    return std::nullopt;
}

void ZuvoChatTextBubbleView::bubbleViewPressed(gfx::Point pointInBubble) {
    // Moves the point from bubble to label coordinates, as characterIndexAtPoint expects: with the
    // label at 10, 6 a tap at 30, 16 becomes 20, 10. At most one event is sent, for the first link
    // hit.
    const gfx::Point p{pointInBubble.x - textLabel_->frame().minX(),
                       pointInBubble.y - textLabel_->frame().minY()};
    const auto index = characterIndexAtPoint(p);
    highlightLinksWithIndex(std::nullopt);
    if (!index) return;
    for (const auto& link : links_) {
        if (isIndex_inRange(*index, link.range)) {
            routeEvent(chatevent::kTextURLTap, link.url);
            return;
        }
    }
}

// --- Voice bubble -----------------------------------------------------------------------------

void ZuvoChatAudioBubbleView::setUp() {
    // Unlike the text bubble, this one is not clipped to its bounds, because the unplayed dot
    // hangs half outside them.
    ChatBubbleView::setUp();
    const ChatCellMetrics metrics = ChatCellMetrics::current();
    animationView_ = ui::ImageView::create(gfx::Rect{0, 0, 20, 20});
    animationView_->setAnimationDuration(1);
    addSubview(animationView_);
    timeLabel_ = ui::Label::create(gfx::Rect{0, 0, 30, 15});
    timeLabel_->setFont(gfx::Font::systemFont(metrics.voiceTimeFontSize));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Center);
    timeLabel_->setTextColor(gfx::Color::gray());
    timeLabel_->setBackgroundColor(gfx::Color::clear());
    addSubview(timeLabel_);
    dot_ = ui::View::create(gfx::Rect{0, 0, metrics.dotDiameter, metrics.dotDiameter});
    dot_->layer()->setCornerRadius(metrics.dotDiameter / 2);
    dot_->setClipsToBounds(true);
    dot_->setBackgroundColor(gfx::Color(1, 0, 0));
    addSubview(dot_);
}

void ZuvoChatAudioBubbleView::setModel(std::shared_ptr<MessageModel> model) {
    ChatBubbleView::setModel(std::move(model));
    if (!model_) return;
    timeLabel_->setText(std::to_string(model_->time) + "''");
    std::vector<gfx::ImagePtr> frames;
    if (model_->isSender) {
        animationView_->setImage(gfx::Image::imageNamed("chat_sender_audio_playing_full"));
        for (const char* name : {"chat_sender_audio_playing_000", "chat_sender_audio_playing_001",
                                 "chat_sender_audio_playing_002"})
            if (auto image = gfx::Image::imageNamed(name)) frames.push_back(image);
        dot_->setHidden(true);
    } else {
        animationView_->setImage(gfx::Image::imageNamed("chat_receiver_audio_playing_full"));
        for (const char* name : {"chat_receiver_audio_playing000", "chat_receiver_audio_playing001",
                                 "chat_receiver_audio_playing002"})
            if (auto image = gfx::Image::imageNamed(name)) frames.push_back(image);
        dot_->setHidden(model_->isPlayed);
    }
    // The frames are set before the animation starts. The stop branch matters as much as the
    // start: a reused bubble may still be animating for the message it showed before. Frames whose
    // picture is missing have been left out.
    animationView_->setAnimationImages(std::move(frames));
    if (model_->isPlaying)
        startAudioAnimation();
    else
        stopAudioAnimation();
}

void ZuvoChatAudioBubbleView::layoutSubviews() {
    ChatBubbleView::layoutSubviews();
    if (!model_) return;
    const double midY = bounds().height() / 2;
    if (model_->isSender) {
        // Placed from the right edge inwards: in a bubble 100 wide the icon starts at 70 and the
        // time label covers 35 to 65, leaving a gap of 5 between them.
        animationView_->setFrame(gfx::Rect{bounds().width() - 4 - 20 - 6, midY - 10, 20, 20});
        timeLabel_->setFrame(
            gfx::Rect{animationView_->frame().minX() - 5 - 30, midY - 7.5, 30, 15});
        timeLabel_->setTextColor(gfx::Color::white());
    } else {
        animationView_->setImage(gfx::Image::imageNamed("chat_receiver_audio_playing_full"));
        animationView_->setFrame(gfx::Rect{10, midY - 10, 20, 20});
        timeLabel_->setFrame(gfx::Rect{animationView_->frame().maxX() + 9, midY - 7.5, 30, 15});
        timeLabel_->setTextColor(gfx::Color::fromWhite(168 / 255.0));
        const double d = dot_->frame().width();
        // The dot is centred on the label's right end and on the bubble's top edge. The label ends
        // at 69, so a dot of diameter 10 sits at x 64 and y -5.
        dot_->setFrame(
            gfx::Rect{timeLabel_->frame().maxX() - d / 2, -dot_->frame().height() / 2, d, d});
    }
}

void ZuvoChatAudioBubbleView::startAudioAnimation() {
    animationView_->startAnimating();
}
void ZuvoChatAudioBubbleView::stopAudioAnimation() {
    animationView_->stopAnimating();
}

void ZuvoChatAudioBubbleView::bubbleViewPressed(gfx::Point) {
    routeEvent(chatevent::kAudioBubbleTap);
}

// --- Picture, video and place bubbles -----------------------------------------------------------

gfx::Size ChatImageBubbleView::bubbleSize(const MessageModel& model) {
    // The thumbnail's size is preferred, then the full picture's, and without either the bubble is
    // a square of 120. Otherwise the picture is scaled, up or down, to fit 120 by 120: 300 by 600
    // becomes 60 by 120. No side goes below 40, so 1200 by 100 gives 120 by 40 instead of 120 by
    // 10, and the aspect-fill view crops the rest.
    gfx::Size size = model.thumbnailSize;
    if (size.width <= 0 || size.height <= 0) size = model.size;
    if (size.width <= 0 || size.height <= 0) return {120, 120};
    const double scale = std::min(120 / size.width, 120 / size.height);
    return {std::max(40.0, std::round(size.width * scale)),
            std::max(40.0, std::round(size.height * scale))};
}

double ChatImageBubbleView::heightForBubbleWithObject(const MessageModel& model) {
    return bubbleSize(model).height;
}

void ChatImageBubbleView::setUp() {
    ChatBubbleView::setUp();
    imageView_ = ui::ImageView::create(bounds());
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    imageView_->layer()->setCornerRadius(6);
    addSubview(imageView_);
    markLabel_ = ui::Label::create(gfx::Rect{0, 0, 36, 36});
    markLabel_->setText("▶");
    markLabel_->setTextAlignment(gfx::TextAlignment::Center);
    markLabel_->setTextColor(gfx::Color::white());
    markLabel_->setFont(gfx::Font::systemFont(24));
    markLabel_->setBackgroundColor(gfx::Color(0, 0, 0, 0.4));
    markLabel_->layer()->setCornerRadius(18);
    markLabel_->setClipsToBounds(true);
    addSubview(markLabel_);
}

void ChatImageBubbleView::setModel(std::shared_ptr<MessageModel> model) {
    ChatBubbleView::setModel(std::move(model));
    if (!model_) return;
    backImageView_->setImage(nullptr);  // the picture is the bubble
    gfx::ImagePtr shown = model_->image ? model_->image : model_->thumbnailImage;
    imageView_->setImage(shown);
    // The bubble never fetches the address a peer named: the chat client downloads it (within
    // its limits) when the chat is opened. A picture on the device is decoded on a worker and
    // shows once it is (the row keeps its size meanwhile).
    if (!shown && (model_->type == 2 || model_->type == 3)) {
        std::weak_ptr<ChatBubbleView> weakSelf = sharedAs<ChatBubbleView>();
        // The picture may arrive after the bubble has been given another message, so the model's
        // address is compared and a late picture is dropped. This pointer is only compared, never
        // followed. The weak pointer covers a bubble that has gone meanwhile.
        const MessageModel* expected = model_.get();
        const double scale = ui::Screen::mainScreen().scale();
        // The wanted size is passed in pixels, so that the picture is not decoded larger than it
        // is shown: a bubble of 120 by 60 at scale 2 asks for 240 by 120.
        const gfx::Size shown = bubbleSize(*model_);
        MessageModelManager::loadPicture(
            model_, {shown.width * scale, shown.height * scale},
            [weakSelf, expected](const gfx::ImagePtr& image) {
                auto me = std::dynamic_pointer_cast<ChatImageBubbleView>(weakSelf.lock());
                if (me && image && me->model_.get() == expected) me->imageView_->setImage(image);
            });
    }
    imageView_->setBackgroundColor(gfx::Color::fromWhite(0.85));
    markLabel_->setHidden(model_->type != 3);
}

gfx::Size ChatImageBubbleView::sizeThatFits(gfx::Size) const {
    return model_ ? bubbleSize(*model_) : gfx::Size{120, 120};
}

void ChatImageBubbleView::layoutSubviews() {
    ChatBubbleView::layoutSubviews();
    imageView_->setFrame(bounds());
    markLabel_->setCenter({bounds().width() / 2, bounds().height() / 2});
}

void ChatImageBubbleView::bubbleViewPressed(gfx::Point) {
    // Anything that is not type 3, including a bubble without a model, reports a picture tap.
    routeEvent(model_ && model_->type == 3 ? chatevent::kVideoBubbleTap
                                           : chatevent::kImageBubbleTap);
}

void ChatLocationBubbleView::setUp() {
    ChatBubbleView::setUp();
    addressLabel_ = ui::Label::create();
    addressLabel_->setNumberOfLines(0);
    addressLabel_->setFont(gfx::Font::systemFont(13));
    addressLabel_->setBackgroundColor(gfx::Color::clear());
    addSubview(addressLabel_);
}

void ChatLocationBubbleView::setModel(std::shared_ptr<MessageModel> model) {
    ChatBubbleView::setModel(std::move(model));
    if (model_) addressLabel_->setText(model_->address);
}

void ChatLocationBubbleView::layoutSubviews() {
    ChatBubbleView::layoutSubviews();
    // The margins are 12 on the left, 10 on the right and 8 above and below; a longer address
    // wraps within them.
    addressLabel_->setFrame(gfx::Rect{12, 8, bounds().width() - 22, bounds().height() - 16});
}

void ChatLocationBubbleView::bubbleViewPressed(gfx::Point) {
    routeEvent(chatevent::kLocationBubbleTap);
}

// --- Base cell ----------------------------------------------------------------------------------

std::string ZuvoChatViewBaseCell::cellIdentifierForMessageModel(const MessageModel& model) {
    // Subviews are built once for a sender side and a type, so the reuse identifier has to
    // separate both; otherwise a recycled cell could carry the wrong bubble. A received voice
    // message gives "MessageCellReceiverAudio". An unknown type gets the bare prefix, matching a
    // cell without a bubble.
    std::string id = std::string("MessageCell") + (model.isSender ? "Sender" : "Receiver");
    switch (model.type) {
        case 1:
            return id + "Text";
        case 2:
            return id + "Image";
        case 3:
            return id + "Video";
        case 4:
            return id + "Location";
        case 5:
            return id + "Audio";
        default:
            return id;
    }
}

void ZuvoChatViewBaseCell::setupSubviewsForMessageModel(const MessageModel& model) {
    const ChatCellMetrics metrics = ChatCellMetrics::current();
    // The chat screen's grey shows through; rows do not highlight.
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The cell's own title label and picture are not used by message rows.
    textLabel()->setHidden(true);
    imageView()->setHidden(true);
    drawnInPlace(*contentView());
    // The side is fixed here and used by every later layout pass, so a cell may only be reused for
    // messages of the same side.
    ownSide_ = model.isSender;
    headImageView_ =
        ui::ImageView::create(gfx::Rect{metrics.sideMargin, 5, metrics.avatar, metrics.avatar});
    headImageView_->setBackgroundColor(gfx::Color::clear());
    headImageView_->setUserInteractionEnabled(true);
    std::weak_ptr<ZuvoChatViewBaseCell> weakSelf = sharedAs<ZuvoChatViewBaseCell>();
    headImageView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
            if (auto self = weakSelf.lock()) self->headImagePressed();
        }));
    contentView()->addSubview(headImageView_);
    nameLabel_ = ui::Label::create();
    nameLabel_->setFont(gfx::Font::systemFont(12));
    nameLabel_->setTextColor(gfx::Color::gray());
    nameLabel_->setTextAlignment(gfx::TextAlignment::Center);
    nameLabel_->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(nameLabel_);
    const double x = model.isSender ? frame().width() - metrics.avatar - metrics.sideMargin : 0;
    headImageView_->setFrame(gfx::Rect{x, 5, metrics.avatar, metrics.avatar});
}

void ZuvoChatViewBaseCell::setMessageModel(std::shared_ptr<MessageModel> model) {
    messageModel_ = std::move(model);
    if (!messageModel_) return;
    const std::string& url = messageModel_->headImageURL;
    // The size comes from the frame given at set-up, so setupSubviewsForMessageModel has to run
    // before the first model is set.
    const gfx::Size size = headImageView_->bounds().size;
    // Local pictures come cut round; one from the web is cut by the view's clip.
    if (url.rfind("figure", 0) == 0) {
        const auto path = PathTools::getUpdatableResourcePathBySubpath(url);
        headImageView_->setImage(path ? roundAvatar(avatarPicture(*path), size) : nullptr);
        avatarCutRound_ = true;
    } else {
        const auto placeholder = PathTools::getUpdatableResourcePathBySubpath("figure/default.png");
        gfx::ImagePtr shown = placeholder ? avatarPicture(*placeholder) : nullptr;
        // With an empty address the placeholder is the final picture and can be cut round in
        // advance. Otherwise a downloaded square picture may replace it, so the placeholder stays
        // uncut and the view's clip rounds both.
        avatarCutRound_ = url.empty();
        if (avatarCutRound_) shown = roundAvatar(shown, size);
        UIImageView_WebCache::setImageWithURL_placeholderImage(headImageView_, url, shown);
    }
    setNeedsLayout();
    nameLabel_->setHidden(messageModel_->messageType == 0);
}

void ZuvoChatViewBaseCell::headImagePressed() {
    routeChatEvent(*this, ChatEvent{chatevent::kHeadImageTap, messageModel_, {}, nullptr});
}

void ZuvoChatViewBaseCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ChatCellMetrics metrics = ChatCellMetrics::current();
    gfx::Rect avatar = headImageView_->frame();
    // The x position is worked out again from the current width on each pass, since the frame at
    // set-up may not be the row's final one. Only own messages depend on that width.
    avatar = gfx::Rect{
        ownSide_ ? bounds().width() - avatar.width() - metrics.sideMargin : metrics.sideMargin,
        avatar.minY(), avatar.width(), avatar.height()};
    headImageView_->setFrame(avatar);
    headImageView_->layer()->setCornerRadius(avatarCutRound_ ? 0 : avatar.width() / 2);
    headImageView_->setClipsToBounds(!avatarCutRound_);
    nameLabel_->setFrame(gfx::Rect{avatar.minX(), avatar.maxY(), avatar.width(), 20});
}

// --- Message cell -------------------------------------------------------------------------------

std::shared_ptr<ZuvoChatViewCell> ZuvoChatViewCell::initWithMessageModel_reuseIdentifier(
    const MessageModel& model, std::string reuseIdentifier) {
    auto cell = ui::View::make<ZuvoChatViewCell>(std::move(reuseIdentifier));
    cell->setupSubviewsForMessageModel(model);
    return cell;
}

// Types 2 and 3 share one bubble class, which tells them apart by its model. An unknown type has
// no bubble, so callers must be ready for null. The cases have to stay in step with those of
// bubbleViewHeightForMessageModel.
std::shared_ptr<ChatBubbleView> ZuvoChatViewCell::bubbleViewForMessageModel(
    const MessageModel& model) {
    switch (model.type) {
        case 1:
            return ui::View::make<ZuvoChatTextBubbleView>();
        case 2:
        case 3:
            return ui::View::make<ChatImageBubbleView>();
        case 4:
            return ui::View::make<ChatLocationBubbleView>();
        case 5:
            return ui::View::make<ZuvoChatAudioBubbleView>();
        default:
            return nullptr;
    }
}

double ZuvoChatViewCell::bubbleViewHeightForMessageModel(const MessageModel& model) {
    switch (model.type) {
        case 1:
            return ZuvoChatTextBubbleView::heightForBubbleWithObject(model);
        case 2:
        case 3:
            return ChatImageBubbleView::heightForBubbleWithObject(model);
        case 4:
            return ChatLocationBubbleView::heightForBubbleWithObject(model);
        case 5:
            return ZuvoChatAudioBubbleView::heightForBubbleWithObject(model);
        default:
            return ChatCellMetrics::current().avatar;
    }
}

double ZuvoChatViewCell::tableView_heightForRowAtIndexPath_withObject(const MessageModel& model) {
    const ChatCellMetrics metrics = ChatCellMetrics::current();
    const double b = std::trunc(bubbleViewHeightForMessageModel(model));
    double m = std::trunc(metrics.avatar + (DeviceTools::isPad() ? 20 : 6));
    if (model.messageType != 0 && !model.isSender) m += 20;
    // Adds the avatar's top offset of 5, bubbleTop, and 2 points below the bubble. With an avatar
    // of 40 and a bubbleTop of 3 on a phone, a received message with a name needs 40 + 6 + 20 =
    // 66; a bubble of 32 then gives a row of 76, and one of 100.7 is truncated to 100 and gives
    // 110.
    return std::max(m, b) + 5 + metrics.bubbleTop + 2;
}

void ZuvoChatViewCell::setupSubviewsForMessageModel(const MessageModel& model) {
    ZuvoChatViewBaseCell::setupSubviewsForMessageModel(model);
    // Only own messages get the sending indicator and the resend button. In a received row these
    // pointers stay null, and layoutSubviews returns before it uses them.
    if (model.isSender) {
        activityView_ = ui::View::create(gfx::Rect{0, 0, 20, 20});
        activityView_->setHidden(true);
        retryButton_ = ui::Button::create(gfx::Rect{0, 0, 20, 20});
        retryButton_->setBackgroundImage_forState(gfx::Image::imageNamed("messageSendFail"),
                                                  ui::ControlState::Normal);
        retryButton_->addTarget_action_forControlEvents(sharedAs<ZuvoChatViewCell>(),
                                                        &ZuvoChatViewCell::retryButtonPressed,
                                                        ui::ControlEvent::TouchUpInside);
        activityView_->addSubview(retryButton_);
        activity_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
        activity_->setBackgroundColor(gfx::Color::clear());
        activity_->setFrame(gfx::Rect{0, 0, 20, 20});
        activityView_->addSubview(activity_);
        contentView()->addSubview(activityView_);
    }
    bubbleView_ = bubbleViewForMessageModel(model);
    if (bubbleView_) contentView()->addSubview(bubbleView_);
}

void ZuvoChatViewCell::setMessageModel(std::shared_ptr<MessageModel> model) {
    ZuvoChatViewBaseCell::setMessageModel(std::move(model));
    if (!messageModel_) return;
    if (messageModel_->messageType != 0) {
        nameLabel_->setText(messageModel_->username);
        // Replaces the base class's choice: where names are shown at all, they appear only on
        // other people's messages, which are also the rows given 20 extra points of height.
        nameLabel_->setHidden(messageModel_->isSender);
    } else {
        nameLabel_->setHidden(true);
    }
    if (bubbleView_) {
        // The model goes in before sizeToFit, because the bubble measures itself from it.
        // layoutSubviews later takes width and height from the bubble's frame and sets only its
        // position.
        bubbleView_->setModel(messageModel_);
        bubbleView_->sizeToFit();
    }
    setNeedsLayout();
}

void ZuvoChatViewCell::layoutSubviews() {
    ZuvoChatViewBaseCell::layoutSubviews();
    if (!bubbleView_ || !messageModel_) return;
    const ChatCellMetrics metrics = ChatCellMetrics::current();
    const gfx::Rect avatar = headImageView_->frame();
    gfx::Rect bubble = bubbleView_->frame();
    const double y = avatar.minY() + metrics.bubbleTop;
    if (!ownSide_) {
        bubbleView_->setFrame(gfx::Rect{metrics.sideMargin + metrics.bubbleGap + metrics.avatar, y,
                                        bubble.width(), bubble.height()});
        return;
    }
    // Own bubbles grow leftwards from the avatar: with the avatar at 315, a gap of 8 and a width
    // of 118, the bubble starts at 189.
    bubble = gfx::Rect{avatar.minX() - bubble.width() - metrics.bubbleGap, y, bubble.width(),
                       bubble.height()};
    bubbleView_->setFrame(bubble);
    if (!activityView_) return;
    // The status is read at layout time, so a change becomes visible with the next layout pass.
    // Status 1 shows the spinner, 2 hides the whole holder, and 0 and 3 offer the resend button;
    // other values leave the views as they were. Each case resets what another may have hidden,
    // because cells are reused.
    switch (messageModel_->status()) {
        case 1:
            activityView_->setHidden(false);
            retryButton_->setHidden(true);
            activity_->setHidden(false);
            activity_->startAnimating();
            break;
        case 2:
            activity_->stopAnimating();
            activityView_->setHidden(true);
            retryButton_->setHidden(true);
            break;
        case 0:
        case 3:
            activityView_->setHidden(false);
            activity_->stopAnimating();
            activity_->setHidden(true);
            retryButton_->setHidden(false);
            break;
        default:
            break;
    }
    const double w = activityView_->frame().width(), h = activityView_->frame().height();
    // The holder sits 5 points left of the bubble, centred on its height: for a bubble starting at
    // 189 a holder 20 wide goes to 164.
    activityView_->setFrame(gfx::Rect{bubble.minX() - w - 5, bubble.midY() - h / 2, w, h});
}

void ZuvoChatViewCell::retryButtonPressed() {
    routeChatEvent(
        *this,
        ChatEvent{chatevent::kResendButtonTap, messageModel_, {}, sharedAs<ui::TableViewCell>()});
}

// --- Time cell ----------------------------------------------------------------------------------

std::shared_ptr<ZuvoChatTimeCell> ZuvoChatTimeCell::initWithStyle_reuseIdentifier(
    std::string reuseIdentifier) {
    return ui::View::make<ZuvoChatTimeCell>(ui::TableViewCellStyle::Default,
                                            std::move(reuseIdentifier));
}

void ZuvoChatTimeCell::setUp() {
    ui::TableViewCell::setUp();
    drawnInPlace(*contentView());
    setBackgroundColor(gfx::Color::clear());
    textLabel()->setBackgroundColor(gfx::Color::clear());
    textLabel()->setTextAlignment(gfx::TextAlignment::Center);
    textLabel()->setFont(gfx::Font::systemFont(ChatCellMetrics::current().timeFontSize));
    textLabel()->setTextColor(gfx::Color::fromWhite(128 / 255.0));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void ZuvoChatTimeCell::layoutSubviews() {
    // The base layout must run first to restore the label's full frame; without it, each pass
    // would start from the already narrowed label and could never widen it for a longer text.
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect f = textLabel()->frame();
    // Narrows the label to its text around the same centre, and never beyond the frame it had. A
    // frame at 15 with width 345 and a text 80 wide gives a label at 147.5. Rounding up keeps a
    // fractional width from cutting off the last character.
    const double w = std::min(f.width(), std::ceil(textLabel()->sizeThatFits(f.size).width));
    textLabel()->setFrame(gfx::Rect{f.midX() - w / 2, f.minY(), w, f.height()});
}
