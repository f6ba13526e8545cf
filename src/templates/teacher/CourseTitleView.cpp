#include "src/templates/teacher/CourseTitleView.h"

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/PLEUICreator.h"
#include "src/Common/TeacherGlobal.h"
#include "src/pages/GestureManager.h"
#include "src/templates/teacher/TeacherExtraPageStyle.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<CourseTitleView> CourseTitleView::create(const gfx::Rect& frame) {
    auto view = ui::View::make<CourseTitleView>(frame);
    GestureManager::addSwipeGesture(view);
    return view;
}

void CourseTitleView::setUp() {
    ui::View::setUp();
    using namespace teacher_extra_page;
    setBackgroundColor(kBackground);
    const auto self = sharedAs<CourseTitleView>();
    const TeacherGlobal& global = TeacherGlobal::sharedInstance();
    const double width = bounds().size.width;
    const double centerX = width / 2;

    if (auto mascot = PLEUICreator::createImageViewFromImagename_use2X("pelinor1", true)) {
        mascot->setCenter({centerX, 150});
        addSubview(mascot);
    }
    const std::string name = global.currentCategoryName().value_or("");
    auto title = addCenteredLabel(self, name.empty() ? "新的一课" : name,
                                  gfx::Font::boldSystemFont(46), kInk, centerX, 250, width - 160);
    double y = title->frame().maxY() + 24;

    auto rule = ui::View::create({centerX - 60, y, 120, 4});
    rule->setBackgroundColor(kAccent);
    rule->layerRef().setCornerRadius(2);
    addSubview(rule);
    y += 28;

    if (const auto& book = global.currentBookName(); book && !book->empty()) {
        addCenteredLabel(self, "《" + *book + "》", gfx::Font::systemFont(24), kMuted, centerX, y,
                         width - 200);
    }
    addCenteredLabel(self, "向左滑动，开始上课", gfx::Font::systemFont(20), kAccent, centerX,
                     bounds().size.height - 110, width - 200);
}

void CourseTitleView::didMoveToSuperview() {
    if (announced_ || !superview()) return;
    announced_ = true;
    base::NotificationCenter::defaultCenter().post(
        "MsgDidEnterNewCourse",
        base::Value(std::static_pointer_cast<base::Object>(sharedAs<CourseTitleView>())));
}
