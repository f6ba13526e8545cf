/*
 * Shows the entrance to a course, with its cover picture and a table of its parts, and starts the
 * part that is tapped or swiped to. createCustomView builds the rows from the run or a stored
 * favourite, then asks the service for the exam list, whose answer passes through
 * handleExamCheckAnswer to resetEntries. sectionArray_ holds the rows, entryIndex_ the same parts
 * as bits for the swipe, and refDoneSectionInfo_ the parts to be done, which is compared with
 * finishedSectionInfo_. Parts are started by notification or through a manager object, and
 * listening and the exam may first stop at a one-time tip.
 */
#include "src/templates/student/CourseCoverView.h"

#include <algorithm>

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/PropertyList.h"
#include "base/Random.h"
#include "gfx/Font.h"
#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "src/exam/results/StudentExamManager.h"
#include "src/exam/run/ExerciseSplitRuleManager.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/CourseSectionView.h"
#include "src/library/RecommendCourseManager.h"
#include "src/library/StudentCatalogViewController.h"
#include "src/net/NetworkTools.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/templates/student/CourseCoverCell.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

using base::Value;

namespace course_cover_view {

// What is app-wide around the run: the open book and course, its modules and study periods.
TestInfoManager& app() {
    return TestInfoManager::sharedInstance();
}

// Sizes that depend on the device class. metrics() fills the fields by position, so a new or moved
// field must be matched in each of its return lines.
struct Metrics {
    double coverHeight;
    double rowHeight;
    double skipFontSize;
};

Metrics metrics() {
    using S = DeviceTools::SizeClass;
    switch (DeviceTools::currentSizeClass()) {
        case S::Tablet:
            return {380, 98, 17};
        case S::Phone5p5:
            return {313, 70, 15};
        case S::Phone4p7:
            return {236.946, 64.515, 16.422};
        default:
            return {202, 55, 14};
    }
}

std::shared_ptr<const gfx::Image> defaultCoverPicture() {
    return PLEUICreator::createImage(
        PLECommonTools::getImageNameByImageTypeAndDeviceBasedOnPad_imageType(
            "course_cover_default_cover", "jpg"));
}

// Ids can come as text or as a number. Turning both into text lets them be compared with the
// course id, and any other kind gives an empty string.
std::string textOf(const Value& value) {
    if (value.isString()) return value.stringValue();
    if (value.isNumber()) return value.stringValue();
    return {};
}

// The course's record in a book's course list ("list"), by its id as text.
Value courseRecordIn(const Value& bookInfo, const std::string& courseId) {
    // The first match wins. Without a match the result is a default Value, which is not a
    // dictionary, and handleDidGetCourseInfo_bookId stops on that.
    const Value list = bookInfo.get("list");
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (textOf(list.at(i).get("id")) == courseId) return list.at(i);
    }
    return {};
}

void post(const char* name, Value userInfo = {}) {
    base::NotificationCenter::defaultCenter().post(name, {}, std::move(userInfo));
}

// The course information bar over the bottom of the cover picture: the course's title, its type
// and its difficulty as a share of five stars.
std::shared_ptr<ui::View> makeCourseInfoBar(double width) {
    const bool pad = DeviceTools::isPad();
    // A 4.7-inch phone stretches the phone sizes by 1.173, so the bar is 44 * 1.173 = 51.6 high
    // there.
    const double phone = DeviceTools::is4p7InchPhone() ? 1.173 : 1.0;
    const double height = pad ? 78 : 44 * phone;
    auto bar = ui::View::create({0, 0, width, height});
    bar->setBackgroundColor(pad ? gfx::Color::fromRGB255(35, 24, 21, 0.5)
                                : gfx::Color::black().withAlpha(0.35));
    TestInfoManager& state = app();
    const std::string type = state.currentCourseType().value_or("");
    const Value difficulty = state.currentCourseDifficulty();

    auto title = ui::Label::create();
    title->setText(state.currentCourseName().value_or(""));
    title->setTextColor(gfx::Color::white());
    title->setFont(gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Medium"),
                             pad ? 23 : 14 * phone));
    title->sizeToFit();
    bar->addSubview(title);
    const gfx::Point titleOffset = pad ? gfx::Point{54, 8} : gfx::Point{16 * phone, 7 * phone};

    auto stars = PLEUICreator::createImageViewFromImagename(
        PLECommonTools::getImageNameByDeviceBasedOnPad("course_line_star_white"));
    const gfx::Size starOffset = pad ? gfx::Size{38, 12} : gfx::Size{13 * phone, 6 * phone};
    // The stars have to be in place before the title is measured, because the title must end 8
    // short of their left edge.
    PositionTools::placeView_atTheRightBottomOfTheView_offset(stars, bar, starOffset);
    // The rating is a strip of yellow stars laid over the white ones inside a clipping view. Its
    // width is the share of five: a level of 3.5 on a strip 100 wide uncovers 70.
    auto clip = ui::View::create({0, 0, 0, stars->bounds().height()});
    clip->setClipsToBounds(true);
    auto yellow = PLEUICreator::createImageViewFromImagename(
        PLECommonTools::getImageNameByDeviceBasedOnPad("course_line_star_yellow"));
    clip->addSubview(yellow);
    stars->addSubview(clip);
    // The clamp keeps a level outside 0 to 5 from giving a negative width or one beyond the strip.
    const double level = std::clamp(difficulty.doubleValue(), 0.0, 5.0);
    clip->setFrame({0, 0, level * stars->bounds().width() / 5, stars->bounds().height()});
    // The stars are hidden and not left out, since their frame still limits the title's width
    // below.
    stars->setHidden(difficulty.isNilOrNull() || type.empty());

    const double maxTitleWidth = std::max(0.0, stars->frame().x() - titleOffset.x - 8);
    gfx::Rect titleFrame = title->frame();
    titleFrame.size.width = std::min(titleFrame.width(), maxTitleWidth);
    if (type.empty()) {
        // Without a type line the title sits in the middle of the bar's left side.
        titleFrame.origin = {titleOffset.x, (height - titleFrame.height()) / 2};
        title->setFrame(titleFrame);
        return bar;
    }
    titleFrame.origin = titleOffset;
    title->setFrame(titleFrame);
    auto typeLabel = ui::Label::create();
    typeLabel->setText("类型 " + type);
    typeLabel->setTextColor(gfx::Color::white());
    typeLabel->setFont(gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Regular"),
                                 pad ? 16 : 10 * phone));
    // The label needs its natural size first: its height decides below whether the line has to
    // move up to fit.
    typeLabel->sizeToFit();
    gfx::Rect typeFrame = typeLabel->frame();
    typeFrame.origin = {titleOffset.x, titleFrame.maxY() + (pad ? 10 : 7 * phone)};
    // The type line stays inside the bar.
    typeFrame.origin.y = std::min(typeFrame.y(), height - typeFrame.height() - 2);
    typeLabel->setFrame(typeFrame);
    bar->addSubview(typeLabel);
    return bar;
}

}  // namespace course_cover_view

