#pragma once
// CourseCoverView: the first page of a student's course run. Under the course's cover picture and
// its information bar it lists the parts of the course, one row each, always in this order: the
// study part, the exercise modules, the listening test and the exam (or "Checking..." while the
// exam server is asked whether the course has one). It decides which rows exist (the entry bits),
// which are finished and which are locked (every part but the first waits for the study part),
// reports to the server whether all parts are finished, fetches a missing cover picture, shows a
// first-time tip before the first listening test and the first exam, and starts the chosen part.
//
// It has no answers, countdown or score. Its three requests (exam check, finished report, the
// book's course list) end with it: once it is cleared or released no answer reaches it. The exam
// list the check finds is cached; a newer list found while one was cached waits as a candidate
// and becomes current the next time a cover of the course is built. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "src/exam/run/ExerciseUnit.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "src/templates/student/StudentBaseTemplateView.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui
class StudentServerCommunicator;
class CourseSectionView;

class CourseCoverView : public StudentBaseTemplateView,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public ServerCommunicatorDelegate {
  public:
    // The parts a course has, or-ed into entryIndex().
    enum EntryBit : std::int32_t { StudyBit = 1, ExerciseBit = 2, ListeningBit = 4, ExamBit = 8 };
    enum Tag : std::int64_t { ExamCheck = 0, FinishedReport = 1 };
    enum TipTag : std::int64_t { ExamTip = 100, ListeningTip = 101 };

    static constexpr const char* kStudyTitle = "自主学习";
    static constexpr const char* kListeningTitle = "听力测验";
    static constexpr const char* kExamTitle = "考题实战";
    static constexpr const char* kCheckingTitle = "Checking...";
    static constexpr const char* kLearningSection = "TYPE_LEARNING";
    static constexpr const char* kListeningSection = "TYPE_LISTENING";
    static constexpr const char* kChallengeSection = "TYPE_CHALLENGE";
    static constexpr const char* kNoContentMessage =
        "未找到本课内容，可能是由于网络原因造成课程信息获取失败，请您退出本课后再次尝试获取。";
    static constexpr const char* kNoContentMessageForClass =
        "未找到本课内容，请检查网络，或与老师确认是否删除了本课。";
    static constexpr const char* kSkipTitle = "下一课";
    // The first-time record: user name -> {tip key -> "N"}, in the edition's documents folder.
    static constexpr const char* kFirstDoFile = "userFirstDoInfo.plist";
    static constexpr const char* kListenTipKey = "typeOfListen";
    static constexpr const char* kExamTipKey = "typeOfExam";
    static constexpr const char* kMsgShowCourseSectionAnimation = "MsgShowCourseSectionAnimation";

    // One row: a fixed part by its title ("Checking..." included), or an exercise module.
    struct Entry {
        std::string title;
        std::optional<ExerciseUnit> unit;
    };
    // What a left swipe on the cover starts: the first row's part.
    enum class SwipeStart { Nothing, Study, FirstModule, Listening, Exam };

    static std::shared_ptr<CourseCoverView> create(const gfx::Rect& frame, const base::Value& info);
    using StudentBaseTemplateView::StudentBaseTemplateView;
    ~CourseCoverView() override;
    std::string className() const override { return "CourseCoverView"; }

    // --- Rows -----------------------------------------------------------------------------------
    // The row's section key: a fixed part's, a module's id; none for "Checking...".
    static std::optional<std::string> sectionKeyOf(const Entry& entry);
    // The row's mark colour; none for "Checking..." and for a module of an unknown id.
    static std::optional<gfx::Color> markColorOf(const Entry& entry);
    static SwipeStart swipeStartFor(std::int32_t entryIndex);
    // Per row: finished, locked and whether a lock (or open lock) is shown instead of a mark.
    struct RowState {
        bool finished = false;
        bool locked = false;
        bool showLock = false;
    };
    RowState rowStateAt(std::size_t row) const;
    // Whether the row's part may be started by a tap.
    bool mayOpenRow(std::size_t row) const;

