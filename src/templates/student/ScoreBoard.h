#pragma once
// ScoreBoard: the coin badge in the corner of a student test page. An award adds its coins to the
// lesson's coin tally (ScoreCoinManager), plays the coin sound and animates: the coins burst out
// in the middle of the page, fly into the board's coin icon while the chest opens, a "+ N" label
// pops up, rises and fades; then the delegate hears didFinishAddScoreAnimation and the board's
// icon and chest go. A later award on the same board still counts, sounds and flies its coins.

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/Color.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ScoreBoardDelegate {
  public:
    virtual ~ScoreBoardDelegate() = default;
    virtual void didFinishAddScoreAnimation() = 0;
};

class ScoreBoard : public ui::View {
  public:
    static constexpr const char* kAddScoreSound = "coinsound.wav";
    static constexpr double kFlySeconds = 0.3;
    static constexpr double kLabelGrowSeconds = 0.2;
    static constexpr double kLabelRiseSeconds = 0.3;
    static constexpr double kChestFadeSeconds = 0.2;

    static std::shared_ptr<ScoreBoard> initWithFrame(const gfx::Rect& frame);
    static std::shared_ptr<ScoreBoard> initWithFrame_showWholeInfo(const gfx::Rect& frame,
                                                                   bool showWholeInfo);
    ScoreBoard(const gfx::Rect& frame, bool showWholeInfo);
    std::string className() const override { return "ScoreBoard"; }

    void addScore(std::int64_t coins);
    void playAddScoreAnimation(std::int64_t coins);
    // Where coin `index` of an award of `count` appears, in the board's parent view.
    gfx::Point getCoinAppearPositionWithCoinCount_coinIndex_coinFrame(std::int64_t count,
                                                                      std::int64_t index,
                                                                      const gfx::Rect& coinFrame);

    bool canPlayAudio() const { return canPlayAudio_; }
    void setCanPlayAudio(bool v) { canPlayAudio_ = v; }
    std::shared_ptr<ScoreBoardDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScoreBoardDelegate> d) { delegate_ = std::move(d); }
    const gfx::Color& addScoreColor() const { return addScoreColor_; }

    const std::shared_ptr<ui::ImageView>& coinImageView() const { return coinImageView_; }
    const std::shared_ptr<ui::ImageView>& treasureChest() const { return treasureChest_; }
    const std::shared_ptr<ui::Label>& addScoreLabel() const { return addScoreLabel_; }

    // Picture names by device.
    static std::string coinImageName();
    static std::string chestImageName(bool open);

  protected:
    void setUp() override;

  private:
    bool showWholeInfo_;
    bool canPlayAudio_ = true;
    gfx::Color addScoreColor_ = gfx::Color::fromRGB255(244, 118, 0);
    std::weak_ptr<ScoreBoardDelegate> delegate_;
    std::shared_ptr<ui::ImageView> coinImageView_;
    std::shared_ptr<ui::ImageView> treasureChest_;
    std::shared_ptr<ui::Label> addScoreLabel_;
};
