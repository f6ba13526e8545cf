/*
 * Builds the footnote panel in one pass: the sheet, the title and the text view, then the list,
 * then the final places. Title and text lie inside background_, so their frames count from the
 * sheet's corner. The list comes from annotationListOfTool, which tries the tool's article text
 * first and the page's dictionary second. An empty result, whatever its cause, becomes the red
 * notice.
 */
#include "src/templates/teacher/PLETeacherArticleAnnotationTextView.h"

#include <algorithm>

#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace {

// The order is the priority in which the page's texts are tried, with the "new_" form of each
// ahead of its plain form. The list is built at the first call and then reused.
const std::vector<std::string>& panelPageTextKeys() {
    static const std::vector<std::string> keys = {
        "new_text", "text", "new_tree", "tree", "new_example_text", "example_text"};
    return keys;
}

}  // namespace

std::shared_ptr<PLETeacherArticleAnnotationTextView> PLETeacherArticleAnnotationTextView::create() {
    // The frame is empty until showArticleAnnotationTextWithTool gives the panel its size.
    return ui::View::make<PLETeacherArticleAnnotationTextView>(gfx::Rect{});
}

std::string PLETeacherArticleAnnotationTextView::annotationListOfTool(
    const PLArticleTextViewAnnotation& tool) {
    auto notes =
        PLArticleTextViewAnnotation::getAnnotationInfoByOriginArticleText(tool.originArticleText());
    // The page's own text is a fallback: it is read when the article text yields no notes and the
    // tool has a dictionary to search.
    if (notes.empty() && tool.infoDict().isDictionary()) {
        notes = PLArticleTextViewAnnotation::getAnnotationInfoByOriginArticleText(
            PLECommonTools::getValueFromDictionary_byPriorityKeyList(tool.infoDict(),
                                                                     panelPageTextKeys()));
    }
    // The map is ordered by number, so 2 comes before 10.
    std::string list;
    for (const auto& [number, note] : notes) {
        // Each note ends with a blank line, the last one too. Notes 2 and 10 come out as "2. b", a
        // blank line, "10. c" and a blank line.
        list += std::to_string(number) + ". " + note + "\n\n";
    }
    return list;
}

void PLETeacherArticleAnnotationTextView::showArticleAnnotationTextWithTool(
    const std::shared_ptr<PLArticleTextViewAnnotation>& tool) {
    const double width = DeviceTools::scaledValue(880, 400),
                 height = DeviceTools::scaledValue(700, 300);
    setFrame({0, 0, width, height});

    background_ = PLEUICreator::createImageViewFromImagename("teacher_annotaion_bg");
    // A missing view and a view without an image are treated alike, so the panel has a sheet in
    // either case.
    if (!background_ || !background_->image()) {
        // The sheet drawn plainly when the bundle lacks its picture.
        background_ = ui::ImageView::create();
        background_->setBackgroundColor(gfx::Color::fromRGB255(255, 252, 242));
        background_->layerRef().setCornerRadius(DeviceTools::scaledValue(24));
        background_->layerRef().setBorderWidth(DeviceTools::scaledValue(4));
        background_->layerRef().setBorderColor(gfx::Color::fromRGB255(240, 184, 0));
    }
    // Set for the picture and the plain sheet alike, so the panel's size does not depend on the
    // picture's own size.
    background_->setFrame({0, 0, width, height});
    // Touches must pass through the sheet to the text view inside it, or a long list could not be
    // scrolled.
    background_->setUserInteractionEnabled(true);
    addSubview(background_);

    titleLabel_ = PLEUICreator::createLabel_color_font(
        kTitle, gfx::Color::black(),
        gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                  DeviceTools::scaledValue(28, 18)));
    background_->addSubview(titleLabel_);

    const double textWidth = width - DeviceTools::scaledValue(140, 70);
    const double textHeight = height - DeviceTools::scaledValue(230);
    // If the space kept for the title and margins exceeds the panel's height, the text view gets
    // height 0 instead of a negative one.
    textView_ = ui::TextView::create({0, 0, textWidth, std::max(0.0, textHeight)});
    textView_->setEditable(false);
    textView_->setBackgroundColor(gfx::Color::clear());
    textView_->setFont(gfx::Font::systemFont(DeviceTools::scaledValue(24, 16)));
    background_->addSubview(textView_);

    // A null tool gives the same empty string as a text without footnotes, so one branch shows the
    // notice for both.
    const std::string list = tool ? annotationListOfTool(*tool) : std::string();
    if (list.empty()) {
        textView_->setTextColor(gfx::Color::red());
        textView_->setText(kNoAnnotationNotice);
    } else {
        textView_->setTextColor(gfx::Color::black());
        textView_->setText(list);
    }

    // The title keeps the size it was created with; only its origin changes.
    const gfx::Size title = titleLabel_->frame().size;
    titleLabel_->setFrame({DeviceTools::scaledValue(60, 40), DeviceTools::scaledValue(100, 40),
                           title.width, title.height});
    // Centres the text across the sheet: a panel 880 wide with a text 740 wide puts its left edge
    // at 70.
    textView_->setFrame({(width - textWidth) / 2, DeviceTools::scaledValue(150, 75), textWidth,
                         textView_->frame().height()});
    background_->setCenter({width / 2, height / 2});
}

std::string PLETeacherArticleAnnotationTextView::listedText() const {
    // Before the panel has been filled there is no text view, and the result is an empty string.
    return textView_ ? textView_->text() : std::string();
}
