/*
 * Builds a tappable tile from a catalog model and refreshes parts of it later. The model's place
 * and size must be written before createTileOnContainer runs, because the labels and the picture
 * are fitted to the resulting bounds. After that, reloadCover and reloadLearnedCount each redo
 * their own part from the model's current values. A tap hands the model to the selection callback
 * and then records its id in StudentGlobal.
 */
#include "src/library/CatalogTileView.h"

#include <chrono>
#include <cstdlib>

#include "base/FileManager.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/library/CatalogChooseModel.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"
#include "ui/Label.h"

std::shared_ptr<CatalogTileView> CatalogTileView::initWithModel(
    std::shared_ptr<CatalogChooseModel> model) {
    auto tile = ui::View::make<CatalogTileView>(std::move(model));
    // The action belongs to the tile, so a strong pointer captured in it would form a cycle and
    // the tile would never be freed.
    std::weak_ptr<CatalogTileView> weak = tile;
    tile->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->didSelect();
        },
        ui::ControlEvent::TouchUpInside);
    return tile;
}

CatalogTileView::CatalogTileView(std::shared_ptr<CatalogChooseModel> model)
    : tileModel_(std::move(model)) {}

void CatalogTileView::createTileOnContainer(const std::shared_ptr<ui::View>& container) {
    const bool pad = DeviceTools::isPad();
    // Comes first because the veil, the summary's width, the count's position and the picture's
    // size are all taken from bounds().
    setFrame(gfx::Rect{tileModel_->leftTopCoord, tileModel_->tileSize});
    // This colour remains visible when no picture can be loaded.
    setBackgroundColor(randomColor());
    auto veil = ui::View::create(bounds());
    veil->setBackgroundColor(gfx::Color(0, 0, 0, 0.15));
    // The veil covers the whole tile and would otherwise take the touches meant for the control.
    veil->setUserInteractionEnabled(false);
    addSubview(veil);

    // The title is attributed text: its soft shadow has a blur the label's own shadow lacks.
    auto title = ui::Label::create();
    gfx::TextAttributes titleAttributes;
    titleAttributes.font = gfx::Font::fontWithName("MyriadPro-Regular", pad ? 36 : 20.496);
    titleAttributes.foregroundColor = gfx::Color::white();
    titleAttributes.shadow =
        gfx::Shadow{pad ? gfx::Size{1, 1} : gfx::Size{0, 0}, pad ? 2 : 0.1, gfx::Color::black()};
    title->setAttributedText(gfx::AttributedString(tileModel_->name, titleAttributes));
    title->sizeToFit();
    title->setFrame(gfx::Rect{pad ? 20.0 : 12.81, pad ? 31.0 : 17.934, title->frame().width(),
                              title->frame().height()});
    addSubview(title);
    container->addSubview(sharedAs<CatalogTileView>());

    auto summary = ui::Label::create();
    summary->setFont(gfx::Font::boldSystemFont(pad ? 12 : 8.54));
    summary->setTextColor(gfx::Color::white());
    summary->setNumberOfLines(0);
    summary->setText(tileModel_->summary);
    // The text starts at the title's left edge, so on a tablet the 25 points split into 20 on the
    // left and at least 5 on the right. The huge height given below lets the summary wrap to as
    // many lines as it needs.
    const double maxWidth = bounds().width() - 25;
    const gfx::Size fitted = summary->sizeThatFits(gfx::Size{maxWidth, 1e6});
    summary->setFrame(gfx::Rect{title->frame().minX(), title->frame().maxY() + 2,
                                std::min(fitted.width, maxWidth), fitted.height});
    addSubview(summary);

    reloadLearnedCount();
    layer()->setBorderWidth(pad ? 1 : 0.3);
    layer()->setBorderColor(gfx::Color(0.2, 0.2, 0.2));
    // The path has to be settled before setBackImage reads it.
    useDefaultPictureWhenNoCover();
    setBackImage();
}

