#pragma once
// DeletedPagesView: the grid of the pages the teacher removed from the current lesson for the
// current class, three to a row, each shown by the snapshot taken when it was removed. The
// teacher brightens the pages to bring back and presses the restore button; each restored page is
// taken out of the removed pages of the class and its snapshot is deleted.
//
// A removed page stays listed, and restorable, even without a picture: when its id cannot name
// a snapshot file, or its picture is missing and no placeholder can be written.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "src/Common/widgets/Cellarium.h"
#include "ui/View.h"

namespace ui {
class Button;
}
class CoursePage;
class PageGridCell;

class DeletedPagesViewDelegate {
  public:
    virtual ~DeletedPagesViewDelegate() = default;
    // After each restored page.
    virtual void didPageRestored() {}
};

class DeletedPagesView : public ui::View, public CellariumDelegate {
  public:
    static constexpr std::int64_t kColumns = 3;

    explicit DeletedPagesView(const gfx::Rect& frame) : ui::View(frame) {}
    ~DeletedPagesView() override;
    static std::shared_ptr<DeletedPagesView> initWithFrame(const gfx::Rect& frame) {
        return make<DeletedPagesView>(frame);
    }
    std::string className() const override { return "DeletedPagesView"; }

    const std::vector<std::shared_ptr<CoursePage>>& deletedPageArray() const {
        return deletedPageArray_;
    }
    const std::vector<std::string>& restorePageArray() const { return restorePageArray_; }
    std::shared_ptr<DeletedPagesViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DeletedPagesViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<Cellarium>& gridView() const { return gridView_; }
    const std::shared_ptr<ui::Button>& restoreButton() const { return restoreButton_; }

    // The restore button.
    void restorePages();

    // ---- Grid delegate ----
    std::int64_t numberOfColumnsOfGridView(Cellarium& gridView) override;
    std::int64_t numberOfCellsOfGridView(Cellarium& gridView) override;
    double gridView_widthForColumnAt(Cellarium& gridView, int column) override;
    double gridView_heightForRowAt(Cellarium& gridView, int row) override;
    std::shared_ptr<CellariumCell> gridView_cellForRowAt_AndColumnAt(Cellarium& gridView, int row,
                                                                     int column) override;
    void gridView_didSelectCell(Cellarium& gridView, CellariumCell& cell) override;

  protected:
    void setUp() override;

  private:
    void loadRemovedPages();

    std::vector<std::shared_ptr<CoursePage>> deletedPageArray_;
    std::vector<std::string> restorePageArray_;
    std::weak_ptr<DeletedPagesViewDelegate> delegate_;
    std::shared_ptr<Cellarium> gridView_;
    std::shared_ptr<ui::Button> restoreButton_;
    // The cells by page index, kept so a row laid out again shows the same cells.
    std::unordered_map<std::size_t, std::shared_ptr<PageGridCell>> cells_;
};