    // --- The student's choices ------------------------------------------------------------------
    void selectRow(std::size_t row);
    void handleSwipeLeft();
    void skipCourse();
    void hideTipView();
    void hideHelpView();
    // Answers whether the tip of `tipKey` is due for the current user, and marks it shown.
    static bool isFirstDoTest(const std::string& tipKey);

    // --- Page engine hooks ----------------------------------------------------------------------
    void whenPageTransitionBegin() override;
    void whenPageTransitionFinished() override;
    void clear() override;

    // --- State (read by tests and the screen) ---------------------------------------------------
    const std::vector<Entry>& entries() const { return sectionArray_; }
    std::int32_t entryIndex() const { return entryIndex_; }
    bool hasExam() const { return hasExam_; }
    const base::Value& refDoneSectionInfo() const { return refDoneSectionInfo_; }
    const base::Value& finishedSectionInfo() const { return finishedSectionInfo_; }
    const base::Value& examInfo() const { return examInfo_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::View>& tipView() const { return tipView_; }
    const std::shared_ptr<ui::View>& lockHelpView() const { return lockHelpView_; }
    const std::shared_ptr<ui::Button>& skipButton() const { return skipButton_; }
    const std::shared_ptr<ui::ImageView>& coverImageView() const { return coverImageView_; }
    const std::shared_ptr<ui::View>& courseInfoView() const { return courseInfoView_; }
    // The study part's entry on the cover picture (with a study part only): it bobs its picture
    // while the part waits to be done, carries the red flag once it is, and starts the part.
    const std::shared_ptr<CourseSectionView>& studySectionView() const { return studySectionView_; }
    double cellHeight() const { return cellHeight_; }

    // --- ui::TableViewDataSource / ui::TableViewDelegate ----------------------------------------
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    // --- ServerCommunicatorDelegate: the exam check, and the book's course list -----------------
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    void handleRequestCompletion_additionalInfo(net::HttpRequest& request,
                                                const base::Value& info) override;
    bool respondsToRequestFail() const override { return true; }
    bool respondsToRequestFail_additionalInfo() const override { return true; }

  protected:
    void createCustomView() override;

  private:
    void createCoverImageView();
    void loadCoverPicture(const std::string& url, bool cacheForCatalog);
    void createEntries();
    void addModuleRows();
    void createTableView();
    void createSkipButton();
    void createStudySectionView();
    void promoteCandidateExamInfo();
    bool checkIfHasExam() const;
    void checkHasExam(const std::shared_ptr<ui::View>& loadingView);
    void handleExamCheckAnswer(const base::Value& answer);
    void resetEntries();
    void checkIsAllPartFinished();
    void checkCourseInfoForBookShelf();
    void handleDidGetCourseInfo_bookId(const base::Value& info, const std::string& bookId);
    bool isCourseFinished() const;
    bool isLearned() const;

    void doOptions_index(const std::string& title, std::size_t row);
    void beginLearn();
    void beginExercise(std::size_t row);
    void beginListen();
    void doBeginListen();
    void beginExam();
    void doBeginExam();
    void showTipView(std::int64_t tag);
    void showLockedHelpView();
    void setFuncButton();
    void releaseCommunicators();

    std::string categoryId_;
    std::int32_t entryIndex_ = 0;
    std::vector<Entry> sectionArray_;
    base::Value refDoneSectionInfo_ = base::Value::dictionary();
    base::Value finishedSectionInfo_ = base::Value::dictionary();
    bool hasExam_ = false;
    base::Value examInfo_;
    bool isFavorite_ = false;
    double cellHeight_ = 98;

    std::shared_ptr<StudentServerCommunicator> examCommunicator_;
    std::shared_ptr<StudentServerCommunicator> finishedCommunicator_;
    std::shared_ptr<StudentServerCommunicator> bookCommunicator_;
    std::shared_ptr<ui::ImageView> coverImageView_;
    std::shared_ptr<ui::View> courseInfoView_;
    std::shared_ptr<CourseSectionView> studySectionView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> tipView_;
    std::shared_ptr<ui::View> lockHelpView_;
    std::shared_ptr<ui::Button> skipButton_;
};
