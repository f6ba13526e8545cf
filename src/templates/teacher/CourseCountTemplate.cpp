/*
 * Builds the closing page of a lesson and keeps its two lists, taught items and student stars, in
 * step with the segmented control. createCustomView first runs initData, which gathers the
 * recorded items and star entries, and then creates the views from them. The selected segment
 * decides whether showCourseCountView or showStarsView runs, and those two set which list, note
 * and count are visible. The star table reads starsArray_ through the data source methods, while
 * the taught table comes ready from LearningCountManager. A saved-stars notification refills
 * starsArray_ but redraws the table only while its segment is selected.
 */
#include "src/templates/teacher/CourseCountTemplate.h"

#include <algorithm>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "gfx/Layer.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/classes/Student.h"
#include "src/rewards/StudentStarInfo.h"
#include "src/rewards/UserStarsManager.h"
#include "src/stats/LearningCountManager.h"
#include "src/stats/WordsLearningRecorder.h"
#include "src/templates/teacher/StudentBehaviorCell.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/SegmentedControl.h"

namespace course_count_template {

const gfx::Color kControlColor = gfx::Color::fromRGB255(50, 50, 50);

}  // namespace course_count_template

std::shared_ptr<CourseCountTemplate> CourseCountTemplate::create(const gfx::Rect& frame,
                                                                 bool needShowStatistics) {
    return ui::View::make<CourseCountTemplate>(frame, needShowStatistics);
}

CourseCountTemplate::~CourseCountTemplate() {
    // The centre identifies the registration by this address, so it has to be dropped before the
    // object goes away.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void CourseCountTemplate::createBackground() {
    setBackgroundColor(gfx::Color::white());
}

void CourseCountTemplate::initData() {
    namespace k = course_count_template;
    // This one value serves both as the row height given to the table and as the factor in
    // showStarsView's frame height, so the two agree.
    starsCellHeight_ = DeviceTools::byDevice(73, 47.231, 42.228, 36);
    starsTableViewHeight_ = DeviceTools::byDevice(470, 193, 211.14, 180);
    wordsArray_ = base::Value::array();
    const base::Value record = WordsLearningRecorder::sharedInstance()->getSavedWordInfo();
    // Copies are appended, so the page works on its own entries. Nothing refills wordsArray_
    // later: the taught list is a snapshot from when the page was built.
    for (const base::Value& item : record.get("learning").items()) wordsArray_.append(item.copy());
    reloadStarDatas();
    // The manager is given the array here, so wordsArray_ must be filled before this call.
    learningCountManager_ = LearningCountManager::initWithArray_tableViewFrame(
        wordsArray_, {0, 0, bounds().width() - DeviceTools::byDevice(190, 131, 152.49, 130),
                      DeviceTools::byDevice(450, 193, 211.14, 180)});
}

