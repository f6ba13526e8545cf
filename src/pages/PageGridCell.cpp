#include "src/pages/PageGridCell.h"

#include <algorithm>

#include "base/FileManager.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/storage/CoursePage.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// The white card behind a snapshot: the bundle's picture, stretched over the cell, else drawn
// here (a damaged bundle).
gfx::ImagePtr whiteItemBackground(gfx::Size size) {
    if (size.width <= 0 || size.height <= 0) return nullptr;
    if (auto card = gfx::Image::imageNamed("whiteitembk.png")) return card;
    gfx::Canvas canvas(size, false, 2);
    const gfx::Rect card{3, 3, size.width - 6, size.height - 6};
    canvas.setShadow(gfx::Size{0, 1}, 4, gfx::Color::black().withAlpha(0.35));
    canvas.setFillColor(gfx::Color::white());
    canvas.beginPath();
    canvas.addRoundedRect(card, 6);
    canvas.fillPath();
    canvas.clearShadow();
    canvas.setStrokeColor(gfx::Color::fromWhite(0.82));
    canvas.setLineWidth(1);
    canvas.beginPath();
    canvas.addRoundedRect(card, 6);
    canvas.strokePath();
    return canvas.makeImage();
}

}  // namespace

void PageGridCell::setUp() {
    CellariumCell::setUp();
    setIsToggle(true);
    if (!backgroundImage_) {
        backgroundImage_ = whiteItemBackground(bounds().size);
        setBackgroundImage();
    }
    const std::string path =
        coursePage_
            ? TeacherGlobal::sharedInstance().getDeletedImagePathByPageId(coursePage_->pageId)
            : std::string();
    // A placeholder file is empty and gives no picture, as does a page whose id names no file.
    if (!path.empty()) {
        if (auto picture = gfx::Image::fromFile(path, 1)) {
            snapshotView_ = ui::ImageView::create(picture);
            // A picture taken on a larger screen is shrunk to fit the card, never stretched.
            const gfx::Size size = picture->size();
            if (size.width > 0 && size.height > 0) {
                const double fit = std::min({1.0, (bounds().width() - 12) / size.width,
                                             (bounds().height() - 26) / size.height});
                if (fit > 0)
                    snapshotView_->setBounds(gfx::Rect{0, 0, size.width * fit, size.height * fit});
            }
            snapshotView_->setContentMode(ui::ContentMode::ScaleAspectFit);
            snapshotView_->setCenter(gfx::Point{bounds().midX(), bounds().midY() - 7});
            addSubview(snapshotView_);
        }
    }
    // Starts as a page left alone.
    cellPressed(*tap());
}

void PageGridCell::checkSelectionStatus(const std::vector<std::string>& restorePageArray) {
    const bool chosen = coursePage_ && std::find(restorePageArray.begin(), restorePageArray.end(),
                                                 coursePage_->pageId) != restorePageArray.end();
    setIsSelected(!chosen);
    if (chosen)
        hideVeil();
    else
        showVeil();
}