std::shared_ptr<CourseCoverView> CourseCoverView::create(const gfx::Rect& frame,
                                                         const base::Value& info) {
    return ui::View::make<CourseCoverView>(frame, info.copy());
}

CourseCoverView::~CourseCoverView() {
    // The two requests that were given this view as delegate are cut off before anything else is
    // taken down.
    releaseCommunicators();
    // The help view hangs in the window and not in this view, so it would stay on the screen if it
    // were not removed here.
    if (lockHelpView_) lockHelpView_->removeFromSuperview();
}

void CourseCoverView::releaseCommunicators() {
    // The loop goes over the addresses of the members, so reset() empties the members and not
    // copies of them. Null ones are passed over, which allows clear() and the destructor to call
    // this one after the other.
    for (auto* communicator : {&examCommunicator_, &finishedCommunicator_, &bookCommunicator_}) {
        if (*communicator) (*communicator)->clearEnvironment();
        communicator->reset();
    }
}

void CourseCoverView::clear() {
    releaseCommunicators();
    hideHelpView();
}

// ---- Rows -------------------------------------------------------------------------------------

std::optional<std::string> CourseCoverView::sectionKeyOf(const Entry& entry) {
    // Gives the key under which a part's completion is stored. The unit is looked at before the
    // title, so a module that happens to be named like a fixed part keeps its own key. The
    // checking row has none, nor has a module without an exercise id.
    if (entry.unit) return entry.unit->exerciseId;
    if (entry.title == kStudyTitle) return std::string(kLearningSection);
    if (entry.title == kListeningTitle) return std::string(kListeningSection);
    if (entry.title == kExamTitle) return std::string(kChallengeSection);
    return std::nullopt;
}

std::optional<gfx::Color> CourseCoverView::markColorOf(const Entry& entry) {
    // A key that is not in the table, or no key at all, gives no colour, and the cell then draws
    // the row in grey.
    const auto key = sectionKeyOf(entry);
    if (!key) return std::nullopt;
    struct Mark {
        const char* key;
        gfx::Color color;
    };
    static const Mark kMarks[] = {
        {kLearningSection, gfx::Color::fromRGB255(240, 184, 0)},
        {"TYPE_TRAINING_1", gfx::Color::fromRGB255(112, 190, 65)},
        {"TYPE_TRAINING_2", gfx::Color::fromRGB255(81, 166, 248)},
        {"TYPE_TRAINING_3", gfx::Color::fromRGB255(242, 143, 25)},
        {kListeningSection, gfx::Color::fromRGB255(161, 132, 94)},
        {kChallengeSection, gfx::Color::fromRGB255(235, 93, 87)},
    };
    for (const Mark& mark : kMarks) {
        if (*key == mark.key) return mark.color;
    }
    return std::nullopt;
}

CourseCoverView::SwipeStart CourseCoverView::swipeStartFor(std::int32_t entryIndex) {
    // The tests follow the order of the rows: study first, then the modules, then listening, then
    // the exam. The last two compare the whole value, so listening and exam together start
    // listening, while any further bit would give Nothing.
    if (entryIndex & StudyBit) return SwipeStart::Study;
    if (entryIndex & ExerciseBit) return SwipeStart::FirstModule;
    if (entryIndex == ListeningBit || entryIndex == (ListeningBit | ExamBit))
        return SwipeStart::Listening;
    if (entryIndex == ExamBit) return SwipeStart::Exam;
    return SwipeStart::Nothing;
}

bool CourseCoverView::isCourseFinished() const {
    auto store = StudentStorageWrapper::sharedInstance();
    // Without a store the course counts as unfinished.
    return store && store->isMyCourseFinished(categoryId_);
}

CourseCoverView::RowState CourseCoverView::rowStateAt(std::size_t row) const {
    RowState state;
    if (row >= sectionArray_.size()) return state;
    // A course already marked as finished has all its rows finished, whatever the record of single
    // parts says.
    if (isCourseFinished()) {
        state.finished = true;
        return state;
    }
    const auto key = sectionKeyOf(sectionArray_[row]);
    // A row without a key, such as the checking row, cannot be finished.
    state.finished = key && finishedSectionInfo_.get(*key).intValue() == 1;
    // The rows share one lock, which holds until the study part is done; a course with a single
    // row has none. Row 0 can be marked locked as well, but showLock is false for it, so no lock
    // is drawn there.
    state.locked =
        finishedSectionInfo_.get(kLearningSection).intValue() != 1 && sectionArray_.size() > 1;
    state.showLock = row != 0;
    return state;
}