void CourseCountTemplate::createCustomView() {
    namespace k = course_count_template;
    using DT = DeviceTools;
    // Must come first: the count view, the save button and both tables below depend on the arrays,
    // heights and manager it sets.
    initData();
    const double width = bounds().width();
    const double height = bounds().height();
    const auto self = sharedAs<CourseCountTemplate>();

    auto title = ui::Label::create();
    title->setText("ACHIEVEMENTS OF THIS LESSON");
    title->setTextColor(gfx::Color::black());
    title->setFont(PLECommonTools::getSanfranciscoLightFontWithSize(
        DeviceTools::byDevice(36, 25, 21.114, 18)));
    // The label is sized only after text and font are set, since both determine the fitted size;
    // the origin is then changed without touching that size.
    title->sizeToFit();
    gfx::Rect titleFrame = title->frame();
    titleFrame.origin = {DeviceTools::byDevice(80, 53, 46.92, 40),
                         DeviceTools::byDevice(60, 36, 35.19, 30)};
    title->setFrame(titleFrame);
    addSubview(title);

    std::vector<std::string> items;
    // The order of these titles fixes the indexes that starsSegmentSelected tests: stars are at 1
    // behind the statistics title, or at 0 when they stand alone.
    if (showStatistics_) items.push_back("词句统计");
    items.push_back("个人表现");
    typeSegment_ = ui::SegmentedControl::createWithItems(items);
    typeSegment_->setFrame({DeviceTools::byDevice(80, 53, 46.92, 40),
                            DeviceTools::byDevice(148, 96, 86.802, 74), DT::scaledValue(180, 144),
                            DT::scaledValue(30, 20)});
    typeSegment_->setSelectedSegmentIndex(0);
    typeSegment_->setTintColor(k::kControlColor);
    gfx::TextAttributes segmentTitle;
    segmentTitle.font = PLECommonTools::getSanfranciscoLightFontWithSize(DT::scaledValue(14, 10));
    segmentTitle.foregroundColor = k::kControlColor;
    typeSegment_->setTitleTextAttributes_forState(segmentTitle, ui::ControlState::Normal);
    // The chosen segment is filled with the tint, so its title turns white to stay readable.
    gfx::TextAttributes chosenTitle = segmentTitle;
    chosenTitle.foregroundColor = gfx::Color::white();
    typeSegment_->setTitleTextAttributes_forState(chosenTitle, ui::ControlState::Selected);
    // The handlers below hold the page weakly. The page owns the controls that store them, so a
    // strong capture would form a cycle and the destructor would never run.
    std::weak_ptr<CourseCountTemplate> weak = self;
    typeSegment_->addAction(
        [weak](ui::Control&) {
            if (auto page = weak.lock()) page->segmentDidAction();
        },
        ui::ControlEvent::ValueChanged);
    addSubview(typeSegment_);
    // Both notes and both tables are placed from this frame, so it is read only after the control
    // has been positioned.
    const gfx::Rect segment = typeSegment_->frame();

    // Without taught items countView_ stays null, which is why the two show methods test it before
    // use.
    if (wordsArray_.count() > 0) {
        countView_ = LearningCountManager::createCountViewWithCount(
            static_cast<std::int64_t>(wordsArray_.count()));
        gfx::Rect frame = countView_->frame();
        // The right edge is held fixed and the left edge follows the view's own width: with a page
        // 1024 wide, a margin of 64 and a view 100 wide, x is 860.
        frame.origin = {width - DeviceTools::byDevice(64, 41, 37.536, 32) - frame.width(),
                        DeviceTools::byDevice(70, 42, 41.055, 35)};
        countView_->setFrame(frame);
        addSubview(countView_);
    }
    // The notes for an empty list, below the segmented control.
    auto emptyNote = [&](const char* text) {
        auto label = ui::Label::create();
        label->setText(text);
        label->setTextColor(gfx::Color::fromRGB255(166, 170, 169));
        label->setFont(PLECommonTools::getSanfranciscoLightFontWithSize(DT::scaledValue(24, 12)));
        label->sizeToFit();
        gfx::Rect frame = label->frame();
        frame.origin = {segment.minX(), segment.maxY() + DT::scaledValue(40, 20)};
        label->setFrame(frame);
        // Notes start hidden; the show methods reveal one only when its list is empty.
        label->setHidden(true);
        addSubview(label);
        return label;
    };
    noStarsLabel_ = emptyNote("本课尚无评星。");
    // Taught items are recorded as the teacher plays or turns word cards; a lesson without
    // them would otherwise show a blank area here.
    noWordsLabel_ = emptyNote("本课尚无讲授词句。");

    const double tableTop = segment.maxY() + 40 * uiScale_;
    // The manager chooses the table's size, so only the origin is replaced here.
    courseCountTableView_ = learningCountManager_->createLeaningTableView();
    gfx::Rect taught = courseCountTableView_->frame();
    taught.origin = {segment.minX(), tableTop};
    courseCountTableView_->setFrame(taught);
    addSubview(courseCountTableView_);

    starsTableView_ = ui::TableView::create(
        {segment.minX(), tableTop, width - DeviceTools::byDevice(155, 131, 103.224, 88),
         starsTableViewHeight_},
        ui::TableViewStyle::Plain);
    starsTableView_->setBackgroundColor(gfx::Color::clear());
    starsTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    starsTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    starsTableView_->setHidden(true);
    starsTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    starsTableView_->setShowsVerticalScrollIndicator(false);
    addSubview(starsTableView_);

    if (wordsArray_.count() > 0) {
        const double buttonWidth = DT::scaledValue(130, 60);
        const double buttonHeight = DT::scaledValue(40, 24);
        // Placed from the bottom right corner. On a page 1024 wide, with a margin of 58 and a
        // button width of 130, the left edge is at 836.
        saveButton_ = ui::Button::create(
            {width - DT::scaledValue(58, 29) - buttonWidth,
             height - DeviceTools::byDevice(45, 29.115, 25.806, 22) - buttonHeight, buttonWidth,
             buttonHeight});
        saveButton_->setTitle_forState(DT::isPad() ? "保存词句统计" : "保存",
                                       ui::ControlState::Normal);
        saveButton_->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
        saveButton_->titleLabel()->setFont(
            PLECommonTools::getSanfranciscoLightFontWithSize(DT::scaledValue(16, 12)));
        saveButton_->layerRef().setBorderWidth(1);
        saveButton_->layerRef().setBorderColor(k::kControlColor);
        saveButton_->layerRef().setCornerRadius(DT::scaledValue(6, 3));
        saveButton_->addAction(
            [weak](ui::Control& sender) {
                auto page = weak.lock();
                auto* button = dynamic_cast<ui::Button*>(&sender);
                if (page && button) page->saveCurrentStatistics(*button);
            },
            ui::ControlEvent::TouchUpInside);
        addSubview(saveButton_);
    }

    // Runs after all views exist, because both show methods use the tables and notes without null
    // checks.
    if (showStatistics_)
        showCourseCountView();
    else
        showStarsView();
    UserStarsManager::uploadRecord();
    // Registered last, so a notification finds the tables and notes in place. The weak capture
    // also keeps the centre from holding the page alive, which would prevent the destructor from
    // unregistering it.
    base::NotificationCenter::defaultCenter().addObserver(this, notify::kMsgDidSaveStars,
                                                          [weak](const base::Notification&) {
                                                              if (auto page = weak.lock())
                                                                  page->reloadStarTableView();
                                                          });
}

