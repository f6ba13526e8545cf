#include "src/shell/NewVersionPromptManager.h"

#include "gfx/Image.h"
#include "src/Common/DeviceTools.h"
#include "src/Common/PLECommonTools.h"
#include "src/Common/PositionTools.h"
#include "src/shell/StudentNewVersionPromptManager.h"
#include "src/shell/TeacherNewVersionPromptManager.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"

NewVersionPromptManager& NewVersionPromptManager::sharedInstance() {
    static NewVersionPromptManager instance;
    return instance;
}
TeacherNewVersionPromptManager& TeacherNewVersionPromptManager::sharedInstance() {
    static TeacherNewVersionPromptManager instance;
    return instance;
}
StudentNewVersionPromptManager& StudentNewVersionPromptManager::sharedInstance() {
    static StudentNewVersionPromptManager instance;
    return instance;
}

std::string NewVersionPromptManager::guidePictureName() const {
    const std::string edition = PLECommonTools::isTeacherVersion() ? "teacher" : "student";
    return "new_version_guide_" + edition + (DeviceTools::isPad() ? "" : "_iPhone");
}

void NewVersionPromptManager::showNewVersionGuideInView(
    const std::shared_ptr<ui::View>& container) {
    container_ = container;
    auto image = gfx::Image::imageNamed(guidePictureName());
    if (!image || !container) {
        endNewVersionGuide();
        return;
    }
    auto imageView = ui::ImageView::create(image);
    imageView->setFrame(container->bounds());
    imageView->setUserInteractionEnabled(true);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(imageView, container, 0);
    auto tap = std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { endNewVersionGuide(); });
    imageView->addGestureRecognizer(tap);
}

void NewVersionPromptManager::endNewVersionGuide() {
    auto container = container_;
    container_.reset();
    if (!container) return;
    ui::View::animate(
        1.0, [container] { container->setAlpha(0); },
        // Weak: the fade is stored on the container's own layer; a strong capture
        // kept the container alive for good when the fade never ended.
        [weak = std::weak_ptr<ui::View>(container)](bool) {
            if (auto c = weak.lock()) c->removeFromSuperview();
        });
}