bool CourseCoverView::mayOpenRow(std::size_t row) const {
    // The first row is drawn open and the swipe starts it, so a tap on it starts it too (a
    // course without a study part would otherwise have no row a tap can open).
    if (row == 0) return true;
    // This mirrors the lock rule in rowStateAt. Change both together, or a row that is drawn open
    // would refuse a tap.
    return isCourseFinished() || finishedSectionInfo_.get(kLearningSection).intValue() == 1 ||
           sectionArray_.size() == 1;
}

// ---- Building the cover -----------------------------------------------------------------------

void CourseCoverView::createCustomView() {
    StudentBaseTemplateView::createCustomView();
    TestInfoManager& state = course_cover_view::app();
    // Comes first because the store lookups and the exam request below use this id.
    categoryId_ = state.currentCategoryId().value_or("");
    finishedSectionInfo_ = Value::dictionary();
    createCoverImageView();
    cellHeight_ = course_cover_view::metrics().rowHeight;
    state.setExcerciseSectionIndex(0);
    state.setExerciseUnitArray({});
    refDoneSectionInfo_ = Value::dictionary();
    if (auto exams = StudentExamManager::sharedInstance()) exams->initExamResultArray();
    // Must be known before createEntries, which turns it into a bit and, when offline, into a row.
    // createStudySectionView follows createEntries in turn, as it reads entryIndex_.
    hasExam_ = checkIfHasExam();
    createEntries();
    createStudySectionView();
    if (auto store = StudentStorageWrapper::sharedInstance())
        isFavorite_ = store->isFavoriteCategory(categoryId_);
    createSkipButton();
    promoteCandidateExamInfo();
    // With a list on disk the rows are settled from it at once, and the service is asked without a
    // loading view. Without one, this view is handed over as the place for the loading display,
    // and the answer settles the rows.
    if (StudentCourseInfoCacheManager::sharedInstance()->hasLocalExamInfoFile()) {
        resetEntries();
        checkHasExam(nullptr);
    } else {
        checkHasExam(sharedAs<ui::View>());
    }
    checkCourseInfoForBookShelf();
    auto& student = StudentGlobal::sharedInstance();
    student.setHasEnterCourse(true);
    student.setHasChangedCourseLearndCount(true);
}

void CourseCoverView::createCoverImageView() {
    const double height = course_cover_view::metrics().coverHeight;
    // The default picture stands until a download replaces it, and stays when the course has no
    // cover URL.
    coverImageView_ = ui::ImageView::create(course_cover_view::defaultCoverPicture());
    coverImageView_->setFrame({0, 0, bounds().width(), height});
    coverImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    coverImageView_->setClipsToBounds(true);
    addSubview(coverImageView_);
    const auto& url = course_cover_view::app().currentCourseCoverUrl();
    if (url && !url->empty()) loadCoverPicture(*url, true);
    courseInfoView_ = course_cover_view::makeCourseInfoBar(bounds().width());
    courseInfoView_->setFrame({0, height - courseInfoView_->bounds().height(), bounds().width(),
                               courseInfoView_->bounds().height()});
    // Added after the picture so that the bar lies on top of its lower edge.
    addSubview(courseInfoView_);
}

void CourseCoverView::createStudySectionView() {
    if (!(entryIndex_ & StudyBit) || !coverImageView_) return;
    studySectionView_ = CourseSectionView::initWithImageName_title(
        PLECommonTools::getImageNameByDeviceBasedOnPad("student_section_study"), kStudyTitle);
    // The tap handler hands its index to selectRow as a table row. createEntries pushes the study
    // part first, so its row is 0.
    studySectionView_->setIndex(0);
    std::weak_ptr<CourseCoverView> weak = sharedAs<CourseCoverView>();
    studySectionView_->setDidSelectedSection([weak](const std::string&, std::size_t index) {
        if (auto self = weak.lock()) self->selectRow(index);
    });
    if (isLearned()) studySectionView_->setFinished();
    // At the right of the cover picture, just above its information bar.
    const gfx::Rect section = studySectionView_->frame();
    const double margin = DeviceTools::isPad() ? 24 : 12;
    const double bottom =
        courseInfoView_ ? courseInfoView_->frame().minY() : coverImageView_->frame().maxY();
    // On a pad with the bar starting at 380 - 78 = 302, a section 100 by 80 gets y = 302 - 80 - 12
    // = 210 and ends 24 from the right edge. The max keeps a tall section from starting above the
    // view.
    studySectionView_->setFrame({bounds().width() - section.width() - margin,
                                 std::max(0.0, bottom - section.height() - margin / 2),
                                 section.width(), section.height()});
    addSubview(studySectionView_);
}

void CourseCoverView::loadCoverPicture(const std::string& url, bool cacheForCatalog) {
    auto placeholder = course_cover_view::defaultCoverPicture();
    // False is passed for a cover that was learnt from the book's list: it is shown but not stored
    // for the catalogue tile.
    if (!cacheForCatalog) {
        UIImageView_WebCache::setImageWithURL_placeholderImage(coverImageView_, url, placeholder);
        return;
    }
    // The completion captures nothing of this view, so it can still store the picture after the
    // cover has gone.
    UIImageView_WebCache::setImageWithURL_placeholderImage_completed(
        coverImageView_, url, placeholder, [](const std::shared_ptr<const gfx::Image>& image) {
            const auto& catalog = StudentGlobal::sharedInstance().currentCatalogId();
            if (!image || StudentGlobal::sharedInstance().studyType() != 0 || !catalog) return;
            std::int64_t catalogId = 0;
            try {
                catalogId = std::stoll(*catalog);
            } catch (...) {
                return;  // a catalog id that is no number names no cover file
            }
            auto cache = StudentCourseInfoCacheManager::sharedInstance();
            // The tile is told only when the picture has been stored, because the notification
            // carries the path of the stored file.
            if (!cache->cacheCover_forCatalog(image, catalogId)) return;
            course_cover_view::post(
                StudentCatalogViewController::kUpdateTileViewBackImage,
                Value::dictionary(
                    {{"catalogId", *catalog},
                     {"cover", cache->getCachedCatalogCoverFilePathWithCatalog(catalogId)}}));
        });
}