void CourseCountTemplate::reloadStarDatas() {
    // The list is rebuilt from scratch on every call, so repeated notifications do not duplicate
    // students.
    starsArray_.clear();
    for (const base::Value& entry : TeacherGlobal::sharedInstance().classStarsInfo().items()) {
        // Entries that do not hold a StudentStarInfo are dropped, so later code can use each
        // pointer without a check.
        if (auto info = entry.objectAs<StudentStarInfo>()) starsArray_.push_back(info);
    }
    // Most stars first; among equal counts the earlier entry is taken first.
    for (std::size_t i = 0; i < starsArray_.size(); ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j < starsArray_.size(); ++j) {
            // The strict comparison keeps the first of several equal maxima found in the scan.
            // Counts 1, 4, 3 become 4, 1, 3 after the first pass and 4, 3, 1 after the second.
            if (starsArray_[j]->starCount() > starsArray_[best]->starCount()) best = j;
        }
        std::swap(starsArray_[i], starsArray_[best]);
    }

    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) {
        // Writing an empty optional, rather than just returning, replaces any stars an earlier
        // call handed over while collection was allowed.
        collector.setJsonStudentStars(std::nullopt);
        return;
    }
    base::Value stars = base::Value::dictionary();
    for (const auto& info : starsArray_) {
        // An entry without a student has no id to serve as a key. It is left out of the report but
        // keeps its row in the list, with an empty name and avatar.
        if (!info->student()) continue;
        // Ids and counts both go in as text, so student 17 with 3 stars becomes "17": "3".
        stars.set(std::to_string(info->student()->studentId()),
                  base::Value(std::to_string(info->starCount())));
    }
    collector.setJsonStudentStars(base::Json::write(stars));
}

