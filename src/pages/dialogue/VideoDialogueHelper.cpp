/*
 * Turns a page's "list" into line models with precomputed row heights, then acts as data source
 * and delegate of the script table. getDialogueDatas fills the full line list and the height list
 * together, index for index. The table's rows come from a separate list, dataArray_, which the
 * page sets through setDataArray. Heights are looked up by row number alone, so the shown lines
 * must keep the order of the full list and start at its first line, or rows get another line's
 * height.
 */
#include "VideoDialogueHelper.h"

#include <algorithm>

#include "DialogueActorInfo.h"
#include "VideoDialogueCell.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace {
namespace video_dialogue_helper {

// Filtering before stringValue is what turns a null field into empty text, so later code such as
// rowHeightOf needs only an empty() test.
std::string text(const base::Value& line, const char* key) {
    return StringTools::filterString(line.get(key)).stringValue();
}

// The line's text size before the edition and the phone class have their say.
double firstTextFontSize() {
    if (DeviceTools::isPad()) return 30;
    if (DeviceTools::is5p5InchPhone()) return 24;
    if (DeviceTools::is4p7InchPhone()) return 23.46;
    return 20;
}

}  // namespace video_dialogue_helper
}  // namespace

std::shared_ptr<VideoDialogueHelper> VideoDialogueHelper::initWithInfo_scriptMaxWidth(
    const base::Value& info, double scriptMaxWidth) {
    auto helper = std::make_shared<VideoDialogueHelper>(info, scriptMaxWidth);
    // The constructor only stores its arguments; without this call the line and height lists would
    // stay empty.
    helper->getDialogueDatas();
    return helper;
}

VideoDialogueHelper::VideoDialogueHelper(base::Value info, double scriptMaxWidth)
    : info_(std::move(info)), scriptMaxWidth_(scriptMaxWidth) {}

void VideoDialogueHelper::getDialogueDatas() {
    using namespace video_dialogue_helper;
    // Both lists are emptied so that a second call rebuilds them instead of appending. dataArray_
    // is left as the page set it.
    scriptOridataArray_.clear();
    dataHeightArray_.clear();
    const base::Value list = info_.get("list");
    const base::Value actors = info_.get("actors");
    // A "list" that is not an array counts as zero lines and leaves both lists empty.
    const std::size_t n = list.isArray() ? list.count() : 0;
    const auto sizes = VideoDialogueCell::scriptSizes();
    const bool teacher = !PLECommonTools::isStudentVersion();
    const gfx::Font notesFont(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                              sizes.notesFontSize);
    for (std::size_t i = 0; i < n; ++i) {
        const base::Value entry = list.at(i);
        auto line = DialogueActorInfo::create();
        line->actorName = text(entry, "actor");
        line->script = text(entry, "script");
        line->audioId = text(entry, "audio");
        line->translation = text(entry, "translation");
        line->notes = text(entry, "note_text");
        line->notesFont = notesFont;
        // Only a starting value: the teacher edition and then the phone class may replace it
        // below, and the last one wins. On a teacher's 5.5-inch phone the size goes from 24 to 30
        // to 21.3.
        line->font = gfx::Font::systemFont(firstTextFontSize(), gfx::FontWeight::Light);
        line->showType = 0;
        line->textColor = gfx::Color::black();

        line->avatar = (i == 1 && n <= 2) ? kSecondAvatar : kFirstAvatar;
        if (actors.isDictionary() && actors.has(line->actorName)) {
            const base::Value named = actors.get(line->actorName);
            // A null or empty entry under "actors" keeps the default avatar chosen above.
            if (!named.isNilOrNull() && !named.stringValue().empty())
                line->avatar = named.stringValue();
        }

        if (teacher) {
            line->font = gfx::Font::systemFont(30, gfx::FontWeight::Light);
            line->textColor = gfx::Color::white();
        }
        // Phones take the size of their class whatever the edition (the table of sizes).
        if (DeviceTools::isPhone())
            line->font = gfx::Font::systemFont(sizes.textFontSize, gfx::FontWeight::Light);

        // A facing pair: the first speaker answers from the right.
        if (i == 0 && n <= 2) line->showType = 1;

        scriptOridataArray_.push_back(line);
        // The height is taken last because it depends on the line's final font, and is pushed
        // together with the line so that both lists share an index.
        dataHeightArray_.push_back(rowHeightOf(*line));
    }
}

