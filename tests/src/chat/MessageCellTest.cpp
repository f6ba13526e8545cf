// The message rows: heights per device and chat kind, reuse identifiers, the text bubble's link
// taps by caret position (start, inside, end), the voice bubble's length and unplayed dot, the
// delivery spinner and retry button of the user's own messages, and events reaching the screen.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "src/chat/MessageModel.h"
#include "src/chat/ZuvoChatViewCell.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

// Stands for the chat screen at the top of the responder chain.
class EventSink : public ui::View, public ChatEventResponder {
  public:
    using ui::View::View;
    std::vector<ChatEvent> events;
    // Keeps the events in the order they arrive. Tests that reuse the sink clear the list before
    // they count.
    void routerEventWithName_userInfo(const ChatEvent& event) override { events.push_back(event); }
};

// Builds a text message from u2001. A messageType of 1 makes it a group message, which matters for
// the row height and the name label; the default 0 is a one-to-one chat.
std::shared_ptr<MessageModel> textModel(const std::string& text, bool sender = false,
                                        std::int64_t messageType = 0) {
    auto model = std::make_shared<MessageModel>();
    model->type = 1;
    model->content = text;
    model->isSender = sender;
    model->messageType = messageType;
    model->username = "u2001";
    return model;
}

// Each test builds cells inside the sink, so an event sent by a bubble or button climbs the view
// tree and ends in sink_->events, where the test can read it.
class MessageCellTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        sink_ = ui::View::make<EventSink>(gfx::Rect{0, 0, 375, 600});
    }
    // Does by hand what a table does for a row: takes the identifier and height from the model,
    // places the cell, hands it the model and lays it out. The cell must be in the sink for its
    // events to arrive there, and the final layout is what makes the subview frames valid to read.
    std::shared_ptr<ZuvoChatViewCell> cellFor(std::shared_ptr<MessageModel> model) {
        auto cell = ZuvoChatViewCell::initWithMessageModel_reuseIdentifier(
            *model, ZuvoChatViewBaseCell::cellIdentifierForMessageModel(*model));
        cell->setFrame(gfx::Rect{
            0, 0, 375, ZuvoChatViewCell::tableView_heightForRowAtIndexPath_withObject(*model)});
        sink_->addSubview(cell);
        cell->setMessageModel(model);
        cell->layoutIfNeeded();
        return cell;
    }
    void TearDown() override {
        window_.reset();
        TestWorld::TearDown();
    }
    std::shared_ptr<EventSink> sink_;
    // Set only by the test that draws the table; in the others it stays null and the reset in
    // TearDown does nothing.
    std::shared_ptr<ui::Window> window_;
};

