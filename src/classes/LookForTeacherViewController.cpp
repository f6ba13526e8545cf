#include "src/classes/LookForTeacherViewController.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "ui/Label.h"

void LookForTeacherViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    auto title = PLEUICreator::createLabel_color_font("找老师", gfx::Color::black(),
                                                      gfx::Font::systemFont(24));
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(title, view(), 80);
}

void LookForTeacherViewController::searchBegan() {
    if (searchDidBegin_) searchDidBegin_();
}

void LookForTeacherViewController::searchEnded() {
    if (searchDidEnd_) searchDidEnd_();
}