void CourseCoverView::createEntries() {
    // Rows, bits and reference entries are built side by side and must agree. A part missing from
    // the bits could not be started by the swipe, and one missing from the reference would not be
    // needed for finishing the course.
    std::weak_ptr<CourseCoverView> weak = sharedAs<CourseCoverView>();
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleSwipeLeft();
    });
    swipe->setDirection(ui::SwipeDirection::Left);
    addGestureRecognizer(swipe);

    sectionArray_.clear();
    entryIndex_ = 0;
    TestInfoManager& state = course_cover_view::app();
    auto store = StudentStorageWrapper::sharedInstance();
    const bool favoriteShown = CommonGlobal::sharedInstance().isForFavoriteShow();
    // A favourite brings its parts from the stored record, where sectionInfo holds the bits that
    // handleDidGetCourseInfo_bookId saved from entryIndex_. In all other cases the run says which
    // parts exist.
    if (favoriteShown && state.isCurrentCategoryFavorited() && store) {
        const Value favorite = store->getFavoriteCategoryById(categoryId_);
        state.setCurrentBookId(course_cover_view::textOf(favorite.get("bookId")));
        entryIndex_ = static_cast<std::int32_t>(favorite.get("sectionInfo").integerValue());
        if (entryIndex_ & StudyBit) {
            sectionArray_.push_back({kStudyTitle, std::nullopt});
            // The value 1 is what a finished part has in the store's record, so the two
            // dictionaries can be compared as a whole later.
            refDoneSectionInfo_.set(kLearningSection, 1);
        }
        if (entryIndex_ & ExerciseBit) addModuleRows();
        if (entryIndex_ & ListeningBit) {
            sectionArray_.push_back({kListeningTitle, std::nullopt});
            refDoneSectionInfo_.set(kListeningSection, 1);
        }
    } else {
        // The book id stays the one the lesson was opened with: the run's course data is stored
        // under it, and the study parts read it from there.
        if (courseRun().hasCourse()) {
            entryIndex_ |= StudyBit;
            sectionArray_.push_back({kStudyTitle, std::nullopt});
            refDoneSectionInfo_.set(kLearningSection, 1);
        }
        if (courseRun().hasExercise()) {
            entryIndex_ |= ExerciseBit;
            addModuleRows();
        }
        if (courseRun().hasListening()) {
            entryIndex_ |= ListeningBit;
            sectionArray_.push_back({kListeningTitle, std::nullopt});
            refDoneSectionInfo_.set(kListeningSection, 1);
        }
    }
    if (hasExam_) entryIndex_ |= ExamBit;
    courseRun().setHasExam(hasExam_);
    // Online, the last row is a placeholder that resetEntries turns into the exam row or takes
    // away. Offline no answer will come, so the cached list decides here.
    if (NetworkTools::isNetConnected()) {
        sectionArray_.push_back({kCheckingTitle, std::nullopt});
    } else if (hasExam_) {
        sectionArray_.push_back({kExamTitle, std::nullopt});
    }
    createTableView();
}

void CourseCoverView::addModuleRows() {
    const std::vector<ExerciseUnit> units = ExerciseSplitRuleManager().getExerciseUnitArrayInfo();
    for (const ExerciseUnit& unit : units) {
        sectionArray_.push_back({unit.title.value_or(""), unit});
        // A module without an exercise id gets a row but no reference entry, so it does not hold
        // back the finishing of the course.
        if (unit.exerciseId) refDoneSectionInfo_.set(*unit.exerciseId, 1);
    }
    // beginExercise passes on only an index, so the shared state must hold the same units in the
    // same order as the rows.
    course_cover_view::app().setExerciseUnitArray(units);
}

void CourseCoverView::createTableView() {
    // The table fills what is left below the picture. If the view is shorter than the picture, the
    // height becomes 0 and not negative.
    const double top = coverImageView_ ? coverImageView_->frame().maxY() : 0;
    tableView_ =
        ui::TableView::create({0, top, bounds().width(), std::max(0.0, bounds().height() - top)});
    tableView_->setSeparatorInset({0, 0, 0, 0});
    tableView_->setBackgroundColor(gfx::Color::white());
    tableView_->setDataSource(sharedAs<CourseCoverView>());
    tableView_->setDelegate(sharedAs<CourseCoverView>());
    PLECommonTools::setExtraCellLineHidden(tableView_);
    addSubview(tableView_);
    tableView_->reloadData();
}

void CourseCoverView::createSkipButton() {
    // For other study types skipButton_ stays null, which setFuncButton reads as no button. The
    // button is not added to this view: it goes into the navigation bar.
    if (StudentGlobal::sharedInstance().studyType() != 2) return;
    skipButton_ = ui::Button::create({0, 0, 60, 30});
    skipButton_->setTitle_forState(std::string(kSkipTitle), ui::ControlState::Normal);
    skipButton_->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
    skipButton_->titleLabel()->setFont(
        PLECommonTools::pingFangLightFont(course_cover_view::metrics().skipFontSize));
    std::weak_ptr<CourseCoverView> weak = sharedAs<CourseCoverView>();
    skipButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->skipCourse();
        },
        ui::ControlEvent::TouchUpInside);
}

// ---- The exam list ----------------------------------------------------------------------------

