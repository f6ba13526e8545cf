#pragma once
// StudyCourseView: a course card. Its course face shows the cover picture with an information
// bar along the bottom (title, the "类型" line and a row of difficulty stars) and, for a locked
// course, a dark lock overlay. Its history face shows a patterned background with a date, a
// course count ("3课") and a table of course names; tapping a name posts
// "MsgRecommendCourseTapped" with the card's index. Touching the card tints it lightly.
//
// The recommendation row shows cards (TeacherStudyCourseView); a student course cover uses the
// information bar alone (createCourseInfoViewWithType(1)). Sizes are the tablet's; phones take
// the 4-inch phone's sizes, scaled up on larger phones (DeviceTools::scaledValue).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class InsetsLabel;

// One course name of the history face: a white dot and the name beside it.
class StudyCourseHistoryCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "courseHistoryCellId";
    static std::shared_ptr<StudyCourseHistoryCell> create() {
        return make<StudyCourseHistoryCell>(std::string(kReuseIdentifier));
    }
    explicit StudyCourseHistoryCell(std::string reuseIdentifier);
    std::string className() const override { return "StudyCourseHistoryCell"; }

    const std::shared_ptr<ui::View>& pointView() const { return pointView_; }
    const std::shared_ptr<InsetsLabel>& courseLabel() const { return courseLabel_; }

  protected:
    void setUp() override;

  private:
    std::shared_ptr<ui::View> pointView_;
    std::shared_ptr<InsetsLabel> courseLabel_;
};

class StudyCourseView : public ui::View,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate {
  public:
    static constexpr const char* kMsgRecommendCourseTapped = "MsgRecommendCourseTapped";
    // Kinds of information bar.
    static constexpr int kCardBar = 0;
    static constexpr int kCoverBar = 1;

    static std::shared_ptr<StudyCourseView> create(const gfx::Rect& frame) {
        return make<StudyCourseView>(frame);
    }
    explicit StudyCourseView(const gfx::Rect& frame);
    ~StudyCourseView() override;
    std::string className() const override { return "StudyCourseView"; }

    // Builds both faces (the history face hidden).
    void createBaseUI();
    // The information bar of the kind (kCardBar or kCoverBar), added to the card; returns it.
    std::shared_ptr<ui::View> createCourseInfoViewWithType(int type);
    // The course face. An absent or empty type hides the type line and centres the title in the
    // bar; an absent difficulty or an empty type hides the stars. A difficulty is a number of
    // stars from 0 to 5 (halves show half a star); other values are held within that range.
    void setViewWithTitle_imageUrlStirng_type_difficulty_needLock_index(
        const std::optional<std::string>& title, const std::optional<std::string>& imageUrl,
        const std::optional<std::string>& type, const std::optional<std::string>& difficulty,
        bool needLock, long index);
    // The history face: the course names, the card's index and the date text.
    void setViewWithCourses_index_date(std::vector<std::string> courses, long index,
                                       const std::string& date);
    void setCountLabelWithCount(long count);

    long index() const { return index_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::View>& courseInfoView() const { return courseInfoView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& typeLabel() const { return typeLabel_; }
    const std::shared_ptr<ui::View>& lockView() const { return lockView_; }
    const std::shared_ptr<ui::ImageView>& whiteStarView() const { return whiteStarView_; }
    const std::shared_ptr<ui::View>& yellowStarClipView() const { return yellowStarClipView_; }
    const std::shared_ptr<ui::View>& highlightView() const { return highlightView_; }
    const std::shared_ptr<ui::View>& historyBackView() const { return historyBackView_; }
    const std::shared_ptr<ui::TableView>& historyTableView() const { return tableView_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
    const std::vector<double>& heights() const { return heights_; }

    // ---- Touch feedback ----
    void touchesBegan(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event* event) override;

    // ---- The history table ----
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override {
        return dataArray_.size();
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

  private:
    // The cover's left inset (none for the cover bar of a course cover).
    double leftInset() const;
    void showHistoryFace(bool history);

    long index_ = 0;
    gfx::Point titleOffset_;
    std::vector<std::string> dataArray_;
    std::vector<double> heights_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::View> courseInfoView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> typeLabel_;
    std::shared_ptr<ui::View> lockView_;
    std::shared_ptr<ui::ImageView> whiteStarView_;
    std::shared_ptr<ui::View> yellowStarClipView_;
    std::shared_ptr<ui::View> highlightView_;
    std::shared_ptr<ui::View> historyBackView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Label> dateLabel_;
    std::shared_ptr<ui::Label> countLabel_;
};