// The generator is seeded once per process, on the first call. Each channel is a draw divided by
// 2147483647, so a draw of 1073741823 gives about 0.5. The draws are separate statements because
// C++ leaves the order of evaluating function arguments open.
gfx::Color CatalogTileView::randomColor() {
    static const bool seeded = [] {
        std::srand(
            static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
        return true;
    }();
    (void)seeded;
    auto channel = [] { return static_cast<double>(std::rand()) / 2147483647.0; };
    const double red = channel();
    const double green = channel();
    const double blue = channel();
    return gfx::Color(red, green, blue, 1);
}

// A catalog whose cover has not been downloaded shows the default picture kept in its cache
// folder, when there is one.
void CatalogTileView::useDefaultPictureWhenNoCover() {
    if (!tileModel_->bkImagePath.empty()) return;
    const auto id = tileModel_->numericId();
    if (!id || *id < 0) return;
    auto cache = TeacherCourseInfoCacheManager::sharedInstance();
    if (!cache) return;
    const std::string path = cache->getDefaultPicturePathWithCatalogId(*id);
    // The path goes into the shared model, so other holders of the model see it too, and the next
    // call stops at the first check.
    if (!path.empty() && base::FileManager::exists(path)) tileModel_->bkImagePath = path;
}

void CatalogTileView::reloadCover() {
    useDefaultPictureWhenNoCover();
    setBackImage();
}

// With an empty path, an unreadable file or a failed fit, the tile keeps its present look.
// showsBackImage_ therefore turns true only once a picture has been set.
void CatalogTileView::setBackImage() {
    if (tileModel_->bkImagePath.empty()) return;
    auto image = gfx::Image::fromFile(tileModel_->bkImagePath);
    if (!image) return;
    auto fitted = PLEUICreator::getCircumscribedImage_withSize(image, bounds().size);
    if (!fitted) return;
    setBackgroundImage_forState(fitted, ui::ControlState::Normal);
    showsBackImage_ = true;
}

void CatalogTileView::reloadLearnedCount() {
    // Zero is a real count and is shown as "0"; only a negative value means there is nothing to
    // show.
    if (tileModel_->learnedCourseCount < 0) return;
    const bool pad = DeviceTools::isPad();
    // The old number is removed before a new label is made, so repeated reloads do not stack
    // numbers. The caption below is made once and afterwards only moved.
    if (countLabel_) countLabel_->removeFromSuperview();
    countLabel_ = ui::Label::create();
    countLabel_->setFont(gfx::Font::fontWithName("HelveticaNeue", pad ? 64 : 42.7));
    countLabel_->setTextColor(gfx::Color::white());
    countLabel_->setShadowColor(gfx::Color(0, 0, 0, 0.7));
    countLabel_->setShadowOffset(gfx::Size{0, 0});
    countLabel_->setTextAlignment(gfx::TextAlignment::Right);
    countLabel_->setText(std::to_string(tileModel_->learnedCourseCount));
    countLabel_->sizeToFit();
    const gfx::Size size = countLabel_->frame().size;
    // Placed from the right and bottom edges, so more digits grow to the left. On a tablet tile
    // 300 wide, a number 80 wide starts at 300 - 15 - 80 = 205 and ends at 285, where the caption
    // ends too.
    countLabel_->setFrame(gfx::Rect{bounds().width() - (pad ? 15 : 11.942) - size.width,
                                    bounds().height() - (pad ? 20 : 17.06) - size.height,
                                    size.width, size.height});
    addSubview(countLabel_);
    if (!countTitleLabel_) {
        countTitleLabel_ = ui::Label::create();
        countTitleLabel_->setFont(gfx::Font::boldSystemFont(pad ? 12 : 9));
        countTitleLabel_->setTextColor(gfx::Color::white());
        countTitleLabel_->setShadowColor(gfx::Color(0, 0, 0, 0.7));
        countTitleLabel_->setShadowOffset(gfx::Size{0, 0});
        countTitleLabel_->setText("已学课程");
        countTitleLabel_->sizeToFit();
        addSubview(countTitleLabel_);
    }
    const gfx::Size titleSize = countTitleLabel_->frame().size;
    countTitleLabel_->setFrame(gfx::Rect{countLabel_->frame().maxX() - titleSize.width,
                                         countLabel_->frame().maxY() - 6, titleSize.width,
                                         titleSize.height});
}

void CatalogTileView::didSelect() {
    // The callback runs before the id is stored, so during it StudentGlobal still holds the
    // earlier catalog; the callback should take the chosen one from the model it is given.
    if (didSelectTheCatalog_) didSelectTheCatalog_(tileModel_);
    StudentGlobal::sharedInstance().setCurrentCatalogId(tileModel_->ID);
}