void CourseCoverView::promoteCandidateExamInfo() {
    // Puts the exam list that handleExamCheckAnswer set aside on an earlier opening in place of
    // the current one. Without a candidate, or with an empty path, the current list stays.
    auto cache = StudentCourseInfoCacheManager::sharedInstance();
    const std::string candidate = cache->getCurrentCandidateExamInfoFilePath();
    if (candidate.empty() || !base::FileManager::exists(candidate)) return;
    const std::string current = cache->getCurrentExamInfoFilePath();
    if (current.empty()) return;
    // The old file goes first, so that its name is free for the move.
    if (base::FileManager::exists(current)) base::FileManager::remove(current);
    base::FileManager::move(candidate, current);
}

bool CourseCoverView::checkIfHasExam() const {
    auto cache = StudentCourseInfoCacheManager::sharedInstance();
    if (!cache->hasLocalExamInfoFile()) return false;
    const Value list = cache->getExamInfo();
    // A stored list that is empty, or that is not an array, means there is no exam.
    return list.isArray() && !list.empty();
}

void CourseCoverView::checkHasExam(const std::shared_ptr<ui::View>& loadingView) {
    // Offline there is no answer to wait for, so the rows are settled from the hasExam_ found
    // earlier.
    if (!NetworkTools::isNetConnected()) {
        resetEntries();
        return;
    }
    // One exam check is kept at a time: the earlier communicator is cleared before the pointer to
    // it is replaced.
    if (examCommunicator_) examCommunicator_->clearEnvironment();
    examCommunicator_ = std::make_shared<StudentServerCommunicator>();
    examCommunicator_->prepare_loadingInView(sharedAs<CourseCoverView>(), loadingView);
    examCommunicator_->setTag(ExamCheck);
    examCommunicator_->getExamInfoByCategoryId(categoryId_);
}

void CourseCoverView::handleRequestCompletion(net::HttpRequest& request) {
    // Only the exam check answers here: the book's list answers with its book id, and the
    // finished report has no delegate.
    if (!examCommunicator_) return;
    handleExamCheckAnswer(ServerCommunicator::parseObjectFromRequest(request));
}

void CourseCoverView::handleRequestFail(net::HttpRequest&) {
    if (!examCommunicator_) return;
    // A failure is passed on as a default Value, which is not an array, so the cached list
    // decides.
    handleExamCheckAnswer(Value());
}

void CourseCoverView::handleExamCheckAnswer(const Value& answer) {
    // There are three outcomes. An answer that is not an array falls back on the cached list. A
    // first list becomes the current one and settles the rows. If a list is already on disk, the
    // new one is kept as a candidate for the next opening, while examInfo_ serves this one.
    auto cache = StudentCourseInfoCacheManager::sharedInstance();
    if (!answer.isArray()) {
        hasExam_ = checkIfHasExam();
        courseRun().setHasExam(hasExam_);
        resetEntries();
        return;
    }
    examInfo_ = answer;
    hasExam_ = !answer.empty();
    courseRun().setHasExam(hasExam_);
    // The swipe starts the first row's part: a course whose only part is an exam found now has
    // that row first, so the swipe must know of it too.
    if (hasExam_) entryIndex_ |= ExamBit;
    if (!cache->hasLocalExamInfoFile()) {
        cache->cacheExamInfo(answer);
        resetEntries();
        return;
    }
    if (!answer.empty()) cache->cacheCandidateExamInfo(answer);
    // The rows were made from the cached list: when the service now says otherwise about the
    // exam, they are made again, so that the listening row and the exam row each start their own
    // part.
    const bool examRowShown =
        std::any_of(sectionArray_.begin(), sectionArray_.end(),
                    [](const Entry& e) { return !e.unit && e.title == kExamTitle; });
    if (examRowShown != hasExam_) resetEntries();
}

void CourseCoverView::resetEntries() {
    // This may run several times for one cover. After the first pass no placeholder is left, and
    // an exam row that is already there is not added again.
    const auto placeholder =
        std::find_if(sectionArray_.begin(), sectionArray_.end(),
                     [](const Entry& e) { return !e.unit && e.title == kCheckingTitle; });
    const auto examRow =
        std::find_if(sectionArray_.begin(), sectionArray_.end(),
                     [](const Entry& e) { return !e.unit && e.title == kExamTitle; });
    if (hasExam_) {
        if (placeholder != sectionArray_.end()) {
            // Renamed in place: the placeholder was pushed last, and doOptions_index counts on the
            // exam being the last row.
            placeholder->title = kExamTitle;
        } else if (examRow == sectionArray_.end()) {
            sectionArray_.push_back({kExamTitle, std::nullopt});
        }
        refDoneSectionInfo_.set(kChallengeSection, 1);
    } else {
        // Worked out before the rows are erased below. The message is meant for a course that has
        // no other part, and only when the device is online.
        const bool onlyPlaceholder =
            sectionArray_.size() == 1 && placeholder != sectionArray_.end();
        if (NetworkTools::isNetConnected() && onlyPlaceholder) {
            PLECommonTools::showMsgBox_title(StudentGlobal::sharedInstance().studyType() == 1
                                                 ? kNoContentMessageForClass
                                                 : kNoContentMessage,
                                             "提示");
        }
        // Neither the placeholder nor an exam row of an earlier list stays.
        std::erase_if(sectionArray_, [](const Entry& e) {
            return !e.unit && (e.title == kCheckingTitle || e.title == kExamTitle);
        });
        refDoneSectionInfo_.remove(kChallengeSection);
        // Row, reference entry and bit go together. A reference entry left behind would keep the
        // course from being finished, and a bit left behind would let the swipe start an exam that
        // is not there.
        entryIndex_ &= ~ExamBit;
    }
    if (tableView_) tableView_->reloadData();
    checkIsAllPartFinished();
}

