#pragma once
// BookPlacer: builds a bookshelf's layers from the shelf's layout parameters, which it reads on
// every use. Two layouts: one titled, horizontally scrolling strip (PLShelfScrollView) per shelf
// catalog, or, for a shelf of a single catalog, untitled layers of a fixed number of books
// centred in the shelf. The shelf's scroll view always scrolls far enough for pull to refresh.

#include <memory>

class BookCatalogInfo;
class BookShelfView;
namespace ui {
class View;
}

class BookPlacer {
  public:
    // The teacher edition shows the first five covers of a strip at once, the student edition
    // four (three on phones); later ones come a moment after their views.
    static constexpr int kTeacherDelayThreshold = 5;
    static constexpr int kStudentDelayThreshold = 4;
    static constexpr int kStudentPhoneDelayThreshold = 3;

    explicit BookPlacer(std::weak_ptr<BookShelfView> shelf) : bookShelfView_(std::move(shelf)) {}

    std::shared_ptr<BookShelfView> bookShelfView() const { return bookShelfView_.lock(); }

    void placeBookLayerByCatalog();
    void addOneLayerByBookCatalogInfo_isDelayShow(const BookCatalogInfo& info, bool isDelayShow);
    void placeBookLayerForFixColumn();
    void placeOneBookLayerForFixColumn();
    void adjustScrollContainerSize(const ui::View& layer);

    // The index from which a strip's covers are shown late, for the running edition and device.
    static int delayThreshold();

  private:
    // Frame of the layer that would be the n-th (from 1).
    void placeLayer(ui::View& layer, std::size_t layerCount);

    std::weak_ptr<BookShelfView> bookShelfView_;
};