TEST_F(MessageCellTest, RowHeightsAndIdentifiers) {
    // A one-line text on a 4.7-inch phone: the avatar column decides (52.92 cut to 52).
    EXPECT_DOUBLE_EQ(
        ZuvoChatViewCell::tableView_heightForRowAtIndexPath_withObject(*textModel("hi")),
        52 + 5 + 9.384 + 2);
    // A received text in a group is 20 taller; the user's own is not.
    EXPECT_DOUBLE_EQ(
        ZuvoChatViewCell::tableView_heightForRowAtIndexPath_withObject(*textModel("hi", false, 1)),
        72 + 5 + 9.384 + 2);
    EXPECT_DOUBLE_EQ(
        ZuvoChatViewCell::tableView_heightForRowAtIndexPath_withObject(*textModel("hi", true, 1)),
        52 + 5 + 9.384 + 2);
    // A long text: the bubble decides, and the class height has no 36 minimum.
    const std::string longText(200, 'a');
    // 200 letters wrap to several lines, which makes the bubble taller than the avatar column's
    // 52.
    const double bubble = ZuvoChatTextBubbleView::heightForBubbleWithObject(*textModel(longText));
    EXPECT_GT(bubble, 52);
    // The content height is cut to a whole number before the fixed parts are added, so the
    // fraction of the bubble's height must not appear in the row's height.
    EXPECT_DOUBLE_EQ(
        ZuvoChatViewCell::tableView_heightForRowAtIndexPath_withObject(*textModel(longText)),
        std::trunc(bubble) + 5 + 9.384 + 2);
    auto shortText = ui::View::make<ZuvoChatTextBubbleView>();
    shortText->setModel(textModel("a"));
    // The two ways of measuring differ for short texts: the class method returns the bare height,
    // below 36, while a bubble instance raises it to 36.
    EXPECT_LT(ZuvoChatTextBubbleView::heightForBubbleWithObject(*textModel("a")), 36);
    EXPECT_DOUBLE_EQ(shortText->sizeThatFits({}).height, 36);

    // The identifier joins the direction and the kind, so a reused cell already has the right
    // bubble on the right side. Type 0 is no known kind and gets the bare prefix.
    struct Case {
        std::int64_t type;
        bool sender;
        const char* id;
    } cases[] = {{2, false, "MessageCellReceiverImage"}, {5, true, "MessageCellSenderAudio"},
                 {1, true, "MessageCellSenderText"},     {3, false, "MessageCellReceiverVideo"},
                 {4, true, "MessageCellSenderLocation"}, {0, false, "MessageCellReceiver"},
                 {0, true, "MessageCellSender"}};
    for (const auto& c : cases) {
        MessageModel model;
        model.type = c.type;
        model.isSender = c.sender;
        EXPECT_EQ(ZuvoChatViewBaseCell::cellIdentifierForMessageModel(model), c.id);
    }
    // An unknown type still gets a height, 46.92, but no bubble view, so callers have to cope with
    // null.
    MessageModel odd;
    odd.type = 0;
    EXPECT_DOUBLE_EQ(ZuvoChatViewCell::bubbleViewHeightForMessageModel(odd), 46.92);
    EXPECT_EQ(ZuvoChatViewCell::bubbleViewForMessageModel(odd), nullptr);

    // Heights follow the profile selected at the time of the call: the same "hi" that gave 68.384
    // on the phone now gives 89.
    ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
    // Tablet: 54 + 20 in the student edition (no "AppType"), T 8.
    EXPECT_DOUBLE_EQ(
        ZuvoChatViewCell::tableView_heightForRowAtIndexPath_withObject(*textModel("hi")),
        74 + 5 + 8 + 2);
}

// English in a bubble wraps between words, as the label lays its text out in the bubble: no line
// ends inside a word ("gr" / "andpa"), and the lines hold the whole text.
TEST_F(MessageCellTest, TextBubblesBreakBetweenWords) {
    const std::string text =
        "My grandpa likes to tell stories about his grandpa and the old farm by the river, "
        "and 爷爷 laughs every time.";
    auto cell = cellFor(textModel(text));
    auto bubble = std::dynamic_pointer_cast<ZuvoChatTextBubbleView>(cell->bubbleView());
    ASSERT_NE(bubble, nullptr);
    const auto& label = bubble->textLabel();
    // Lays the text out a second time with the label's own width, break mode and font, so the
    // lines match those the label draws. A difference in any of these could move the breaks.
    gfx::TextContainer container;
    container.size = {label->frame().width(), 0};
    container.lineBreakMode = label->lineBreakMode();
    gfx::TextAttributes defaults;
    defaults.font = label->font();
    const gfx::TextLayout layout(label->attributedText(), container, defaults);
    // With a single line the loop below would have no break to check and would pass without
    // testing anything.
    ASSERT_GT(layout.numberOfLines(), 1u);
    const std::u16string utf16 = label->attributedText().utf16();
    // Only Latin letters count, so a break between two Chinese characters, or between Chinese and
    // English, is allowed.
    auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    for (const auto& line : layout.lines()) {
        const std::size_t end = line.range.end();
        // The last line ends at the end of the text, where there is no next character to compare,
        // and utf16[end - 1] needs an end above zero.
        if (end == 0 || end >= utf16.size()) continue;
        EXPECT_FALSE(letter(utf16[end - 1]) && letter(utf16[end]))
            << "a line ends inside a word at " << end;
    }
    // The last line reaching the end of the text shows that nothing was cut off.
    EXPECT_EQ(layout.lines().back().range.end(), utf16.size());
}

