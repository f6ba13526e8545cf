/*
 * Builds the widgets of a page on which a picture is chosen after listening, all from one page
 * record. The constructor fixes a shuffled list of picture names; the scroll view call then stores
 * the layout measures, sizes the view, and makes the buttons and the question text from that
 * stored state. The text views take their width from the scroll view, so it has to be made before
 * them. Whether the pictures stand in a grid or in one column is decided in one place and read by
 * the frame, the content height and the button positions alike.
 */
#include "src/pages/SelectImageByListenArticleTemplateHelper.h"

#include <algorithm>

#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/media/PelinorAudioPlayer.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

std::shared_ptr<SelectImageByListenArticleTemplateHelper>
SelectImageByListenArticleTemplateHelper::initWithInfo(const base::Value& info) {
    return std::make_shared<SelectImageByListenArticleTemplateHelper>(info);
}

SelectImageByListenArticleTemplateHelper::SelectImageByListenArticleTemplateHelper(base::Value info)
    : info_(std::move(info)) {
    // Both lists are poured into one array, so after the shuffle a name no longer shows whether it
    // was right or wrong; the record in info_ still tells. A list that is missing or not an array
    // is skipped.
    base::Value names = base::Value::array();
    const base::Value last = lastListEntry();
    for (const char* key : {"right", "wrong"}) {
        const base::Value list = last.get(key);
        if (!list.isArray()) continue;
        for (size_t i = 0; i < list.count(); ++i) names.append(list.at(i));
    }
    // Shuffled once per helper: making the buttons again later keeps the same order.
    imageNameArray_ = PLECommonTools::getShuffledArray(names);
}

base::Value SelectImageByListenArticleTemplateHelper::lastListEntry() const {
    const base::Value list = info_.get("list");
    // Without a usable list the caller gets an empty Value, so the constructor ends up with no
    // names and hasQuestion() looks for its question in that empty Value.
    if (!list.isArray() || list.empty()) return {};
    return list.at(list.count() - 1);
}

bool SelectImageByListenArticleTemplateHelper::hasQuestion() const {
    return !lastListEntry().get("question").isNilOrNull();
}

// The frame, the content height and the button positions must agree on this answer, or buttons
// would fall outside the scrollable area.
bool SelectImageByListenArticleTemplateHelper::usesGrid() const {
    return DeviceTools::isPad() || PLECommonTools::isTeacherVersion();
}

std::shared_ptr<PelinorAudioPlayer>
SelectImageByListenArticleTemplateHelper::createAudioPlayerWithFrame(const gfx::Rect& frame) {
    return createAudioPlayerWithFrame_withType(frame, 0);
}

std::shared_ptr<PelinorAudioPlayer>
SelectImageByListenArticleTemplateHelper::createAudioPlayerWithFrame_withType(
    const gfx::Rect& frame, std::int32_t type) {
    // Returns the player already held, which is null if none was ever made.
    if (info_.get("audio").isNilOrNull()) return audioPlayer_;
    auto player = PelinorAudioPlayer::createWithFrame_audioInfo_audioKey_decorate_withType(
        frame, info_, "audio", true, type);
    // A failed creation leaves the earlier player in place instead of replacing it with null.
    if (player) {
        player->pause();
        audioPlayer_ = player;
    }
    return audioPlayer_;
}

gfx::Rect SelectImageByListenArticleTemplateHelper::getScrollViewFrameByAnswerCount(
    std::int64_t n) const {
    // One column: the view starts at y 60 and its height is cut so that the bottom edge lands
    // exactly on textMaxY_. The answer count plays no part here.
    if (!usesGrid()) return {32, 60, scrollWidth_, textMaxY_ - 60};
    // Rows are rounded up, three pictures to a row, and stop growing at maxCount_. With maxCount_
    // 6, 4 pictures give (4 - 1) / 3 + 1 = 2 rows, and 8 pictures give 6 / 3 = 2 rows, the rest
    // being reached by scrolling. With no pictures, -1 / 3 is 0, so one row's height remains.
    const std::int64_t rows = n <= maxCount_ ? (n - 1) / 3 + 1 : maxCount_ / 3;
    const double h = rows * imageSize_.height + (rows - 1) * linePlace_;
    return {scollFrame_.x(), scollFrame_.y(), scrollWidth_, h};
}

std::shared_ptr<ui::ScrollView> SelectImageByListenArticleTemplateHelper::
    createScrollViewWithFrame_imageSize_linePlace_buttonTaget_action_maxCount_textViewMaxY(
        const gfx::Rect& frame, gfx::Size imageSize, double linePlace, Action action,
        std::int64_t maxCount, double textViewMaxY) {
    // These fields come first because getScrollViewFrameByAnswerCount() and createAnswerButtons()
    // read them rather than taking parameters.
    scollFrame_ = frame;
    scrollWidth_ = frame.width();
    imageSize_ = imageSize;
    linePlace_ = linePlace;
    action_ = std::move(action);
    maxCount_ = maxCount;
    textMaxY_ = textViewMaxY;

    // Signed on purpose: with no pictures n - 1 must be -1, not a huge unsigned number.
    const auto n = static_cast<std::int64_t>(imageNameArray_.count());
    displayScrollView_ = ui::ScrollView::create(getScrollViewFrameByAnswerCount(n));
    displayScrollView_->setBackgroundColor(gfx::Color::white());
    double contentHeight;
    if (usesGrid()) {
        // Counts every row, unlike the frame, which stops at maxCount_. Seven pictures 100 high
        // with a line gap of 10 make 3 rows and 2 gaps, so 320.
        const std::int64_t rows = (n - 1) / 3 + 1;
        contentHeight = rows * imageSize.height + ((n - 1) / 3) * linePlace;
    } else {
        contentHeight = n * imageSize.height + (n - 1) * linePlace;
    }
    displayScrollView_->setContentSize({0, contentHeight});
    createAnswerButtons();
    createQuestionTextView();
    return displayScrollView_;
}

