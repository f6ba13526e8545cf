/*
 * Shows a text as a row of pages, one for each parsed sentence, above a dark background. Setting
 * up puts a footnote tool in the shared slot, makes the pager and its pages, and then starts
 * listening for the drawing panel. The pages report back through a weak delegate, and the panel's
 * notifications switch the pager's scrolling off and on. The order in setUp matters, since the
 * pages need the tool and the notification handlers need the pager.
 */
#include "src/templates/teacher/LongSentencesShowContainer.h"

#include "base/NotificationCenter.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/widgets/PLEUIScrollViewWithPageControl.h"
#include "src/media/PLEAudioManager.h"
#include "src/pages/LongSentenceParser.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"

std::shared_ptr<LongSentencesShowContainer> LongSentencesShowContainer::create(
    const gfx::Rect& frame, std::string info, double) {
    return make<LongSentencesShowContainer>(frame, std::move(info));
}

LongSentencesShowContainer::LongSentencesShowContainer(const gfx::Rect& frame, std::string info)
    : ui::View(frame), info_(std::move(info)) {}

LongSentencesShowContainer::~LongSentencesShowContainer() {
    auto& global = TeacherGlobal::sharedInstance();
    if (global.annotationTools() == annotationTools_) global.setAnnotationTools(nullptr);
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// Returns a reference, so before the pager exists it needs an empty pointer that outlives the
// call; the static one serves for that.
const std::shared_ptr<ui::PageControl>& LongSentencesShowContainer::pageControl() const {
    static const std::shared_ptr<ui::PageControl> none;
    return pager_ ? pager_->pageControl() : none;
}

void LongSentencesShowContainer::setUp() {
    View::setUp();
    // A face made earlier leaves its tool behind; this face's units must take this face's.
    auto& global = TeacherGlobal::sharedInstance();
    global.setAnnotationTools(nullptr);
    annotationTools_ = std::make_shared<PLArticleTextViewAnnotation>();
    annotationTools_->setOriginArticleText(LongSentenceParser::parseArticleToSentence(info_));
    global.setAnnotationTools(annotationTools_);

    const double w = frame().width(), h = frame().height();
    // The white and gold units need a dark ground; this colour shows wherever the background
    // picture does not (a bundle without it, a picture smaller than the face).
    setBackgroundColor(gfx::Color::fromRGB255(38, 50, 66));
    auto background = global.createDefaultBackground();
    // The picture may be missing. When it is there it is added before the pager, so it lies
    // beneath the pages.
    if (background) {
        background->setFrame({0, 0, w, h});
        addSubview(background);
    }

    const auto sentences = LongSentenceParser::parseArticle(info_);
    std::vector<base::Value> items;
    // The pager gets one item per sentence, and the loop below puts page i at index i, so both
    // must come from the same list.
    for (const auto& sentence : sentences) items.emplace_back(sentence);
    const double pagerHeight = h - 80;
    pager_ = PLEUIScrollViewWithPageControl::create({0, 0, w, pagerHeight},
                                                    base::Value::array(std::move(items)));
    // On a pad 768 high the pager is 688 high with its centre at 344, covering 0 to 688. On other
    // devices it sits 30 lower: at a height of 414 it covers 30 to 364, leaving 50 below it.
    pager_->setCenter({w / 2, (DeviceTools::isPad() ? 0 : 30) + pagerHeight / 2});
    if (pager_->pageControl())
        pager_->pageControl()->setCurrentPageIndicatorTintColor(gfx::Color::white());
    addSubview(pager_);

    auto self = sharedAs<LongSentencesShowContainer>();
    for (size_t i = 0; i < sentences.size(); ++i) {
        auto page = SingleLongSentenceView::create({0, 0, w, pagerHeight}, sentences[i]);
        // The face owns its pages through pages_, so a strong pointer back would keep both alive
        // for good.
        page->setDelegate(std::weak_ptr<SingleLongSentenceViewDelegate>(self));
        pager_->addSubview_withIndex(page, static_cast<int>(i));
        // With three sentences, pages 0 and 1 get the arrow (1 < 3, 2 < 3) and page 2 gets the
        // tick (3 < 3 fails). A single sentence gets the tick at once.
        page->setEndFlag(i + 1 < sentences.size() ? " →" : " √");
        page->setPageIndex(static_cast<std::int32_t>(i));
        pages_.push_back(page);
    }

    auto& centre = base::NotificationCenter::defaultCenter();
    // Registered last because both handlers use pager_ without testing it.
    centre.addObserver(self, notify::kDidOpenedDrawingPanel,
                       &LongSentencesShowContainer::drawingPanelOpened);
    centre.addObserver(self, notify::kDidClosedDrawingPanel,
                       &LongSentencesShowContainer::drawingPanelClosed);
}

// Only takes the face off the screen. The shared tool slot and the observers are released in the
// destructor, once the last owner lets go.
void LongSentencesShowContainer::back() {
    removeFromSuperview();
}

void LongSentencesShowContainer::didShowAllUnits() {
    PLEAudioManager::sharedInstance()->playSound_mutedBySystem("drum.wav", false);
}

// Scrolling is a plain on/off state, not a count: a repeated opening does no harm, and one closing
// turns it on again.
void LongSentencesShowContainer::drawingPanelOpened(const base::Notification&) {
    pager_->scrollView()->setScrollEnabled(false);
}

void LongSentencesShowContainer::drawingPanelClosed(const base::Notification&) {
    pager_->scrollView()->setScrollEnabled(true);
}
