#pragma once
// VideoDialogueHelper: the script of a video dialogue page. It reads the page's "list" into line
// models (null texts become ""), gives each line its avatar name and side, works out every row's
// height ahead of time for the width the page gives the script, and serves a table of the lines
// the page chooses to show (`dataArray`): the teacher's page shows all of them at once, the
// learner's page adds them as the video goes on and shows translations up to a line.
//
// Sides and avatars: in a dialogue of one or two lines the first line sits on the right with
// "default_0" and the second on the left with "default_1"; in a longer one every line sits on the
// left with "default_0". A speaker named in the page's "actors" gets the picture named there.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Value.h"
#include "ui/TableView.h"

class DialogueActorInfo;

class VideoDialogueHelper : public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public std::enable_shared_from_this<VideoDialogueHelper> {
  public:
    static constexpr const char* kFirstAvatar = "default_0";
    static constexpr const char* kSecondAvatar = "default_1";
    // The height of a row the height list does not cover.
    static constexpr double kDefaultRowHeight = 44;
    // Student edition: the gap a row keeps below text and translation.
    static constexpr double kStudentRowPadding = 14;

    // initWithInfo:scriptMaxWidth:
    static std::shared_ptr<VideoDialogueHelper> initWithInfo_scriptMaxWidth(const base::Value& info,
                                                                            double scriptMaxWidth);
    VideoDialogueHelper(base::Value info, double scriptMaxWidth);

    // Builds the line models and their row heights from the page's "list".
    void getDialogueDatas();
    // The script table: transparent, no separators, invisible until the page fades it in.
    std::shared_ptr<ui::TableView> createDialogueContentViewWithFrame(const gfx::Rect& frame);

    // ---- Table data source and delegate ----
    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;

    // ---- Properties ----
    const base::Value& info() const { return info_; }
    double scriptMaxWidth() const { return scriptMaxWidth_; }
    using Lines = std::vector<std::shared_ptr<DialogueActorInfo>>;
    const Lines& scriptOridataArray() const { return scriptOridataArray_; }
    void setScriptOridataArray(Lines lines) { scriptOridataArray_ = std::move(lines); }
    const Lines& dataArray() const { return dataArray_; }
    void setDataArray(Lines lines) { dataArray_ = std::move(lines); }
    const std::vector<double>& dataHeightArray() const { return dataHeightArray_; }
    void setDataHeightArray(std::vector<double> heights) { dataHeightArray_ = std::move(heights); }
    bool showAvatar() const { return showAvatar_; }
    void setShowAvatar(bool on) { showAvatar_ = on; }
    bool hasShownNotes() const { return hasShownNotes_; }
    void setHasShownNotes(bool on) { hasShownNotes_ = on; }
    std::int64_t currentShownNotesIndex() const { return currentShownNotesIndex_; }
    void setCurrentShownNotesIndex(std::int64_t index) { currentShownNotesIndex_ = index; }
    using DidSelectIndex = std::function<void(std::int64_t)>;
    const DidSelectIndex& didSelectIndex() const { return didSelectIndex_; }
    void setDidSelectIndex(DidSelectIndex block) { didSelectIndex_ = std::move(block); }
    const std::shared_ptr<ui::TableView>& scriptTableView() const { return scriptTableView_; }
    void setScriptTableView(std::shared_ptr<ui::TableView> table) {
        scriptTableView_ = std::move(table);
    }

  private:
    double rowHeightOf(const DialogueActorInfo& line) const;

    base::Value info_;
    double scriptMaxWidth_ = 0;
    Lines scriptOridataArray_;
    Lines dataArray_;
    std::vector<double> dataHeightArray_;
    bool showAvatar_ = true;
    bool hasShownNotes_ = false;
    std::int64_t currentShownNotesIndex_ = 0;
    DidSelectIndex didSelectIndex_;
    std::shared_ptr<ui::TableView> scriptTableView_;
};
