#include "src/templates/teacher/TeacherBaseTemplateView.h"

#include "base/NotificationCenter.h"
#include "src/Common/TeacherGlobal.h"
#include "ui/SwipeGestureRecognizer.h"

std::shared_ptr<TeacherBaseTemplateView> TeacherBaseTemplateView::create(
    const gfx::Rect& frame, const base::Value& record) {
    return ui::View::make<TeacherBaseTemplateView>(frame, record);
}

void TeacherBaseTemplateView::setUp() {
    ui::View::setUp();
    setUserInteractionEnabled(true);
    std::weak_ptr<TeacherBaseTemplateView> weakSelf = sharedAs<TeacherBaseTemplateView>();
    const struct {
        ui::SwipeGestureRecognizerDirection direction;
        std::int64_t turn;
    } swipes[] = {{ui::SwipeDirection::Left, 0}, {ui::SwipeDirection::Right, 1}};
    for (const auto& s : swipes) {
        const std::int64_t turn = s.turn;
        auto recognizer =
            std::make_shared<ui::SwipeGestureRecognizer>([weakSelf, turn](ui::GestureRecognizer&) {
                if (auto self = weakSelf.lock()) self->postSwipe(turn);
            });
        recognizer->setDirection(s.direction);
        addGestureRecognizer(recognizer);
    }
}

std::optional<std::string> TeacherBaseTemplateView::getPageId() {
    if (auto checksum = info_.get("checksum").asString()) return std::string(*checksum);
    return std::nullopt;
}

void TeacherBaseTemplateView::postSwipe(std::int64_t direction) {
    if (!TeacherGlobal::sharedInstance().canSwipe()) return;
    base::NotificationCenter::defaultCenter().post(
        "DidPageSwiped", base::Value(std::static_pointer_cast<base::Object>(shared_from_this())),
        base::Value::dictionary(
            {{"SwipeDirectionKey", direction}, {"TestViewManagerTypeKey", testViewManagerType_}}));
}
