#pragma once
// IntelligentRecommendView: the course-choice screen's recommendation face. For one catalog and
// one of the teacher's classes it shows the courses the service recommends as a row of course
// cards that swipe sideways; tapping a card opens that course through "CategoryIsSelected". The
// class is chosen in a drop-down that also offers the pseudo-class "系统推荐" (the service's own
// choice, id -100, asked for without a group).
//
// Lists are cached per class (TeacherCourseInfoCacheManager) and refreshed with an entity tag: a
// cached list shows at once and the request runs quietly in the background; without one the
// request runs under a loading overlay. The tag of a list is stored only together with the list it
// came with, so an answer whose body cannot be read leaves the last good list shown and current.
// The chosen class and each class's last chosen course survive in the cache, so the next view of
// the catalog starts on them.
//
// Setting titleLableText builds the view (set catalogId first). Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/Common/widgets/PLESelectButtonView.h"
#include "src/Common/widgets/SwipeView.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/View.h"

namespace gfx {
class Font;
class Image;
}  // namespace gfx
namespace ui {
class ImageView;
class Label;
}  // namespace ui
class IntelligentRecommendModel;
class TeacherServerCommunicator;

class IntelligentRecommendView : public ui::View,
                                 public SwipeViewDataSource,
                                 public SwipeViewDelegate,
                                 public SelectButtonViewDelegate,
                                 public ServerCommunicatorDelegate {
  public:
    static constexpr std::int64_t kRecommendClassId = -100;
    static constexpr const char* kRecommendClassName = "系统推荐";
    static constexpr const char* kNoClassTitle = "请选择班级";

    static std::shared_ptr<IntelligentRecommendView> create(const gfx::Rect& frame) {
        return make<IntelligentRecommendView>(frame);
    }
    explicit IntelligentRecommendView(const gfx::Rect& frame);
    ~IntelligentRecommendView() override;
    std::string className() const override { return "IntelligentRecommendView"; }

    // --- Properties ---
    const std::optional<std::string>& catalogId() const { return catalogId_; }
    void setCatalogId(std::optional<std::string> id) { catalogId_ = std::move(id); }
    const std::string& titleLableText() const { return titleLableText_; }
    // Sets the title (the catalog name) and builds the view.
    void setTitleLableText(std::string text);
    using ModelList = std::vector<std::shared_ptr<IntelligentRecommendModel>>;
    const ModelList& recommendModelArray() const { return recommendModelArray_; }
    // Shows the list: the row reloads, the count follows and the class's last chosen course
    // comes to the middle.
    void setRecommendModelArray(ModelList models);
    const base::Value& classArray() const { return classArray_; }
    std::int64_t recommendClassId() const { return kRecommendClassId; }
    const std::optional<std::int64_t>& selectedClassId() const { return selectedClassId_; }
    const std::optional<std::string>& selectedClassName() const { return selectedClassName_; }
    const std::optional<std::string>& selectedCourseId() const { return selectedCourseId_; }
    std::size_t currentStudyIndex() const { return currentStudyIndex_; }
    const std::string& recommendEtagId() const { return recommendEtagId_; }

    // --- Building ---
    void prepareDataForView();
    void getClassList();
    void creatClassFolders();
    void loadClassLastChoice();
    void loadCourseLastChioce();
    void initBaseView();
    void initTitleLabel();
    void initClassSelectBtn();
    void initCourseStudiedCountView();
    void upDateStudiedCountLabel();
    void setBackViewWithImage(std::shared_ptr<const gfx::Image> image);
    static gfx::Size sizeWithText_font_maxSize(const std::string& text, const gfx::Font& font,
                                               gfx::Size maxSize);

    // --- A class's courses ---
    // The class id as text ("-100" for the pseudo-class); an id that is no number asks nothing.
    void getRecommendDataWithClassID(const std::string& classId);
    // Models from a course list (records that are no dictionary are skipped).
    static ModelList modelsFromCourses(const base::Value& courses);

    // --- Views ---
    const std::shared_ptr<SwipeView>& courseFlowView() const { return courseFlowView_; }
    const std::shared_ptr<PLESelectButtonView>& classSelectView() const { return classSelectView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
    const std::shared_ptr<TeacherServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }

    // ---- The row of cards ----
    std::size_t numberOfItemsInSwipeView(SwipeView&) override {
        return recommendModelArray_.size();
    }
    std::shared_ptr<ui::View> swipeView_viewForItemAtIndex_reusingView(
        SwipeView& swipeView, std::size_t index,
        const std::shared_ptr<ui::View>& reusingView) override;
    void swipeView_didSelectItemAtIndex(SwipeView&, std::size_t index) override;

    // ---- The class drop-down ----
    void didSelectRowAtIndexPath(const ui::IndexPath& indexPath) override;

    // ---- Requests ----
    void handleRequestCompletion(net::HttpRequest& request) override;
    // A failure, a not-modified answer included, leaves the shown (cached) list.
    void handleRequestFail(net::HttpRequest&) override {}
    bool respondsToRequestFail() const override { return true; }

  private:
    std::optional<std::string> catalogId_;
    std::string titleLableText_;
    ModelList recommendModelArray_;
    base::Value classArray_;
    std::optional<std::int64_t> selectedClassId_;
    std::optional<std::string> selectedClassName_;
    std::optional<std::string> selectedCourseId_;
    std::size_t currentStudyIndex_ = 0;
    std::string recommendEtagId_;
    // The class and tag id of the request in flight: its answer belongs to them even when the
    // choice has moved on.
    std::optional<std::int64_t> requestedClassId_;
    std::string requestedEtagId_;

    std::shared_ptr<ui::ImageView> backImageView_;
    std::shared_ptr<SwipeView> courseFlowView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<PLESelectButtonView> classSelectView_;
    std::shared_ptr<ui::View> countView_;
    std::shared_ptr<ui::Label> countLabel_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
};
