/*
 * Fetches a class's report for one category and shows it in a view built anew for each report.
 * Loading the view starts the statistics screen's loading indicator and the fetch; the report
 * callback swaps the display view, and didFinishAllRequest stops the indicator. Both ids must be
 * set before the view loads, since viewDidLoad passes them on.
 */
#include "src/stats/StatisticsDetailViewController.h"

#include "src/stats/ClassStatisticsDisplayView.h"
#include "src/stats/ClassStatisticsGetter.h"
#include "src/stats/StudyStatisticsViewController.h"

using base::Value;

std::shared_ptr<StatisticsDetailViewController> StatisticsDetailViewController::create() {
    auto screen = ui::ViewController::make<StatisticsDetailViewController>();
    screen->getter_ = ClassStatisticsGetter::create();
    // Done after make, because the delegate has to be a shared pointer to the finished screen.
    screen->getter_->setDelegate(std::static_pointer_cast<ClassStatisticsGetterDelegate>(screen));
    return screen;
}

void StatisticsDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    if (auto svc = StudyStatisticsViewController::current()) svc->startLoadingView();
    getter_->beginToGetReportWithClassId_categoryId(classId_, categoryId_);
}

void StatisticsDetailViewController::clearDisplayView() {
    if (displayView_) displayView_->removeFromSuperview();
    displayView_.reset();
}

void StatisticsDetailViewController::updateReportDataWithDictionary_learningData(
    const Value& report, const Value&) {
    // The old view is taken off first, or reports would pile up. Missing learned students are
    // passed as an empty array.
    clearDisplayView();
    displayView_ = ClassStatisticsDisplayView::
        initWithFrame_learningArray_wordRecordType_studentDictionary_currentClass_currentType_displayType_learnedStudents(
            {0, 0, 703, 768}, Value::array(), std::nullopt, report, classId_, std::nullopt, 1,
            learnedStudents_.value_or(Value::array()));
    view()->addSubview(displayView_);
}

void StatisticsDetailViewController::didFinishAllRequest() {
    if (auto svc = StudyStatisticsViewController::current()) svc->stopLoadingView();
}
