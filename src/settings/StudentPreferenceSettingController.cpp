#include "src/settings/StudentPreferenceSettingController.h"

#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/Button.h"
#include "ui/Label.h"

void StudentPreferenceSettingController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    auto title = PLEUICreator::createLabel_color_font("设置学习偏好", gfx::Color::black(),
                                                      gfx::Font::systemFont(24));
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(title, view(), 80);
    auto done = ui::Button::create(gfx::Rect(0, 0, 120, 44), ui::ButtonType::System);
    done->setTitle_forState("完成", ui::ControlState::Normal);
    std::weak_ptr<StudentPreferenceSettingController> weak =
        sharedAs<StudentPreferenceSettingController>();
    done->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->didPostCoursePreference();
        },
        ui::ControlEvent::TouchUpInside);
    PositionTools::placeView_belowTheView_span(done, title, 40);
}

void StudentPreferenceSettingController::didPostCoursePreference() {
    base::NotificationCenter::defaultCenter().post(kMsgDidPostCoursePreferenceSuccessed);
}
