#pragma once
// VideoDialogueCell: one row of a video dialogue's script: the speaker's round avatar, the line's
// text and under it the translation (hidden until shown). A line of the right side (showType 1)
// puts its avatar at the right edge and right-aligns text and translation; every other line sits
// on the left. In the student edition a line with a note carries the footnote mark that opens it.
//
// The avatar is the downloaded picture the line's `avatar` names, else the updatable file
// "actor/<avatar>.png" when the name is one safe path segment, else an empty round frame.
//
// Main thread only.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
class Label;
class TextView;
}  // namespace ui
class DialogueActorInfo;
class PLEDialogueHelper;

class VideoDialogueCell : public ui::TableViewCell {
  public:
    static constexpr double kShowNotesSeconds = 0.5;

    // The measures of a script row on the current device, edition included.
    struct ScriptSizes {
        double notesFontSize;   // the translation ("PingFangSC-Light")
        double textFontSize;    // the line's text (light system font)
        double avatarSize;      // A
        double sideMargin;      // G
        double avatarGap;       // between the avatar and the text
        double extraRowHeight;  // added to the text's height in the teacher edition
    };
    static ScriptSizes scriptSizes();
    // The picture of an avatar name: the downloaded picture of that id, else the updatable file
    // "actor/<name>.png" for a name that is one safe path segment; nullptr when neither exists.
    static std::shared_ptr<const gfx::Image> avatarImageNamed(const std::string& avatar);

    // initWithInfo:showAvatar:viewWidth:
    static std::shared_ptr<VideoDialogueCell> initWithInfo_showAvatar_viewWidth(
        std::shared_ptr<DialogueActorInfo> info, bool showAvatar, double viewWidth);
    // initWithInfo:showAvatar: (as wide as the main screen)
    static std::shared_ptr<VideoDialogueCell> initWithInfo_showAvatar(
        std::shared_ptr<DialogueActorInfo> info, bool showAvatar);

    VideoDialogueCell(std::shared_ptr<DialogueActorInfo> info, bool showAvatar, double viewWidth);
    ~VideoDialogueCell() override;
    std::string className() const override { return "VideoDialogueCell"; }

    // Fades the translation in.
    void showNotes();
    // The footnote mark of the line's note at the end of its text.
    void addAnnotations();

    const std::shared_ptr<DialogueActorInfo>& info() const { return info_; }
    const std::shared_ptr<PLEDialogueHelper>& dialogueHelper() const { return dialogueHelper_; }
    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
    void setAvatarView(std::shared_ptr<ui::ImageView> v) { avatarView_ = std::move(v); }
    const std::shared_ptr<ui::TextView>& scriptTextView() const { return scriptTextView_; }
    void setScriptTextView(std::shared_ptr<ui::TextView> v) { scriptTextView_ = std::move(v); }
    const std::shared_ptr<ui::Label>& notesLabel() const { return notesLabel_; }
    void setNotesLabel(std::shared_ptr<ui::Label> v) { notesLabel_ = std::move(v); }

  protected:
    void setUp() override;

  private:
    std::shared_ptr<DialogueActorInfo> info_;
    bool showAvatar_ = true;
    double viewWidth_ = 0;
    std::shared_ptr<PLEDialogueHelper> dialogueHelper_;
    std::shared_ptr<ui::ImageView> avatarView_;
    std::shared_ptr<ui::TextView> scriptTextView_;
    std::shared_ptr<ui::Label> notesLabel_;
};