TEST_F(MessageCellTest, LinkTapsCountOnlyInsideTheLink) {
    const std::string text = "看 http://a.cn/x 吧";
    auto cell = cellFor(textModel(text));
    auto bubble = std::dynamic_pointer_cast<ZuvoChatTextBubbleView>(cell->bubbleView());
    ASSERT_NE(bubble, nullptr);
    ASSERT_EQ(bubble->links().size(), 1u);
    // The range counts characters, not bytes: 看 is 0, the space is 1, and the link starts at 2.
    // Its 13 characters end before 15. Counted in UTF-8 bytes it would start at 4, as 看 takes
    // three.
    const base::Range link = bubble->links()[0].range;
    EXPECT_EQ(link.location, 2u);
    EXPECT_EQ(link.length, 13u);

    const auto label = bubble->textLabel();
    gfx::TextContainer container;
    container.size = {label->frame().width(), 0};
    const gfx::TextLayout layout(label->attributedText(), container);
    const double midLine = layout.lines().at(0).rect.midY();
    // Both edges are left out. For the link at 2 with length 13, carets 3, 8 and 14 open it, while
    // 2, 15 and 0 do not.
    struct Case {
        std::size_t caret;
        bool opens;
    } cases[] = {{link.location, false},
                 {link.location + 1, true},
                 {link.location + 6, true},
                 {link.location + link.length - 1, true},
                 {link.location + link.length, false},
                 {0, false}};
    for (const auto& c : cases) {
        // All cases tap the same bubble, so events of the case before must go first or the count
        // would be wrong.
        sink_->events.clear();
        // The tap, in the bubble's coordinates: the label sits inside the bubble at (10, 6).
        const gfx::Point inLabel{layout.locationForCharacter(c.caret).x, midLine};
        // characterIndexAtPoint takes a point in the label, while bubbleViewPressed takes one in
        // the bubble; that is why the label's origin is added for the press only.
        EXPECT_EQ(bubble->characterIndexAtPoint(inLabel), c.caret);
        bubble->bubbleViewPressed(
            {inLabel.x + label->frame().minX(), inLabel.y + label->frame().minY()});
        ASSERT_EQ(sink_->events.size(), c.opens ? 1u : 0u) << c.caret;
        if (c.opens) {
            EXPECT_EQ(sink_->events[0].name, chatevent::kTextURLTap);
            EXPECT_EQ(sink_->events[0].url, "http://a.cn/x");
        }
    }
    // Below the text: nothing.
    EXPECT_EQ(bubble->characterIndexAtPoint({5, label->frame().height() + 5}), std::nullopt);

    struct LinkCase {
        const char* text;
        std::vector<std::string> urls;
    } links[] = {{"see www.example.com.", {"http://www.example.com"}},
                 {"a https://x.org/p?q=1, b http://y.cn", {"https://x.org/p?q=1", "http://y.cn"}},
                 {"http:// nothing", {}},
                 {"中文https://中.cn", {}}};
    for (const auto& c : links) {
        std::vector<std::string> found;
        for (const auto& l : ZuvoChatTextBubbleView::detectLinks(c.text)) found.push_back(l.url);
        EXPECT_EQ(found, c.urls) << c.text;
    }
}

TEST_F(MessageCellTest, VoiceBubbleShowsLengthAndUnplayedDot) {
    auto voice = std::make_shared<MessageModel>();
    voice->type = 5;
    voice->time = 12;
    // A received voice message that has not been played yet: the one state in this test where the
    // dot shows.
    auto cell = cellFor(voice);
    auto bubble = std::dynamic_pointer_cast<ZuvoChatAudioBubbleView>(cell->bubbleView());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->timeLabel()->text(), "12''");
    EXPECT_FALSE(bubble->unplayedDot()->isHidden());
    // On the bubble's top edge, at the right end of the length.
    EXPECT_DOUBLE_EQ(bubble->unplayedDot()->frame().midY(), 0);
    EXPECT_DOUBLE_EQ(bubble->unplayedDot()->frame().midX(), bubble->timeLabel()->frame().maxX());
    EXPECT_EQ(bubble->frame().size, (gfx::Size{71, 36}));

    // The same cell gets the same model again with changed flags. The bubble pointer taken earlier
    // is checked afterwards, so the cell has to update its bubble in place and not build a new
    // one.
    voice->isPlayed = true;
    voice->isPlaying = true;
    cell->setMessageModel(voice);
    EXPECT_TRUE(bubble->unplayedDot()->isHidden());
    EXPECT_TRUE(bubble->animationImageView()->isAnimating());
    bubble->bubbleViewPressed({});
    ASSERT_EQ(sink_->events.size(), 1u);
    EXPECT_EQ(sink_->events[0].name, chatevent::kAudioBubbleTap);
    // Compares pointers: the event must carry the very model object given to the cell, not a copy
    // of it.
    EXPECT_EQ(sink_->events[0].message, voice);

    // The copy is set back to unplayed, so the hidden dot below can only come from isSender.
    auto mine = std::make_shared<MessageModel>(*voice);
    mine->isSender = true;
    mine->isPlayed = false;
    auto own = cellFor(mine);
    auto ownBubble = std::dynamic_pointer_cast<ZuvoChatAudioBubbleView>(own->bubbleView());
    EXPECT_TRUE(ownBubble->unplayedDot()->isHidden()) << "never on the user's own voice";
    // The user's own rows are mirrored, with the avatar to the right of the bubble.
    EXPECT_LT(ownBubble->frame().maxX(), own->headImageView()->frame().minX());
}

