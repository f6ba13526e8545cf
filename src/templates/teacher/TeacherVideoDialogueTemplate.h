#pragma once
// TeacherVideoDialogueTemplate: the teacher's page of a filmed dialogue (content page subtype 11
// whose "type_string" is "content_scene_video"). The video plays large on a black page; "Dialog"
// in the bottom-right corner moves the video aside and fades in the script: a dialogue of one or
// two lines as a facing pair of lines with round avatars under the video (pair layout), a longer
// one as a scrolling script table beside it (table layout, where the teacher may drag the video
// about). With the script comes "Tips", when any line has a note: the notes panel of all lines.
//
// Script width: on tablets the page width less 160. On phones the table starts 20 points from
// the left edge and the video moves to the right edge, so the script takes the room between the
// two, less a gap of 10 points, and never more than 342 points: a fixed 342 would run under the
// video on 4.7-inch and smaller phones, and the page width less 40 would run under it on all.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/templates/teacher/TeacherBaseTemplateView.h"

namespace ui {
class TableView;
}
class DialogueActorInfo;
class MoviePlayerView;
class PLEDialogueHelper;
class VideoDialogueHelper;

class TeacherVideoDialogueTemplate : public TeacherBaseTemplateView {
  public:
    static constexpr const char* kNotesTitle = "Tips";
    static constexpr const char* kDialogTitle = "Dialog";
    static constexpr double kShowDialogueSeconds = 0.5;
    // The widest script a phone gets.
    static constexpr double kPhoneScriptMaxWidth = 342;

    enum DialogueType : std::int64_t { kPairLayout = 0, kTableLayout = 1 };

    static std::shared_ptr<TeacherVideoDialogueTemplate> create(const gfx::Rect& frame,
                                                                const base::Value& record);
    using TeacherBaseTemplateView::TeacherBaseTemplateView;
    ~TeacherVideoDialogueTemplate() override;
    std::string className() const override { return "TeacherVideoDialogueTemplate"; }

    // The script width for a page of that width on the current device.
    static double scriptWidthForPageWidth(double pageWidth);
    // Where "Dialog" moves the video, by layout.
    gfx::Rect videoTargetFrame() const;

    // Action of "Dialog": the video aside, the script and "Tips" in. Once only.
    void showDialogue();
    // Action of "Tips": the notes of every line over the page.
    void showNotes();
    // "\n<note>" for each line with a note, in order.
    std::string allNotes() const;

    std::shared_ptr<ui::ImageView> getAvatarViewWithDialogueActorInfo(
        const std::shared_ptr<DialogueActorInfo>& line) const;
    std::shared_ptr<ui::TextView> createTextViewWithInfo(
        const std::shared_ptr<DialogueActorInfo>& line) const;

    void stopPlayers() override;
    void pausePlayers() override;

    std::int64_t dialogueType() const { return dialogueType_; }
    const std::shared_ptr<MoviePlayerView>& moviePlayer() const { return moviePlayer_; }
    const std::shared_ptr<VideoDialogueHelper>& videoDialogueHelper() const {
        return videoDialogueHelper_;
    }
    const std::shared_ptr<PLEDialogueHelper>& dialogueHelper() const { return dialogueHelper_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::ScrollView>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::Button>& notesButton() const { return notesButton_; }
    const std::shared_ptr<ui::Button>& dialogButton() const { return dialogButton_; }
    double tableViewWidth() const { return tableViewWidth_; }
    // The pair layout's text views and avatars, line by line.
    const std::vector<std::shared_ptr<ui::TextView>>& pairTextViews() const {
        return pairTextViews_;
    }
    const std::vector<std::shared_ptr<ui::ImageView>>& pairAvatars() const { return pairAvatars_; }

  protected:
    void initVariables() override;
    void createBackground() override;
    void createCustomView() override;

  private:
    void createDialogueHelper();
    void createNotesButton();
    void createDialogueButton();
    void createMoviePlayerView();
    void createTableView();
    void createDialogueContentView();
    void createTextViewsForPair();
    std::shared_ptr<ui::Button> makeButton(const std::string& title, double inset,
                                           std::function<void()> action);

    std::int64_t dialogueType_ = kPairLayout;
    std::shared_ptr<MoviePlayerView> moviePlayer_;
    std::shared_ptr<VideoDialogueHelper> videoDialogueHelper_;
    std::shared_ptr<PLEDialogueHelper> dialogueHelper_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::ScrollView> contentView_;
    std::shared_ptr<ui::Button> notesButton_;
    std::shared_ptr<ui::Button> dialogButton_;
    double tableViewWidth_ = 0;
    bool dialogueShown_ = false;
    std::vector<std::shared_ptr<ui::TextView>> pairTextViews_;
    std::vector<std::shared_ptr<ui::ImageView>> pairAvatars_;
};
