#include "src/exam/SelectExamItemViewController.h"

#include <algorithm>

#include "gfx/Color.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/exam/KnowledgePointTableViewController.h"
#include "src/exam/SelectionExamConditionSettingView.h"
#include "src/exam/TopicTableView.h"
#include "src/exam/data/ExamItemInfoManager.h"
#include "ui/SegmentedControl.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace {

// Switch index -> (title, store type code).
struct ExamTypeChoice {
    const char* title;
    std::int64_t code;
};
constexpr ExamTypeChoice kExamTypeChoices[] = {
    {"选择题", ExamItemInfoManager::kTypeMultipleChoice},
    {"完形填空", ExamItemInfoManager::kTypeCloze},
    {"阅读理解", ExamItemInfoManager::kTypeReading},
};

}  // namespace

SelectExamItemViewController::~SelectExamItemViewController() {
    if (cancelSerchingTap_ && isViewLoaded()) view()->removeGestureRecognizer(cancelSerchingTap_);
    if (multiChoiceExamSelectionView_) multiChoiceExamSelectionView_->clear();
}

void SelectExamItemViewController::viewDidLoad() {
    unitWidth_ = 80;
    typeCount_ = 4;
    selectRuleViewSpan_ = 20;
    view()->setBackgroundColor(gfx::Color::white());
    if (DeviceTools::isPad()) {
        const gfx::Size size{unitWidth_ * static_cast<double>(typeCount_) + 80,
                             view()->bounds().height()};
        setPreferredContentSize(size);
        view()->setFrame(gfx::Rect{0, 0, size.width, size.height});
        topicViewFrame_ = gfx::Rect{0, 0, view()->bounds().width() - 40, 520};
    } else {
        const double height = DeviceTools::is5p5InchPhone()   ? 284.68
                              : DeviceTools::is4p7InchPhone() ? 258.06
                                                              : 220.0;
        topicViewFrame_ = gfx::Rect{0, 0, view()->bounds().width() - 20, height};
    }
    createExamTypeControl();
}

void SelectExamItemViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    fitListsToView();
}

void SelectExamItemViewController::fitListsToView() {
    if (DeviceTools::isPad()) return;
    // Below the phone's bar the lists are cut to the view's bottom, so that their last rows can
    // be scrolled into sight.
    const double bottom = view()->bounds().maxY();
    auto fit = [bottom](const std::shared_ptr<ui::View>& list, double top, double height) {
        if (!list) return;
        gfx::Rect frame = list->frame();
        frame.size.height = std::max(0.0, std::min(height, bottom - top - frame.minY()));
        list->setFrame(frame);
    };
    fit(clozeTestTypeExamSelectionView_, 0, topicViewFrame_.height());
    fit(readingComprehensionExamSelectionView_, 0, topicViewFrame_.height());
    if (const auto& conditions = multiChoiceExamSelectionView_) {
        const double top = conditions->frame().minY();
        if (auto catalogue = conditions->kptvc()) fit(catalogue->view(), top, 220);
        fit(conditions->searchTable(), top, 180);
    }
}

void SelectExamItemViewController::createExamTypeControl() {
    examTypeSegmentedControl_ = ui::SegmentedControl::createWithItems(
        {kExamTypeChoices[0].title, kExamTypeChoices[1].title, kExamTypeChoices[2].title});
    const double height = DeviceTools::isPad() ? 36 : 24;
    const double width = unitWidth_ * 4;
    const double top = DeviceTools::isPad() ? 64 : 20;
    examTypeSegmentedControl_->setFrame(
        gfx::Rect{(view()->bounds().width() - width) / 2, top, width, height});
    examTypeSegmentedControl_->setTintColor(gfx::Color::fromRGB255(50, 50, 50));
    std::weak_ptr<SelectExamItemViewController> weakSelf = sharedAs<SelectExamItemViewController>();
    examTypeSegmentedControl_->addAction(
        [weakSelf](ui::Control& control) {
            if (auto self = weakSelf.lock())
                self->showExamContent(static_cast<ui::SegmentedControl&>(control));
        },
        ui::ControlEvent::ValueChanged);
    view()->addSubview(examTypeSegmentedControl_);
    examTypeSegmentedControl_->setSelectedSegmentIndex(0);
    showExamContent(*examTypeSegmentedControl_);
}

void SelectExamItemViewController::placeBelowSwitch(const std::shared_ptr<ui::View>& condition) {
    const gfx::Rect control = examTypeSegmentedControl_->frame();
    gfx::Rect frame = condition->frame();
    frame.origin = gfx::Point{(view()->bounds().width() - frame.width()) / 2,
                              control.maxY() + selectRuleViewSpan_};
    condition->setFrame(frame);
    view()->addSubview(condition);
}

