#pragma once
// PageGridCell: one removed page in the deleted-pages grid: a white card with the page's snapshot.
// The grid runs in toggle mode with its look turned round: a selected cell is dimmed and stands
// for a page left alone, a bright (unselected) cell for a page chosen for restore. A new cell
// therefore starts selected and dimmed.

#include <memory>
#include <string>
#include <vector>

#include "src/Common/widgets/CellariumCell.h"

class CoursePage;

class PageGridCell : public CellariumCell {
  public:
    PageGridCell(const gfx::Rect& frame, std::shared_ptr<CoursePage> coursePage)
        : CellariumCell(frame), coursePage_(std::move(coursePage)) {}
    static std::shared_ptr<PageGridCell> initWithFrame_withPageInfo(
        const gfx::Rect& frame, std::shared_ptr<CoursePage> coursePage) {
        return make<PageGridCell>(frame, std::move(coursePage));
    }
    std::string className() const override { return "PageGridCell"; }

    const std::shared_ptr<CoursePage>& coursePage() const { return coursePage_; }
    // The snapshot shown; null when the page has no picture.
    const std::shared_ptr<ui::ImageView>& snapshotView() const { return snapshotView_; }

    // Bright when the restore list holds the cell's page, dimmed otherwise.
    void checkSelectionStatus(const std::vector<std::string>& restorePageArray);

  protected:
    void setUp() override;

  private:
    std::shared_ptr<CoursePage> coursePage_;
    std::shared_ptr<ui::ImageView> snapshotView_;
};
