#include "src/templates/teacher/LongSentencesShowContainer.h"

#include "base/NotificationCenter.h"
#include "src/Common/DeviceTools.h"
#include "src/Common/TeacherGlobal.h"
#include "src/media/PLEAudioManager.h"
#include "src/pages/LongSentenceParser.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"

std::shared_ptr<LongSentencesShowContainer> LongSentencesShowContainer::create(
    const gfx::Rect& frame, std::string info, double) {
    return make<LongSentencesShowContainer>(frame, std::move(info));
}

LongSentencesShowContainer::LongSentencesShowContainer(const gfx::Rect& frame, std::string info)
    : ui::View(frame), info_(std::move(info)) {}

LongSentencesShowContainer::~LongSentencesShowContainer() {
    TeacherGlobal::sharedInstance().setAnnotationTools(nullptr);
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void LongSentencesShowContainer::setUp() {
    View::setUp();
    // A face made earlier leaves its tool behind; this face's units must not use it.
    TeacherGlobal::sharedInstance().setAnnotationTools(nullptr);
    const double w = frame().width(), h = frame().height();
    // The white and gold units need a dark ground; this colour shows wherever the background
    // picture does not (a bundle without it, a picture smaller than the face).
    setBackgroundColor(gfx::Color::fromRGB255(38, 50, 66));
    auto background = TeacherGlobal::sharedInstance().createDefaultBackground();
    if (background) {
        background->setFrame({0, 0, w, h});
        addSubview(background);
    }

    const auto sentences = LongSentenceParser::parseArticle(info_);
    const double pagerHeight = h - 80;
    pager_ = ui::ScrollView::create({0, 0, w, pagerHeight});
    pager_->setPagingEnabled(true);
    pager_->setShowsHorizontalScrollIndicator(false);
    pager_->setContentSize({w * static_cast<double>(sentences.size()), pagerHeight});
    pager_->setCenter({w / 2, (DeviceTools::isPad() ? 0 : 30) + pagerHeight / 2});
    pager_->setDelegate(
        std::weak_ptr<ui::ScrollViewDelegate>(sharedAs<LongSentencesShowContainer>()));
    addSubview(pager_);
    pageControl_ = ui::PageControl::create({0, pager_->frame().y() + pagerHeight, w, 30});
    pageControl_->setNumberOfPages(static_cast<int>(sentences.size()));
    pageControl_->setCurrentPage(0);
    pageControl_->setCurrentPageIndicatorTintColor(gfx::Color::white());
    addSubview(pageControl_);

    auto self = sharedAs<LongSentencesShowContainer>();
    for (size_t i = 0; i < sentences.size(); ++i) {
        auto page = SingleLongSentenceView::create({0, 0, w, pagerHeight}, sentences[i]);
        page->setDelegate(std::weak_ptr<SingleLongSentenceViewDelegate>(self));
        page->setFrame({w * static_cast<double>(i), 0, w, pagerHeight});
        pager_->addSubview(page);
        page->setEndFlag(i + 1 < sentences.size() ? " →" : " √");
        page->setPageIndex(static_cast<std::int32_t>(i));
        pages_.push_back(page);
    }

    auto& centre = base::NotificationCenter::defaultCenter();
    centre.addObserver(self, "DidOpenedDrawingPanel",
                       &LongSentencesShowContainer::drawingPanelOpened);
    centre.addObserver(self, "DidClosedDrawingPanel",
                       &LongSentencesShowContainer::drawingPanelClosed);
}

void LongSentencesShowContainer::back() {
    removeFromSuperview();
}

void LongSentencesShowContainer::didShowAllUnits() {
    PLEAudioManager::sharedInstance()->playSound_mutedBySystem("drum.wav", false);
}

void LongSentencesShowContainer::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double width = scrollView.frame().width();
    if (width > 0)
        pageControl_->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / width + 0.5));
}

void LongSentencesShowContainer::drawingPanelOpened(const base::Notification&) {
    pager_->setScrollEnabled(false);
}

void LongSentencesShowContainer::drawingPanelClosed(const base::Notification&) {
    pager_->setScrollEnabled(true);
}