void SelectExamItemViewController::showExamContent(ui::SegmentedControl& control) {
    currentExamTypeIndex_ = control.selectedSegmentIndex();
    std::weak_ptr<SelectExamItemViewController> weakSelf = sharedAs<SelectExamItemViewController>();
    auto pickedWith = [weakSelf](std::size_t index) {
        return [weakSelf, index](const std::string& name) {
            if (auto self = weakSelf.lock())
                self->picked(name, kExamTypeChoices[index].code, kExamTypeChoices[index].title);
        };
    };
    if (currentExamTypeIndex_ == 0) {
        if (!multiChoiceExamSelectionView_) {
            const gfx::Rect bounds = view()->bounds();
            multiChoiceExamSelectionView_ = SelectionExamConditionSettingView::initWithFrame(
                gfx::Rect{0, 0, bounds.width(), bounds.height()});
            placeBelowSwitch(multiChoiceExamSelectionView_);
            if (auto catalogue = multiChoiceExamSelectionView_->kptvc()) {
                catalogue->setPreferredContentSize(preferredContentSize());
                addChildViewController(catalogue);
            }
            multiChoiceExamSelectionView_->setDidSelectKnowledgePoint(pickedWith(0));
        }
    } else if (currentExamTypeIndex_ == 1) {
        if (!clozeTestTypeExamSelectionView_) {
            clozeTestTypeExamSelectionView_ = TopicTableView::initWithFrame_type(
                topicViewFrame_, ExamItemInfoManager::kTypeCloze);
            placeBelowSwitch(clozeTestTypeExamSelectionView_);
            clozeTestTypeExamSelectionView_->setDidSelectTopic(pickedWith(1));
        }
    } else if (currentExamTypeIndex_ == 2) {
        if (!readingComprehensionExamSelectionView_) {
            readingComprehensionExamSelectionView_ = TopicTableView::initWithFrame_type(
                topicViewFrame_, ExamItemInfoManager::kTypeReading);
            placeBelowSwitch(readingComprehensionExamSelectionView_);
            readingComprehensionExamSelectionView_->setDidSelectTopic(pickedWith(2));
        }
    }
    // The popover's bar names what is listed below the switch: the knowledge-point catalogue
    // (whose deeper levels are pushed under the same title) or the type's topics.
    const bool typeChosen = currentExamTypeIndex_ >= 0 && currentExamTypeIndex_ < 3;
    std::string header = typeChosen ? kExamTypeChoices[currentExamTypeIndex_].title : "";
    if (currentExamTypeIndex_ == 0 && multiChoiceExamSelectionView_ &&
        multiChoiceExamSelectionView_->kptvc())
        header = multiChoiceExamSelectionView_->kptvc()->title();
    setTitle(header);
    if (multiChoiceExamSelectionView_)
        multiChoiceExamSelectionView_->setAlpha(currentExamTypeIndex_ == 0 ? 1 : 0);
    if (clozeTestTypeExamSelectionView_)
        clozeTestTypeExamSelectionView_->setAlpha(currentExamTypeIndex_ == 1 ? 1 : 0);
    if (readingComprehensionExamSelectionView_)
        readingComprehensionExamSelectionView_->setAlpha(currentExamTypeIndex_ == 2 ? 1 : 0);
    fitListsToView();
    if (!cancelSerchingTap_) {
        cancelSerchingTap_ =
            std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
                if (auto self = weakSelf.lock()) self->hideKeyboard();
            });
        cancelSerchingTap_->setCancelsTouchesInView(false);
        cancelSerchingTap_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(
            sharedAs<SelectExamItemViewController>()));
        view()->addGestureRecognizer(cancelSerchingTap_);
    }
}

void SelectExamItemViewController::hideKeyboard() {
    if (multiChoiceExamSelectionView_) multiChoiceExamSelectionView_->cancelSearching();
}

bool SelectExamItemViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    const gfx::Point point = recognizer.locationInView(view());
    for (const std::shared_ptr<ui::View>& condition :
         {std::static_pointer_cast<ui::View>(multiChoiceExamSelectionView_),
          std::static_pointer_cast<ui::View>(clozeTestTypeExamSelectionView_),
          std::static_pointer_cast<ui::View>(readingComprehensionExamSelectionView_)}) {
        if (condition && condition->frame().contains(point)) return false;
    }
    return true;
}

void SelectExamItemViewController::removeExamViews() {
    if (multiChoiceExamSelectionView_) {
        multiChoiceExamSelectionView_->clear();
        multiChoiceExamSelectionView_->removeFromSuperview();
        multiChoiceExamSelectionView_.reset();
    }
    if (clozeTestTypeExamSelectionView_) clozeTestTypeExamSelectionView_->removeFromSuperview();
    if (readingComprehensionExamSelectionView_)
        readingComprehensionExamSelectionView_->removeFromSuperview();
    clozeTestTypeExamSelectionView_.reset();
    readingComprehensionExamSelectionView_.reset();
}

void SelectExamItemViewController::picked(const std::string& name, std::int64_t typeCode,
                                          const std::string& typeTitle) {
    auto& store = ExamItemInfoManager::sharedInstance();
    store.setSelectRule(name);
    store.setCurrentExamItemType(typeCode);
    store.setCurrentItemTypeString(typeTitle);
    if (didSelectKnowledgePoint_) didSelectKnowledgePoint_(name, typeTitle);
}
