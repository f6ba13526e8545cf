/*
 * Lays one picture over a container and takes the container away again. showNewVersionGuideInView
 * stores the container, picks the picture, turns it where needed and adds the tap; the tap, or a
 * missing picture, leads to endNewVersionGuide, which lets go of the container and fades it out.
 * The stored container is the state that links the two, and it is null while no guide is up.
 */
#include "src/shell/NewVersionPromptManager.h"

#include <algorithm>
#include <numbers>

#include "gfx/AffineTransform.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/shell/StudentNewVersionPromptManager.h"
#include "src/shell/TeacherNewVersionPromptManager.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewController.h"

NewVersionPromptManager& NewVersionPromptManager::sharedInstance() {
    static NewVersionPromptManager instance;
    return instance;
}
// A separate object with its own container: a guide shown through one manager cannot be ended
// through another.
TeacherNewVersionPromptManager& TeacherNewVersionPromptManager::sharedInstance() {
    static TeacherNewVersionPromptManager instance;
    return instance;
}

std::string NewVersionPromptManager::guidePictureName() {
    // The edition matters on tablets only; phones are told apart by screen size, with the last
    // name for the sizes not tested.
    if (DeviceTools::isPad())
        return PLECommonTools::isTeacherVersion() ? "new_version_guide_6_7_0_teacher@2x.jpg"
                                                  : "new_version_guide_6_7_0@2x.jpg";
    if (DeviceTools::is3p5InchPhone()) return "new_version_guide_6_7_0_iPhone4@2x.jpg";
    if (DeviceTools::is5p5InchPhone()) return "new_version_guide_6_7_0_iPhone@3x.jpg";
    return "new_version_guide_6_7_0_iPhone@2x.jpg";
}

void NewVersionPromptManager::showNewVersionGuideInView(
    const std::shared_ptr<ui::View>& container) {
    // Stored before the null check, so a null container also drops the one held from an earlier
    // call.
    contentView_ = container;
    if (!container) return;
    // Systems before 8 report a landscape window in portrait measures: the teacher's tablet
    // picture is laid out on the long side and turned with the status bar.
    const bool rotate = DeviceTools::isPad() && PLECommonTools::isTeacherVersion() &&
                        !PLECommonTools::isAfterIOS8();
    gfx::Rect frame = container->bounds();
    if (rotate) {
        // A container of 768 by 1024 gives a picture frame of 1024 by 768, which the quarter turn
        // below fits to the window.
        const double longer = std::max(frame.width(), frame.height());
        const double shorter = std::min(frame.width(), frame.height());
        frame = {0, 0, longer, shorter};
    }
    auto image = gfx::Image::imageNamed(guidePictureName());
    if (!image) {
        // Without a picture there would be nothing to tap, so the container has to be taken away
        // from here.
        endNewVersionGuide();
        return;
    }
    auto imageView = ui::ImageView::create(image);
    imageView->setFrame(frame);
    imageView->setUserInteractionEnabled(true);
    if (rotate) {
        const auto orientation = ui::Application::sharedApplication().statusBarOrientation();
        // Other orientations leave the picture unturned.
        if (orientation == ui::InterfaceOrientation::LandscapeRight)
            imageView->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi / 2));
        else if (orientation == ui::InterfaceOrientation::LandscapeLeft)
            imageView->setTransform(gfx::AffineTransform::makeRotation(-std::numbers::pi / 2));
    }
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(imageView, container, 0);
    // The tap holds a bare pointer, so the manager must outlive the picture, as the function-local
    // statics above do.
    auto tap = std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { endNewVersionGuide(); });
    imageView->addGestureRecognizer(tap);
}

void NewVersionPromptManager::endNewVersionGuide() {
    auto container = contentView_;
    // Released before the fade starts, so a second tap during that second finds no container and
    // does not start another fade.
    contentView_.reset();
    if (!container) return;
    ui::View::animate(
        1.0, [container] { container->setAlpha(0); },
        // Weak: the fade is stored on the container's own layer; a strong capture
        // kept the container alive for good when the fade never ended.
        [weak = std::weak_ptr<ui::View>(container)](bool) {
            if (auto c = weak.lock()) c->removeFromSuperview();
        });
}

void NewVersionPromptManager::showNewVersionPromptInTargetController(
    const std::shared_ptr<ui::ViewController>& controller) {
    // Held weakly: remembering the screen does not keep it alive, and targetController() gives
    // null once it is gone.
    targetController_ = controller;
}