bool CourseCountTemplate::starsSegmentSelected() const {
    // Before the control exists the answer is false, so an early reloadStarTableView refreshes the
    // data without touching any view.
    return typeSegment_ && typeSegment_->selectedSegmentIndex() == (showStatistics_ ? 1 : 0);
}

void CourseCountTemplate::segmentDidAction() {
    if (starsSegmentSelected())
        showStarsView();
    else
        showCourseCountView();
}

void CourseCountTemplate::showCourseCountView() {
    starsTableView_->setHidden(true);
    noStarsLabel_->setHidden(true);
    noWordsLabel_->setHidden(wordsArray_.count() > 0);
    courseCountTableView_->setHidden(false);
    if (countView_) countView_->setHidden(false);
}

// Also serves as the redraw after new stars arrive, so it recomputes the visibility of table and
// note, the rows and the frame each time.
void CourseCountTemplate::showStarsView() {
    courseCountTableView_->setHidden(true);
    noWordsLabel_->setHidden(true);
    if (countView_) countView_->setHidden(true);
    const bool hasStars = !starsArray_.empty();
    starsTableView_->setHidden(!hasStars);
    noStarsLabel_->setHidden(hasStars);
    starsTableView_->reloadData();
    gfx::Rect frame = starsTableView_->frame();
    // The table shrinks to its rows until the cap is reached. With rows of 73 and a cap of 470,
    // six students give 438, while seven would need 511 and get 470, and the rest is scrolled to.
    frame.size.height =
        std::min(static_cast<double>(starsArray_.size()) * starsCellHeight_, starsTableViewHeight_);
    starsTableView_->setFrame(frame);
}

void CourseCountTemplate::reloadStarTableView() {
    reloadStarDatas();
    // With the taught list selected only the data changes; the star table catches up when
    // showStarsView next runs.
    if (starsSegmentSelected()) showStarsView();
}

void CourseCountTemplate::saveCurrentStatistics(ui::Button& button) {
    auto& collector = PLEDataCollectorGlobal::sharedInstance();
    std::vector<std::string> words;
    if (CommonGlobal::sharedInstance().allowToCollectDatas()) {
        for (const base::Value& item : wordsArray_.items()) {
            if (auto word = item.get("word").asString()) words.emplace_back(*word);
        }
    }
    // The vector is handed over even when collection is not allowed; it is then empty and replaces
    // any earlier words.
    collector.setSavedWordsArray(std::move(words));

    // Nothing turns interaction back on, so a second tap cannot upload the same words again from
    // this page.
    button.setUserInteractionEnabled(false);
    // A grey dark enough for the white title to read on.
    const gfx::Color grey = gfx::Color::fromRGB255(140, 140, 140);
    button.layerRef().setBorderColor(grey);
    button.setBackgroundColor(grey);
    button.setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    button.setTitle_forState("已保存", ui::ControlState::Normal);

    WordsLearningRecorder::sharedInstance()->uploadWordInfo();
    collector.setIsSavedCourse(true);
}

std::size_t CourseCountTemplate::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return starsArray_.size();
}

std::shared_ptr<ui::TableViewCell> CourseCountTemplate::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<StudentBehaviorCell>(
        tableView.dequeueReusableCellWithIdentifier(StudentBehaviorCell::kReuseIdentifier));
    if (!cell) {
        cell = StudentBehaviorCell::initWithStyle_reuseIdentifier(
            ui::TableViewCellStyle::Subtitle, StudentBehaviorCell::kReuseIdentifier);
    }
    // A dequeued cell may still show another student, so its old content is cleared before
    // filling.
    cell->clearAvatarAndStarLabel();
    // starsArray_ can be refilled while the hidden table has not yet reloaded, so a row past the
    // new end gets a blank cell instead of an invalid access.
    if (indexPath.row < starsArray_.size()) {
        const auto& info = starsArray_[indexPath.row];
        const auto& student = info->student();
        cell->fillCellsWithImage_name_starCount(student ? student->avatar() : std::string(),
                                                student ? student->realName() : std::string(),
                                                info->starCount());
    }
    return cell;
}

std::optional<double> CourseCountTemplate::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                             const ui::IndexPath&) {
    return starsCellHeight_;
}
