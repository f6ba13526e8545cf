/*
 * Declares one object that serves as data source and delegate for a left and a right table and
 * also receives server replies. The table callbacks are handed the asking table, but the row count
 * ignores it and uses the length of the left name list for either side. Names, pictures and values
 * are kept in separate string lists, so a row exists only as an index shared between them. A
 * caller starts with create, which takes the student, and hands figures over through
 * reloadViewWithInfo.
 */
#pragma once
// PersonalStatisticsView: the "统计" page of a student's statistics screen: the student's avatar
// and name, then either the total score in large type or, with a study goal, the goal's progress
// bar; under them two tables of the student's figures (level, speaking, listening and study time,
// coins; vocabulary, reading, sentences, courses, stars; with a goal also the total score and the
// steps). The vocabulary row's information button opens the vocabulary popover.

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace ui {
// Forward declarations are enough here because the classes below hold these types only through
// shared_ptr. Code that calls their members has to include the full headers.
class ImageView;
class Label;
class PopoverController;
}  // namespace ui
class Student;
class StudyGoalProgressView;
class TeacherServerCommunicator;

// The public constructor takes no texts, and the function that does is private, so create is the
// way to get a cell with its item, picture, value and line width.
class PersonalStatisticsCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "personalStatistics";
    static std::shared_ptr<PersonalStatisticsCell> create(const std::string& item,
                                                          const std::string& imageName,
                                                          const std::string& value,
                                                          double lineWidth);
    PersonalStatisticsCell();
    std::string className() const override { return "PersonalStatisticsCell"; }

    const std::shared_ptr<ui::Label>& itemLabel() const { return itemLabel_; }
    const std::shared_ptr<ui::Label>& valueLabel() const { return valueLabel_; }

  private:
    void initUIWithItem_image_value_lineWidth(const std::string& item, const std::string& image,
                                              const std::string& value, double lineWidth);
    std::shared_ptr<ui::Label> itemLabel_;
    std::shared_ptr<ui::Label> valueLabel_;
};

class PersonalStatisticsView : public ui::View,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ServerCommunicatorDelegate {
  public:
    static constexpr double kRowHeight = 56;
    // The closing colon is the full-width character and belongs to the name. A comparison with a
    // text that has an ASCII colon, or none, does not match.
    static constexpr const char* kVocabularyName = "词汇量：";

    static std::shared_ptr<PersonalStatisticsView> create(const gfx::Rect& frame,
                                                          std::shared_ptr<Student> studentInfo);
    // Sets nothing but the frame: the student, tables and labels stay null after it, and the
    // accessors below then return null pointers.
    explicit PersonalStatisticsView(const gfx::Rect& frame) : ui::View(frame) {}
    ~PersonalStatisticsView() override;
    std::string className() const override { return "PersonalStatisticsView"; }

    void reloadViewWithInfo(const base::Value& info);
    // The text form of a value; empty text for none.
    static std::string getRealStringByObj(const base::Value& value);
    // "current_step" / "goal_step"; 0 when the goal asks for no steps (0, missing or not a
    // number).
    static double goalProgress(const base::Value& goal);
    void clearPopoverController();

    // These accessors return references to the members themselves, so a caller that may outlive
    // the view must copy the shared_ptr or list.
    const std::shared_ptr<ui::TableView>& leftTable() const { return leftTable_; }
    const std::shared_ptr<ui::TableView>& rightTable() const { return rightTable_; }
    const std::shared_ptr<ui::View>& panel() const { return panel_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& scoreLabel() const { return scoreLabel_; }
    const std::shared_ptr<StudyGoalProgressView>& goalView() const { return goalView_; }
    const std::shared_ptr<ui::PopoverController>& popover() const { return popover_; }
    const std::vector<std::string>& leftNames() const { return leftNames_; }
    const std::vector<std::string>& rightNames() const { return rightNames_; }
    const std::vector<std::string>& leftValues() const { return leftValues_; }
    const std::vector<std::string>& rightValues() const { return rightValues_; }

    // The count answers for both tables: with five left names, the right table is also told five
    // rows. Adding a row on one side therefore needs one on the other.
    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override {
        return leftNames_.size();
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // Every row has the same height, whatever its content, so five rows take 5 * 56 = 280 points.
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableView_accessoryButtonTappedForRowWithIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    void initDatas();
    void createTabelViews();
    void createTitleViews();

    std::shared_ptr<Student> student_;
    std::shared_ptr<TeacherServerCommunicator> communicator_;
    std::shared_ptr<ui::TableView> leftTable_;
    std::shared_ptr<ui::TableView> rightTable_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::View> divider_;
    // Row indexes run up to the size of leftNames_, so a list read by row index must have at least
    // that many entries.
    std::vector<std::string> leftNames_, rightNames_, leftPictures_, rightPictures_;
    std::vector<std::string> leftValues_, rightValues_;
    std::shared_ptr<ui::ImageView> avatarView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> scoreLabel_;
    std::shared_ptr<ui::Label> scoreCaption_;
    std::shared_ptr<StudyGoalProgressView> goalView_;
    std::shared_ptr<ui::PopoverController> popover_;
};