TEST_F(MessageCellTest, DeliveryStateShowsSpinnerOrRetry) {
    // State 1 shows the spinner, 0 and 3 show the retry button, and 2 shows neither, in which case
    // the container around them is hidden as well.
    struct Case {
        int state;
        bool container, spinner, retry;
    } cases[] = {{1, true, true, false},
                 {2, false, false, false},
                 {0, true, false, true},
                 {3, true, false, true}};
    for (const auto& c : cases) {
        auto model = textModel("hello", true);
        model->message.messageId = "not-stored";
        model->message.deliveryState = c.state;
        auto cell = cellFor(model);
        EXPECT_EQ(!cell->activityView()->isHidden(), c.container) << c.state;
        EXPECT_EQ(cell->activity()->isAnimating(), c.spinner) << c.state;
        EXPECT_EQ(!cell->retryButton()->isHidden(), c.retry) << c.state;
        // Left of the bubble, centred on it.
        EXPECT_DOUBLE_EQ(cell->activityView()->frame().maxX(),
                         cell->bubbleView()->frame().minX() - 5);
        // The position is checked in every state, also in state 2 where the container is hidden,
        // so it may not depend on being visible.
        EXPECT_DOUBLE_EQ(cell->activityView()->frame().midY(), cell->bubbleView()->frame().midY());
        if (c.retry) {
            sink_->events.clear();
            cell->retryButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
            ASSERT_EQ(sink_->events.size(), 1u);
            EXPECT_EQ(sink_->events[0].name, chatevent::kResendButtonTap);
            // The event carries the cell itself, so the receiver can tell which row to send again.
            EXPECT_EQ(sink_->events[0].resendCell, cell);
        }
    }
    // A received group message names its sender under the avatar.
    auto group = cellFor(textModel("hi", false, 1));
    EXPECT_FALSE(group->nameLabel()->isHidden());
    EXPECT_EQ(group->nameLabel()->text(), "u2001");
    // A received message has no delivery state to show, so its cell has no such view at all; code
    // that uses it must check for null.
    EXPECT_EQ(group->activityView(), nullptr);
    // The bubble starts at 57.92, the sum of the three distances.
    EXPECT_DOUBLE_EQ(group->bubbleView()->frame().minX(), 8 + 3 + 46.92);
    group->headImagePressed();
    // Only the last event is looked at, since the retry event of the final case above is still in
    // the list.
    EXPECT_EQ(sink_->events.back().name, chatevent::kHeadImageTap);

    // An avatar name from the server never leaves the resource folders.
    auto stranger = textModel("hi");
    stranger->headImageURL = "figure/../../../etc/passwd";
    EXPECT_EQ(cellFor(stranger)->headImageView()->image(), nullptr);
    // An ordinary name does load, which shows that the null above comes from the refused path and
    // not from avatars failing to load in the test.
    stranger->headImageURL = "figure/default.png";
    EXPECT_NE(cellFor(stranger)->headImageView()->image(), nullptr);
}

}  // namespace