void CourseCoverView::checkIsAllPartFinished() {
    // The run keeps the parts, so that the end of a part can tell when the last one is done.
    courseRun().setCourseSections(refDoneSectionInfo_.copy());
    bool finished = isCourseFinished();
    if (!finished) {
        if (auto store = StudentStorageWrapper::sharedInstance()) {
            // The store gets the parts the course has and returns those done. With study and
            // listening in the reference and only study returned, the two differ and the course is
            // unfinished; once listening is returned as well, they are equal.
            const Value done =
                store->saveMyCourseRecord_sectionInfo(categoryId_, refDoneSectionInfo_);
            finishedSectionInfo_ = done.isDictionary() ? done : Value::dictionary();
            finished = finishedSectionInfo_ == refDoneSectionInfo_;
        }
        // The marks and locks depend on finishedSectionInfo_, which has just changed, so the rows
        // are drawn again.
        if (tableView_) tableView_->reloadData();
    }
    // The study part's entry carries its flag once the part is done.
    if (studySectionView_ && !sectionArray_.empty() && sectionArray_.front().title == kStudyTitle &&
        rowStateAt(0).finished)
        studySectionView_->setFinished();
    if (finishedCommunicator_) finishedCommunicator_->clearEnvironment();
    // Its answer and its failure change nothing: it has no delegate.
    finishedCommunicator_ = std::make_shared<StudentServerCommunicator>();
    finishedCommunicator_->prepare_loadingInView({}, nullptr);
    finishedCommunicator_->setTag(FinishedReport);
    // Sent on each pass, with false as well as true, and not only when the course becomes
    // finished.
    finishedCommunicator_->setCategory_allPartFinished(categoryId_, finished);
}

// ---- The book's course list -------------------------------------------------------------------

void CourseCoverView::checkCourseInfoForBookShelf() {
    TestInfoManager& state = course_cover_view::app();
    const auto& url = state.currentCourseCoverUrl();
    // The book's list is needed only for study type 0, and only when no cover URL is known yet.
    if (StudentGlobal::sharedInstance().studyType() != 0 || (url && !url->empty())) return;
    const std::string bookId = state.currentBookId().value_or("");
    auto cache = StudentCourseInfoCacheManager::sharedInstance();
    const Value cached = cache->getCachedBookCategoryInfoByBookId(bookId);
    // A cached record that has a cover answers at once and saves the request.
    if (course_cover_view::courseRecordIn(cached, categoryId_).has("cover")) {
        handleDidGetCourseInfo_bookId(cached, bookId);
        return;
    }
    // The service names books by number; another id has no list to ask for.
    std::int64_t number = 0;
    try {
        std::size_t used = 0;
        // stoll stops at the first character that does not fit, so the number of characters used
        // is checked: "12a" uses 2 of 3 and is refused. Text without a leading number, or a number
        // too large, throws and ends in the catch.
        number = std::stoll(bookId, &used);
        if (used != bookId.size()) return;
    } catch (...) {
        return;
    }
    if (bookCommunicator_) bookCommunicator_->clearEnvironment();
    bookCommunicator_ = std::make_shared<StudentServerCommunicator>();
    bookCommunicator_->prepare_loadingInView(sharedAs<CourseCoverView>(), nullptr);
    // The book id travels with the request and comes back beside the answer, so the list is cached
    // under the book it was asked for, even if the current book has changed by then.
    bookCommunicator_->setAdditionalInfo(Value(bookId));
    bookCommunicator_->getBookCategoryInfo(number);
}

void CourseCoverView::handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                             const Value& info) {
    if (!bookCommunicator_) return;
    const Value answer = ServerCommunicator::parseObjectFromRequest(request);
    // Any other kind of answer is dropped before it can reach the cache, and the cover stays as it
    // is.
    if (!answer.isDictionary()) return;
    const std::string bookId = info.stringValue();
    StudentCourseInfoCacheManager::sharedInstance()->cacheBookCategoryInfo_byBookId(answer, bookId);
    handleDidGetCourseInfo_bookId(answer, bookId);
}

void CourseCoverView::handleDidGetCourseInfo_bookId(const Value& info, const std::string&) {
    TestInfoManager& state = course_cover_view::app();
    const Value record = course_cover_view::courseRecordIn(info, categoryId_);
    // A list without this course changes nothing, neither the shared state nor the favourite.
    if (!record.isDictionary()) return;
    // Only fields that the record has replace those in the shared state. The URL is stored first
    // and read back below, so the download and the favourite use the same one.
    if (record.get("cover").isString())
        state.setCurrentCourseCoverUrl(state.getCoverImageUrl(record.get("cover").stringValue()));
    if (record.has("difficulty")) state.setCurrentCourseDifficulty(record.get("difficulty"));
    if (record.has("course_type"))
        state.setCurrentCourseType(course_cover_view::textOf(record.get("course_type")));
    const auto& url = state.currentCourseCoverUrl();
    if (url && !url->empty()) loadCoverPicture(*url, false);
    auto store = StudentStorageWrapper::sharedInstance();
    if (!CommonGlobal::sharedInstance().isForFavoriteShowCategory() || !store) return;
    // The favourite is replaced as a whole: the old record is deleted, then one with the new
    // values added. createEntries reads sectionInfo and bookId back when the course is opened from
    // the favourites.
    store->deleteFavoriteCategory(categoryId_);
    store->addFavoriteCategory(Value::dictionary({
        {"id", categoryId_},
        {"name", state.currentCourseName().value_or("")},
        {"sectionInfo", std::int64_t{entryIndex_}},
        {"bookId", state.currentBookId().value_or("")},
        {"lastModified", store->getLastModified(categoryId_)},
        {"courseType", state.currentCourseType().value_or("")},
        {"difficulty", state.currentCourseDifficulty().isNilOrNull()
                           ? Value("0")
                           : Value(course_cover_view::textOf(state.currentCourseDifficulty()))},
        {"coverUrl", url.value_or("")},
    }));
}

