#pragma once
// UserLevelUpManager: the full-screen celebration when the service says the student went up a
// level. The banner rises from the bottom (0.8 s), a flower fades in (1.0 s), after one more second
// a card with the level's picture, number and the service's message fades in (2.0 s) while the
// banner and flower fade out; then a tap on the background closes the overlay and posts
// "MsgHasCheckedLevelUp" (once). Taps before the card is shown do nothing. Main thread.

#include <memory>
#include <string>

#include "gfx/Geometry.h"

namespace base {
class Value;
}
namespace ui {
class ImageView;
class View;
}  // namespace ui

class UserLevelUpManager : public std::enable_shared_from_this<UserLevelUpManager> {
  public:
    enum class Stage { kNotShown, kBanner, kFlower, kWaiting, kCardFading, kCardShown, kClosed };

    // The overlay goes into `container`; without one, into the key window.
    static std::shared_ptr<UserLevelUpManager> create(const gfx::Rect& frame, std::string levelName,
                                                      std::string levelNumber, std::string msg,
                                                      const std::shared_ptr<ui::View>& container);
    static std::shared_ptr<UserLevelUpManager> create(const gfx::Rect& frame, std::string levelName,
                                                      std::string levelNumber, std::string msg);

    // Shows the overlay for a lesson result reply that says the student went up a level
    // ("levelName", "levelNumber", "levelUpMessage"): in the container with its frame or, without
    // one, over the key window with the main screen's bounds. The manager is kept until the next.
    static void presentForReply(const base::Value& reply, ui::View* container);
    static const std::shared_ptr<UserLevelUpManager>& current();

    // Builds the background and the banner, adds them to the container and starts the stages.
    std::shared_ptr<ui::View> createLevelUpView();
    void createBackGroundView();
    void createLevelView();
    void createDetailLevelView();
    // The picture of the level name ("" for a name outside the six) and its offset on the card.
    std::string getLevelImageName() const;
    gfx::Size getLevelImageViewPositionOffset() const;
    // Closes the overlay and posts "MsgHasCheckedLevelUp".
    void removeDetailView();

    Stage stage() const { return stage_; }
    const std::shared_ptr<ui::View>& backView() const { return backView_; }
    const std::shared_ptr<ui::ImageView>& detailBack() const { return detailBack_; }
    const std::string& levelName() const { return levelName_; }
    const std::string& levelNumber() const { return levelNumber_; }
    const std::string& msgText() const { return msgText_; }

  private:
    UserLevelUpManager() = default;

    gfx::Rect frame_;
    std::string levelName_;
    std::string levelNumber_;
    std::string msgText_;
    std::weak_ptr<ui::View> container_;
    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<ui::ImageView> levelView_;
    std::shared_ptr<ui::ImageView> flower_;
    std::shared_ptr<ui::ImageView> detailBack_;
    Stage stage_ = Stage::kNotShown;
};