void SelectImageByListenArticleTemplateHelper::createAnswerButtons() {
    answerButtonArray_.clear();
    const double w = imageSize_.width, h = imageSize_.height, W = scrollWidth_;
    for (size_t i = 0; i < imageNameArray_.count(); ++i) {
        gfx::Point at;
        // For example, with W 320 and w 100 the gap is (320 - 300) / 2 = 10, so the columns start
        // at 0, 110 and 220 and the last one ends at 320. Picture 4 falls in column 1, row 1.
        if (usesGrid()) {
            // Three columns touching both edges with equal gaps between them.
            at = {static_cast<double>(i % 3) * (w + (W - 3 * w) / 2),
                  static_cast<double>(i / 3) * (h + linePlace_)};
        } else {
            at = {(W - w) / 2, static_cast<double>(i) * (h + linePlace_)};
        }
        // The position comes from i, not from the number of buttons made, so a picture that is not
        // available leaves its place empty. For the same reason an index into answerButtonArray_
        // need not match the one into imageNameArray_.
        auto button = createSingleAnswerButtonWithPoint_index(at, i);
        if (button && displayScrollView_) displayScrollView_->addSubview(button);
    }
}

std::shared_ptr<AnswerItemButton>
SelectImageByListenArticleTemplateHelper::createSingleAnswerButtonWithPoint_index(gfx::Point point,
                                                                                  size_t index) {
    if (index >= imageNameArray_.count()) return nullptr;
    const base::Value entry = imageNameArray_.at(index);
    const std::string name = entry.isString() ? entry.string() : std::string();
    if (!PLEUICreator::cachedImageResourceNamed(name)) return nullptr;
    auto button = PLEUICreator::
        createAnswerButtonWithNormalImage_highlightedImage_target_action_pathType_specifiedHeight_circumscribedSize(
            name, "", action_, 1, 0, imageSize_);
    if (!button) return nullptr;
    // The name goes along as the button's answer, which lets the shared action tell which picture
    // was chosen.
    button->setAnswer(name);
    button->setFrame({point.x, point.y, imageSize_.width, imageSize_.height});
    button->setShowFlag(AnswerItemButton::CornerBadge);
    button->setExclusiveTouch(true);
    answerButtonArray_.push_back(button);
    return button;
}

std::shared_ptr<ui::TextView> SelectImageByListenArticleTemplateHelper::createQuestionTextView() {
    if (!hasQuestion()) return nullptr;
    const bool pad = DeviceTools::isPad();
    const double H = pad ? 100 : 60;
    // Before the scroll view call both sources are unset and the width would be 0.
    const double width = displayScrollView_ ? displayScrollView_->frame().width() : scrollWidth_;
    if (!questionTextView_) questionTextView_ = ui::TextView::create({0, 0, width, H});
    questionTextView_->setFrame({0, 0, width, H});
    questionTextView_->setText(lastListEntry().get("question").stringValue());
    questionTextView_->setFont(gfx::Font("Arial Rounded MT Bold", pad ? 32 : 20));
    questionTextView_->setEditable(false);
    // Measured only after the text and font are set, since the fitted height depends on both. The
    // result is then capped at H: on a phone a fitted height of 42 stays 42, while 84 becomes 60.
    const gfx::Size fitted = questionTextView_->sizeThatFits({width, 0});
    questionTextView_->setFrame({0, 0, width, std::min(fitted.height, H)});
    return questionTextView_;
}

std::shared_ptr<ui::TextView> SelectImageByListenArticleTemplateHelper::createArticleTextView() {
    if (articleTextView_) return articleTextView_;
    const bool pad = DeviceTools::isPad();
    // The width is taken once; later calls return the same view and do not follow a changed scroll
    // view. The height starts at 0 and, unlike the question's, is not measured here.
    const double width = displayScrollView_ ? displayScrollView_->frame().width() : scrollWidth_;
    articleTextView_ = ui::TextView::create({0, 0, width, 0});
    articleTextView_->setFont(gfx::Font("Helvetica-Light", pad ? 30 : 20));
    articleTextView_->setTextColor(gfx::Color::darkGray());
    articleTextView_->setText(PLECommonTools::getValueFromDictionary_byPriorityKeyList(
        info_, {"new_text", "text", "new_tree", "tree", "new_example_text", "example_text"}));
    articleTextView_->setEditable(false);
    articleTextView_->setAlpha(0);
    return articleTextView_;
}
