#pragma once
// FramedSnapshotImageView: a picture shown as a framed photograph. The picture fills the view
// inside a white mat with a thin grey edge, and the whole print casts a soft shadow below it,
// so whatever stands on it (a paused video on a notebook page) looks like a snapshot pinned to
// the page. Main thread; make it with FramedSnapshotImageView::create().

#include <memory>

#include "ui/View.h"

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
}

class FramedSnapshotImageView : public ui::View {
  public:
    // The white border around the picture.
    static constexpr double kMatWidth = 6;

    static std::shared_ptr<FramedSnapshotImageView> create(
        const gfx::Rect& frame, std::shared_ptr<const gfx::Image> image = nullptr);
    FramedSnapshotImageView(const gfx::Rect& frame, std::shared_ptr<const gfx::Image> image)
        : ui::View(frame), initialImage_(std::move(image)) {}
    std::string className() const override { return "FramedSnapshotImageView"; }

    std::shared_ptr<const gfx::Image> image() const;
    void setImage(std::shared_ptr<const gfx::Image> image);
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

    void layoutSubviews() override;

  protected:
    void setUp() override;

  private:
    std::shared_ptr<const gfx::Image> initialImage_;
    std::shared_ptr<ui::ImageView> imageView_;
};