// ---- Table ------------------------------------------------------------------------------------

std::size_t CourseCoverView::tableView_numberOfRowsInSection(ui::TableView&, std::size_t) {
    return sectionArray_.size();
}

std::shared_ptr<ui::TableViewCell> CourseCoverView::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    const std::size_t row = indexPath.row;
    // A row beyond the array gets a blank cell, so the entry below is not read out of range.
    if (row >= sectionArray_.size()) return ui::TableViewCell::create({});
    const Entry& entry = sectionArray_[row];
    const RowState state = rowStateAt(row);
    // A new cell is made on each call, because a CourseCoverCell cannot take on another state.
    auto cell = CourseCoverCell::initWithTitle_markColor_isFinished_isLocked_showLock(
        entry.title, markColorOf(entry), state.finished, state.locked, state.showLock);
    cell->setAccessibilityLabel(entry.title);
    return cell;
}

std::optional<double> CourseCoverView::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                         const ui::IndexPath&) {
    return cellHeight_;
}

void CourseCoverView::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    selectRow(indexPath.row);
}

// ---- Starting the parts -----------------------------------------------------------------------

void CourseCoverView::selectRow(std::size_t row) {
    auto collector = PLEDataCollector::sharedInstance();
    // The time is recorded for any tap, also one that ends at the lock help. The collection at the
    // end of the method is reached only by taps that were not refused.
    if (collector) collector->recordEnterModuleDate();
    if (row >= sectionArray_.size()) return;
    // The part starts by notification, which may take this cover away: work on copies.
    const Entry entry = sectionArray_[row];
    const bool mayOpen = mayOpenRow(row);
    if (!entry.unit) {
        // The study part opens while the others are locked, since finishing it is what unlocks
        // them.
        if (!mayOpen && entry.title != kStudyTitle) return showLockedHelpView();
        doOptions_index(entry.title, row);
    } else {
        if (!mayOpen) return showLockedHelpView();
        beginExercise(row);
    }
    // From here on only the local collector is used and no member, in keeping with the copies
    // taken above.
    if (collector) collector->startBeginModuleCollectionByEntryMethod(std::string("manual"));
}

void CourseCoverView::doOptions_index(const std::string& title, std::size_t row) {
    // Listening and exam are told apart by their place and not by their title. With an exam, it is
    // the last row and listening the one before it: of four rows, row 2 starts listening and row 3
    // the exam. Without an exam only listening can be meant.
    if (title == kStudyTitle) return beginLearn();
    if (title != kListeningTitle && title != kExamTitle) return;
    if (!hasExam_) return beginListen();
    const std::size_t count = sectionArray_.size();
    if (row + 2 == count) return beginListen();
    if (row + 1 == count) return beginExam();
}

void CourseCoverView::handleSwipeLeft() {
    // No lock test is needed here: the swipe starts the part of the first row, which mayOpenRow
    // allows in any state.
    switch (swipeStartFor(entryIndex_)) {
        case SwipeStart::Study:
            return beginLearn();
        case SwipeStart::FirstModule:
            return beginExercise(entryIndex_ & StudyBit ? 1 : 0);
        case SwipeStart::Listening:
            return beginListen();
        case SwipeStart::Exam:
            return beginExam();
        case SwipeStart::Nothing:
            return;
    }
}

void CourseCoverView::beginLearn() {
    course_cover_view::app().startRecordCoursePartEvent(std::string(kStudyTitle));
    // Section and test index are set before the notification goes out, because a receiver may read
    // them from the run straight away.
    courseRun().setCourseSection(CourseRun::Study);
    courseRun().setCurrentTestIndex(0);
    course_cover_view::post(
        notify::kMsgShowTestContent,
        Value::dictionary({{"ShowCoverKey", Value(false)}, {"ShowStudyOnlyKey", Value(true)}}));
}

void CourseCoverView::beginExercise(std::size_t row) {
    // Turns a table row into a module index. With a study part above them, row 1 is module 0;
    // without one, row 0 is.
    const std::size_t index = (entryIndex_ & StudyBit) && row > 0 ? row - 1 : row;
    course_cover_view::app().beginExercise(static_cast<std::int64_t>(index));
}

void CourseCoverView::beginListen() {
    // The question itself marks the tip as seen, so the tip normally comes up once per user.
    // Listening then starts from hideTipView, when the student taps.
    if (isFirstDoTest(kListenTipKey)) return showTipView(ListeningTip);
    doBeginListen();
}

void CourseCoverView::doBeginListen() {
    courseRun().setCourseSection(CourseRun::Listening);
    course_cover_view::post(notify::kBeginListening);
}

void CourseCoverView::beginExam() {
    // The same detour as in beginListen, under a key of its own, so seeing one tip does not use up
    // the other.
    if (isFirstDoTest(kExamTipKey)) return showTipView(ExamTip);
    doBeginExam();
}

void CourseCoverView::doBeginExam() {
    courseRun().setCourseSection(CourseRun::ExamPractice);
    auto exams = StudentExamManager::sharedInstance();
    if (!exams) return;
    // A list fetched for this opening goes straight to the manager. If the service gave none,
    // examInfo_ is not an array and the manager starts the exam without one.
    if (examInfo_.isArray()) {
        exams->handleGetExamInfo(examInfo_);
    } else {
        exams->beginExam();
    }
}

// ---- First-time tips and the lock help --------------------------------------------------------

