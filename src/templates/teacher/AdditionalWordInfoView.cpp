/*
 * Builds a horizontally paged strip of cards from an array of notes. setUp makes the pager first,
 * then walks the notes in order, moving pageOffsetX_ to each page before it adds the body and then
 * the title. The body and title methods read that member instead of taking a position, so a call
 * places its views on whichever page was set last. Bodies that are text share makeBodyText, which
 * fixes their left and top edges.
 */
#include "src/templates/teacher/AdditionalWordInfoView.h"

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<AdditionalWordInfoView> AdditionalWordInfoView::create(const gfx::Rect& frame,
                                                                       const base::Value& info) {
    return ui::View::make<AdditionalWordInfoView>(frame, info);
}

void AdditionalWordInfoView::setUp() {
    ui::View::setUp();
    const double u = DeviceTools::getUIScale();
    spanX_ = static_cast<float>(20 * u);
    const double w = frame().width(), h = frame().height();
    // Anything but an array becomes an empty one, so the pager is still made and the loop below
    // adds no cards.
    const base::Value notes = info_.isArray() ? info_ : base::Value::array();
    scrollViewWithPage_ =
        PLEUIScrollViewWithPageControl::create({0, 0, w - 80 * u, h - 20 * u}, notes);
    // The lift of 10 is not scaled: with u at 1 the pager, 20 shorter than this view, touches the
    // top edge and leaves 20 below.
    scrollViewWithPage_->setCenter({w / 2, h / 2 - 10});
    addSubview(scrollViewWithPage_);

    const double pageWidth = scrollViewWithPage_->scrollView()->frame().width();
    for (std::size_t i = 0; i < notes.count(); ++i) {
        // Must be set before the add calls of this round. With pages 600 wide, the note at index 2
        // starts at x 1200.
        pageOffsetX_ = static_cast<float>(static_cast<double>(i) * pageWidth);
        const base::Value note = notes.at(i);
        // Stays empty for a note that is neither a string nor a dictionary; such a page gets the
        // title mark beside an empty label.
        std::string title;
        if (note.isString()) {
            addText(note.string());
            title = kRemarkTitle;
        } else if (note.isDictionary()) {
            switch (note.get("poptype").intValue()) {
                case 1:
                    addText(note.get("text").stringValue());
                    break;
                case 2:
                    addTestPoint(note);
                    break;
                case 3:
                    addImage(note);
                    break;
                default:
                    break;  // a kind this version does not know: its title only
            }
            title = note.get("title").stringValue();
        }
        // Added after the body, so the mark and title lie above a picture that fills the page.
        addTitle(title);
    }
}

void AdditionalWordInfoView::addTitle(const std::string& title) {
    const double u = DeviceTools::getUIScale();
    auto scroll = scrollViewWithPage_->scrollView();
    auto mark = PLEUICreator::createImageViewFromImagename("title.png");
    if (!mark || !mark->image()) {
        // The title mark drawn plainly when the bundle lacks its picture.
        mark = ui::ImageView::create({0, 0, 8 * u, 30 * u});
        mark->setBackgroundColor(gfx::Color::fromRGB255(240, 184, 0));
    }
    const gfx::Size m = mark->frame().size;
    mark->setCenter({pageOffsetX_ + spanX_ + m.width / 2, 20 * u + m.height / 2});
    scroll->addSubview(mark);

    auto label = PLEUICreator::createLabel_color_font(title, gfx::Color::fromRGB255(52, 52, 52),
                                                      gfx::Font::systemFont(18));
    label->setTextAlignment(gfx::TextAlignment::Left);
    const gfx::Size l = label->frame().size;
    // Positions are set by centre, hence the half widths: the label's left edge lands 10 scaled
    // units right of the mark, on the same middle line.
    label->setCenter({mark->center().x + m.width / 2 + 10 * u + l.width / 2, mark->center().y});
    scroll->addSubview(label);
}

std::shared_ptr<ui::TextView> AdditionalWordInfoView::makeBodyText(const std::string& text,
                                                                   gfx::Size size,
                                                                   double fontSize) {
    const double u = DeviceTools::getUIScale();
    auto view = ui::TextView::create({0, 0, size.width, size.height});
    view->setEditable(false);
    view->setTextColor(gfx::Color::black());
    view->setFont(gfx::Font::systemFont(fontSize));
    view->setTextAlignment(gfx::TextAlignment::Left);
    view->setBackgroundColor(gfx::Color::clear());
    view->setText(text);
    // The delegate is this view, whose textViewShouldBeginEditing refuses editing. It is passed
    // weakly, so the text view does not keep its own container alive.
    view->setDelegate(std::weak_ptr<ui::TextViewDelegate>(sharedAs<AdditionalWordInfoView>()));
    // The top edge is at 60 scaled units. The plainly drawn title mark runs from 20 to 50, which
    // leaves 10 between it and the body.
    view->setCenter({pageOffsetX_ + spanX_ + size.width / 2, 60 * u + size.height / 2});
    scrollViewWithPage_->scrollView()->addSubview(view);
    return view;
}

void AdditionalWordInfoView::addText(const std::string& text) {
    const double u = DeviceTools::getUIScale();
    const gfx::Size pager = scrollViewWithPage_->frame().size;
    // Starting at 20 across and 60 down, these cuts leave 20 scaled units free on the right and at
    // the bottom of the pager's size.
    makeBodyText(text, {pager.width - 40 * u, pager.height - 80 * u},
                 DeviceTools::isPad() ? 40 : 16);
}

void AdditionalWordInfoView::addTestPoint(const base::Value& note) {
    const double u = DeviceTools::getUIScale();
    const gfx::Size scroll = scrollViewWithPage_->scrollView()->frame().size;
    // Sized from the inner scroll view and with a font that follows the UI scale, whereas addText
    // measures the pager and picks one of two fixed font sizes.
    makeBodyText(note.get("text").stringValue(), {scroll.width - 60 * u, scroll.height - 40 * u},
                 40 * u);
}

void AdditionalWordInfoView::addImage(const base::Value& note) {
    auto scroll = scrollViewWithPage_->scrollView();
    const base::Value id = note.get("image");
    if (!id.isString()) return;
    auto picture = PLEUICreator::createImageViewFromCachedImagename_inscribedImageSize(
        id.string(), scroll->bounds().size);
    // A picture the cache cannot give leaves the page with its title only.
    if (!picture || !picture->image()) return;
    // Centred on the whole page, without the left span that the text bodies use.
    picture->setCenter({pageOffsetX_ + scroll->frame().width() / 2, scroll->frame().height() / 2});
    scroll->addSubview(picture);
}
