/*
 * Shows a sentence unit by unit inside a scroll view, one unit per tap. The set-up gives the
 * scroll view to a SentenceUnitManager as its container and makes this view both the manager's
 * delegate and the tap's target. showLogicTree asks the manager for one more unit and lays
 * footnote buttons over its text, while didShowOneUnit makes room for what has grown past the
 * frame. The manager is created in setUp, so the page index and the end flag can be set only after
 * that.
 */
#include "src/templates/teacher/SingleLongSentenceView.h"

#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"

std::shared_ptr<SingleLongSentenceView> SingleLongSentenceView::create(const gfx::Rect& frame,
                                                                       std::string info) {
    return make<SingleLongSentenceView>(frame, std::move(info));
}

SingleLongSentenceView::SingleLongSentenceView(const gfx::Rect& frame, std::string info)
    : ui::View(frame), info_(std::move(info)) {}

void SingleLongSentenceView::setUp() {
    View::setUp();
    const double w = frame().width(), h = frame().height();
    const double x0 = DeviceTools::isPad() ? 60 : 30.744;
    const double y0 = DeviceTools::isPad() ? 60 : 0;
    scrollView_ = ui::ScrollView::create({x0, y0, w - x0, h - y0 - 40});
    // Content as large as the frame leaves nothing to scroll until didShowOneUnit makes it taller.
    scrollView_->setContentSize({w - x0, h - y0 - 40});
    addSubview(scrollView_);
    manager_ = SentenceUnitManager::initWithInfo(info_);
    manager_->setContainer(scrollView_);
    manager_->setStartPoint({0, 0});
    auto self = sharedAs<SingleLongSentenceView>();
    manager_->setDelegate(std::weak_ptr<SentenceUnitManagerDelegate>(self));
    setClipsToBounds(true);
    tap_ = std::make_shared<ui::TapGestureRecognizer>();
    tap_->addTarget_action(self, &SingleLongSentenceView::showLogicTree);
    addGestureRecognizer(tap_);
    annotationTools_ = TeacherGlobal::sharedInstance().annotationTools();
}

void SingleLongSentenceView::setPageIndex(std::int32_t index) {
    pageIndex_ = index;
    manager_->setPageIndex(index);
    manager_->showFirstUnit();
}

void SingleLongSentenceView::setEndFlag(std::string flag) {
    manager_->setEndFlag(std::move(flag));
}

void SingleLongSentenceView::showLogicTree() {
    if (manager_->showOneUnit()) {
        addAnnotationToTextView(manager_->currentLogicTreeView());
    } else if (auto d = delegate_.lock()) {
        d->didShowAllUnits();
    }
}

void SingleLongSentenceView::addAnnotationToTextView(
    const std::shared_ptr<ui::TextView>& textView) {
    if (const auto tools = annotationTools_.lock())
        tools->addArticleAnnotaionsWhenReferenced(textView, gfx::Color::white().withAlpha(0.8),
                                                  gfx::Color::black());
}

void SingleLongSentenceView::didShowOneUnit(float bottom) {
    const auto f = scrollView_->frame();
    // A unit that ends inside the frame needs no scrolling. With a frame at y 60, 600 high, and a
    // UI scale of 1, a bottom of 700 gives a content height of 700 + 60 + 40 = 800 and an offset
    // of 800 - 600 = 200.
    if (f.height() >= bottom) return;
    const double height = bottom + f.y() + 40 * DeviceTools::getUIScale();
    scrollView_->setContentSize({scrollView_->contentSize().width, height});
    if (manager_->getUnitCount() > 1)
        scrollView_->setContentOffset_animated({0, height - scrollView_->bounds().height()}, true);
}