bool CourseCoverView::isFirstDoTest(const std::string& tipKey) {
    // Asking has a side effect: the first call for a user and key writes "N" and returns true, and
    // later calls find it and return false. The file maps each user to such keys, with the empty
    // name standing in when there is no user. A file that cannot be read counts as empty.
    const std::string path = PathTools::getAppDocumentPath() + "/" + kFirstDoFile;
    const std::string user = CommonGlobal::sharedInstance().currentUsername().value_or("");
    Value file = Value::dictionary();
    if (base::FileManager::exists(path)) {
        const auto read = base::PropertyList::readFile(path);
        if (read.ok() && read.value.isDictionary()) file = read.value.copy();
    }
    // The whole file is rewritten below, so this user's entries are copied, changed and put back
    // into it. That keeps this user's other tip and the entries of other users.
    Value mine = file.get(user).isDictionary() ? file.get(user).copy() : Value::dictionary();
    if (mine.get(tipKey).isString() && mine.get(tipKey).stringValue() == "N") return false;
    mine.set(tipKey, "N");
    file.set(user, mine);
    // A record that cannot be written only means the tip may show again.
    base::PropertyList::writeFile(path, file, base::PropertyListFormat::Xml);
    return true;
}

void CourseCoverView::showTipView(std::int64_t tag) {
    // A tip still on the screen is taken away first; otherwise the pointer to it would be lost and
    // it would stay.
    if (tipView_) tipView_->removeFromSuperview();
    tipView_ = ui::View::create(bounds());
    tipView_->setBackgroundColor(gfx::Color::fromRGB255(1, 1, 1, 0.5));
    // The tag remembers which part is waiting behind the tip. hideTipView reads it to go on with
    // that part.
    tipView_->setTag(tag);
    std::weak_ptr<CourseCoverView> weak = sharedAs<CourseCoverView>();
    tipView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->hideTipView();
        }));
    addSubview(tipView_);
    // The remainder is 0 or 1 and picks one of two pictures: a 1 gives practice_first_alert_1.png
    // on a pad and practice_first_alert_1_iPhone.png otherwise.
    const unsigned pick = base::Random::shared().next32() % 2;
    const std::string name = "practice_first_alert_" + std::to_string(pick) +
                             (DeviceTools::isPad() ? ".png" : "_iPhone.png");
    if (auto picture = PLEUICreator::createImageViewFromImagename_use2X(name, true)) {
        PositionTools::placeView_atTheRightBottomOfTheView_offset(picture, tipView_, {23, 24});
    }
}

void CourseCoverView::hideTipView() {
    if (!tipView_) return;
    // The tag is read and the tip dropped before the part starts, because the start may take this
    // cover away. With tipView_ null, a second tap returns at the top and does not start the part
    // twice.
    const std::int64_t tag = tipView_->tag();
    tipView_->removeFromSuperview();
    tipView_.reset();
    if (tag == ListeningTip) doBeginListen();
    if (tag == ExamTip) doBeginExam();
}

void CourseCoverView::showLockedHelpView() {
    auto screen = window();
    // The help covers the whole window and not just this view, so without a window there is
    // nothing to show it in.
    if (!screen) return;
    // Built on first need and kept in the member, so a further tap on a locked row while it is up
    // does not stack a second one.
    if (!lockHelpView_) {
        lockHelpView_ = ui::View::create(screen->bounds());
        lockHelpView_->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
        std::weak_ptr<CourseCoverView> weak = sharedAs<CourseCoverView>();
        lockHelpView_->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
                if (auto self = weak.lock()) self->hideHelpView();
            }));
        if (auto picture = PLEUICreator::createImageViewFromImagename_use2X(
                PLECommonTools::getImageNameByDeviceBasedOnPad("course_cover_lock_help"), true)) {
            PositionTools::placeView_atTheRightBottomOfTheView_offset(picture, lockHelpView_,
                                                                      {23, 24});
        }
    }
    screen->addSubview(lockHelpView_);
}

void CourseCoverView::hideHelpView() {
    if (!lockHelpView_) return;
    lockHelpView_->removeFromSuperview();
    // Dropping the view here means the next showing builds it afresh, with the window's size at
    // that time.
    lockHelpView_.reset();
}

// ---- The holding screen -----------------------------------------------------------------------

void CourseCoverView::whenPageTransitionBegin() {
    StudentBaseTemplateView::whenPageTransitionBegin();
    setFuncButton();
}

void CourseCoverView::setFuncButton() {
    auto screen = PLECommonTools::getUIViewControllerFromView(sharedAs<ui::View>());
    // A view that is not yet inside a controller has no navigation bar to change.
    if (!screen) return;
    // Without a skip button the item has no view, which clears the right side of the bar.
    screen->navigationItem()->setRightBarButtonItem(
        skipButton_ ? ui::BarButtonItem::createWithCustomView(skipButton_) : nullptr);
}

void CourseCoverView::whenPageTransitionFinished() {
    StudentBaseTemplateView::whenPageTransitionFinished();
    // isLearned is also true for a course without a study part, so the animation is asked for only
    // when there is one still to be learnt.
    if (!isLearned()) course_cover_view::post(kMsgShowCourseSectionAnimation);
}

bool CourseCoverView::isLearned() const {
    if (!courseRun().hasCourse()) return true;
    auto store = StudentStorageWrapper::sharedInstance();
    // Without a store the study part counts as not learnt.
    return store && store->isCourseLearned(categoryId_);
}

void CourseCoverView::skipCourse() {
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->startStudentSkipCourseCollectionBySkipType(std::string("learning"));
    auto& collectorState = PLEDataCollectorGlobal::sharedInstance();
    collectorState.setIsJustBought(false);
    collectorState.setIsJustDownloaded(false);
    // From the dismissal on, only shared objects are used and no member, since closing the screen
    // may release this view.
    if (auto home = StudentGlobal::sharedInstance().homeViewController()) {
        home->dismissViewControllerAnimated(false);
    }
    RecommendCourseManager::sharedInstance().askForNextRecommendCourse();
}
