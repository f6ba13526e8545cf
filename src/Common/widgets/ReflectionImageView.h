#pragma once
// ReflectionImageView: a picture with its mirror image below it (fading out) and a soft shadow,
// as covers stand on a shelf. The picture fills the view's bounds; the reflection hangs below
// them, `reflectionScale` of the picture's height tall, `reflectionGap` below it, at
// `reflectionAlpha`. Main thread; make it with ReflectionImageView::create().

#include <memory>

#include "ui/View.h"

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
}

class ReflectionImageView : public ui::View {
  public:
    static std::shared_ptr<ReflectionImageView> create(const gfx::Rect& frame = {}) {
        return make<ReflectionImageView>(frame);
    }
    explicit ReflectionImageView(const gfx::Rect& frame = {});
    std::string className() const override { return "ReflectionImageView"; }

    std::shared_ptr<const gfx::Image> image() const;
    void setImage(std::shared_ptr<const gfx::Image> image);

    double reflectionScale() const { return reflectionScale_; }
    void setReflectionScale(double scale);
    double reflectionAlpha() const { return reflectionAlpha_; }
    void setReflectionAlpha(double alpha);
    double reflectionGap() const { return reflectionGap_; }
    void setReflectionGap(double gap);
    // The shadow of the picture (offset, blur radius).
    void setShadow(gfx::Size offset, double blur);

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::ImageView>& reflectionView() const { return reflectionView_; }

    void layoutSubviews() override;

  protected:
    void setUp() override;

  private:
    void updateReflection();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ImageView> reflectionView_;
    std::shared_ptr<ui::View> reflectionClip_;
    double reflectionScale_ = 0.5;
    double reflectionAlpha_ = 0.5;
    double reflectionGap_ = 4;
};
