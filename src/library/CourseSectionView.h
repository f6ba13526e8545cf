#pragma once
// CourseSectionView: one entry of a section row on a student course cover: a picture button with
// its title below it (both open the section), a red flag once the section is finished, and, for
// the self-study section ("自主学习"), a picture centred on the button that bobs up and down once
// the cover has come into view ("MsgShowCourseSectionAnimation"). Main thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class CourseSectionView : public ui::View {
  public:
    static constexpr const char* kSelfStudyTitle = "自主学习";
    static constexpr const char* kMsgShowCourseSectionAnimation = "MsgShowCourseSectionAnimation";
    using SectionCallback = std::function<void(const std::string& title, std::size_t index)>;

    // The picture from the app's bundle.
    static std::shared_ptr<CourseSectionView> initWithImageName_title(const std::string& imageName,
                                                                      const std::string& title);
    // The picture from the updatable resources when `isUpdatableImage`, else from the bundle.
    static std::shared_ptr<CourseSectionView> initWithImageName_title_isUpdatableImage(
        const std::string& imageName, const std::string& title, bool isUpdatableImage);
    CourseSectionView(std::string imageName, std::string title, bool isUpdatableImage);
    std::string className() const override { return "CourseSectionView"; }

    void setTitle(const std::string& title);
    const std::string& title() const { return title_; }
    void setIndex(std::size_t index) { index_ = index; }
    std::size_t index() const { return index_; }
    void setDidSelectedSection(SectionCallback callback) {
        didSelectedSection_ = std::move(callback);
    }

    // Adds the red flag at the button's top right (once).
    void setFinished();
    // Starts the self-study picture's bobbing, when there is that picture.
    void showAnimation();
    // Calls didSelectedSection with the title and the index, when set.
    void showSectionContent();

    const std::shared_ptr<ui::Button>& imageButton() const { return imageButton_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& animationImageView() const { return animationImageView_; }
    const std::shared_ptr<ui::ImageView>& flagImageView() const { return flagImageView_; }
    bool isAnimating() const { return animating_; }

  protected:
    void setUp() override;

  private:
    void placeTitleLabel();

    std::string imageName_;
    std::string title_;
    bool isUpdatableImage_ = false;
    std::size_t index_ = 0;
    SectionCallback didSelectedSection_;
    std::shared_ptr<ui::Button> imageButton_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> animationImageView_;
    std::shared_ptr<ui::ImageView> flagImageView_;
    bool animating_ = false;
    base::ObserverToken animationObserver_;
};