// Repeats the width sum of VideoDialogueCell::setUp for a row with an avatar, so text wraps alike
// when the table is scriptMaxWidth_ wide. On a 4.7-inch student phone with width 375 that is 375 -
// (30.498 + 10 + 5) - 10 = 319.502.
double VideoDialogueHelper::rowHeightOf(const DialogueActorInfo& line) const {
    const auto sizes = VideoDialogueCell::scriptSizes();
    const double g = sizes.sideMargin;
    const double textWidth =
        std::max(0.0, scriptMaxWidth_ - (sizes.avatarSize + g + sizes.avatarGap) - g);

    auto measure = ui::TextView::create(gfx::Rect{0, 0, textWidth, 10});
    measure->setFont(line.font);
    measure->setText(line.script);
    measure->setTextContainerInset({0, 0, 0, 0});
    const double textHeight = measure->sizeThatFits({textWidth, 0}).height;

    // The teacher's row reserves no measured space for the translation, only the fixed extra
    // height: on a pad, text 36 high gives a row of 66.
    if (!PLECommonTools::isStudentVersion()) return sizes.extraRowHeight + textHeight;

    gfx::TextAttributes attributes;
    attributes.font = line.notesFont;
    // An empty translation adds exactly 0, whatever height the layout would give an empty string.
    const double notesHeight = line.translation.empty()
                                   ? 0
                                   : gfx::boundingRect(line.translation, {textWidth, 10000},
                                                       gfx::StringDrawingUsesLineFragmentOrigin |
                                                           gfx::StringDrawingUsesFontLeading,
                                                       attributes)
                                         .height();
    // The padding also covers the 2 points the cell leaves between text and translation. Text 30
    // and translation 18 give 62; the label then ends at 50, which leaves 12 below it.
    return textHeight + notesHeight + kStudentRowPadding;
}

std::shared_ptr<ui::TableView> VideoDialogueHelper::createDialogueContentViewWithFrame(
    const gfx::Rect& frame) {
    scriptTableView_ = ui::TableView::create(frame);
    scriptTableView_->setBackgroundColor(gfx::Color::clear());
    // shared_from_this needs the helper to be owned by a shared_ptr already, as
    // initWithInfo_scriptMaxWidth arranges; on a plain object it would throw.
    scriptTableView_->setDataSource(shared_from_this());
    scriptTableView_->setDelegate(shared_from_this());
    scriptTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    scriptTableView_->setAlpha(0);
    return scriptTableView_;
}

std::size_t VideoDialogueHelper::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return dataArray_.size();
}

std::shared_ptr<ui::TableViewCell> VideoDialogueHelper::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const std::size_t row = indexPath.row;
    // A row past the end of the shown lines gets a blank model instead of an out-of-range read.
    auto line = row < dataArray_.size() ? dataArray_[row] : DialogueActorInfo::create();
    auto cell = VideoDialogueCell::initWithInfo_showAvatar_viewWidth(line, showAvatar_,
                                                                     tableView.bounds().width());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::clear());
    // Each request builds a new cell whose translation is hidden, so the shown state is applied
    // again here, without animation. The index is exclusive: 3 reveals rows 0, 1 and 2. Comparing
    // as signed numbers makes a negative index reveal none.
    if (hasShownNotes_ && std::int64_t(row) < currentShownNotesIndex_)
        cell->notesLabel()->setAlpha(1);
    return cell;
}

std::optional<double> VideoDialogueHelper::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // The bound checked is that of the height list, not of dataArray_, since the page can set the
    // two separately.
    if (indexPath.row < dataHeightArray_.size()) return dataHeightArray_[indexPath.row];
    return kDefaultRowHeight;
}

void VideoDialogueHelper::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath& indexPath) {
    // The callback is optional: calling an empty std::function would throw, so a tap without one
    // is ignored.
    if (didSelectIndex_) didSelectIndex_(std::int64_t(indexPath.row));
}