namespace {

// A message table with one row of each kind, drawn to a PNG to look at.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    std::vector<std::shared_ptr<MessageModel>> models;  // nullptr: a time row
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override {
        return models.size();
    }
    // A null model becomes a time row with a fixed text. For other rows a cell with the model's
    // identifier is reused if the table has one, and created if not.
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override {
        const auto& model = models.at(path.row);
        if (!model) {
            auto cell = ZuvoChatTimeCell::initWithStyle_reuseIdentifier("MessageCellTime");
            cell->textLabel()->setText("下午03:05");
            return cell;
        }
        const std::string id = ZuvoChatViewBaseCell::cellIdentifierForMessageModel(*model);
        auto cell = std::dynamic_pointer_cast<ZuvoChatViewCell>(
            table.dequeueReusableCellWithIdentifier(id));
        if (!cell) cell = ZuvoChatViewCell::initWithMessageModel_reuseIdentifier(*model, id);
        // Needed for new and reused cells alike, as a reused one still shows the message of its
        // former row.
        cell->setMessageModel(model);
        return cell;
    }
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath& path) override {
        const auto& model = models.at(path.row);
        // Time rows have a fixed height of 20 and must be caught here, because the height method
        // needs a model to read.
        return model ? ZuvoChatViewCell::tableView_heightForRowAtIndexPath_withObject(*model) : 20;
    }
};

TEST_F(MessageCellTest, EveryKindOfRowDrawn) {
    window_ = ui::Window::create();
    window_->makeKeyAndVisible();
    // The picture for the image and video rows is read from the source tree, so the test stops
    // here when the variable is not set.
    const char* source = std::getenv("PELINOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const auto picture =
        gfx::Image::fromFile(std::string(source) + "/assets/images/San Francisco.jpg");
    auto rows = std::make_shared<Rows>();
    rows->models.push_back(nullptr);
    rows->models.push_back(textModel("老师好！这个单词怎么读？ 请看 http://a.cn/x"));
    auto mine = textModel("先听一遍录音，再跟读三次", true);
    mine->message.deliveryState = 2;
    // The user's own rows cover three delivery states: 2 without a mark, 3 with the retry button
    // and, on the video further down, 1 with the spinner.
    rows->models.push_back(mine);
    auto failed = textModel("发送失败的消息", true);
    failed->message.deliveryState = 3;
    rows->models.push_back(failed);
    auto voice = std::make_shared<MessageModel>();
    voice->type = 5, voice->time = 12;
    rows->models.push_back(voice);
    auto ownVoice = std::make_shared<MessageModel>(*voice);
    ownVoice->isSender = true, ownVoice->time = 3, ownVoice->message.deliveryState = 2;
    rows->models.push_back(ownVoice);
    auto image = std::make_shared<MessageModel>();
    image->type = 2, image->thumbnailImage = picture, image->thumbnailSize = {160, 120};
    rows->models.push_back(image);
    // The copy brings the thumbnail and its size along; only the kind, the side and the full
    // picture are added.
    auto video = std::make_shared<MessageModel>(*image);
    video->type = 3, video->isSender = true, video->image = picture;
    video->message.deliveryState = 1;
    rows->models.push_back(video);
    auto place = std::make_shared<MessageModel>();
    place->type = 4, place->address = "北京市海淀区中关村大街1号";
    rows->models.push_back(place);

    auto table = ui::TableView::create(window_->bounds(), ui::TableViewStyle::Plain);
    table->setBackgroundColor(gfx::Color::fromWhite(235 / 255.0));
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setDataSource(rows);
    table->setDelegate(rows);
    window_->addSubview(table);
    // Comes after the data source and delegate are set, since it is they that supply the rows and
    // heights.
    table->reloadData();
    ui::testing::UIDriver driver;
    driver.runFor(0.5);
    const char* dir = std::getenv("PELINOR_BINARY_DIR");
    // Without the build folder in the environment the picture goes below /tmp. The folder is
    // created first if it is not there.
    const std::string shots = std::string(dir ? dir : "/tmp") + "/screenshots";
    std::filesystem::create_directories(shots);
    ASSERT_TRUE(driver.screenshot(shots + "/chat_rows_phone.png"));
    // The picture itself is not compared with anything; these two texts show that the received
    // voice row and the time row were really built.
    EXPECT_TRUE(driver.hasText("12''"));
    EXPECT_TRUE(driver.hasText("下午03:05"));
}

}  // namespace
