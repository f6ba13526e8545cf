#pragma once
// CoinView: a transparent overlay in which eight gold coins drop one after another (one every
// third tick of 0.055 seconds) from near the top and come to rest at staggered heights, each
// spinning (a random one of seven pictures at each step) while it falls. When the last coin has
// landed the timer stops and the delegate hears coinAnimationFinished, once. Landed coins stay
// where they stopped until the view goes. CoinImageView is one falling coin.

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/ImageView.h"
#include "ui/View.h"

namespace base {
class Timer;
}

class CoinViewDelegate {
  public:
    virtual ~CoinViewDelegate() = default;
    virtual void coinAnimationFinished() = 0;
};

class CoinImageView : public ui::ImageView {
  public:
    static std::shared_ptr<CoinImageView> create(const gfx::Rect& frame);
    explicit CoinImageView(const gfx::Rect& frame) : ui::ImageView(frame) {}
    std::string className() const override { return "CoinImageView"; }
    // One fall step: down by 20 points (tablet) or 12 (phone), and a random picture.
    void tick();
    const gfx::ImagePtr& coinImage() const { return coinImage_; }
    double underHeight() const { return underHeight_; }
    void setUnderHeight(double h) { underHeight_ = h; }
    // The picture of frame n (1...7) for the device.
    static gfx::ImagePtr coinPicture(int n);

  protected:
    void setUp() override;

  private:
    gfx::ImagePtr coinImage_;
    double underHeight_ = 0;
};

class CoinView : public ui::View {
  public:
    static constexpr int kCoinTotleNum = 8;
    static constexpr double kTickSeconds = 0.055;

    // The number is not used: always eight coins.
    static std::shared_ptr<CoinView> initWithFrame_withNum(const gfx::Rect& frame, int num);
    explicit CoinView(const gfx::Rect& frame) : ui::View(frame) {}
    ~CoinView() override;
    std::string className() const override { return "CoinView"; }

    void timerFired(base::Timer& timer);
    void creatimage_height(gfx::Point start, double height);
    void layoutSubviews() override;

    std::weak_ptr<CoinViewDelegate> coindelegate() const { return coindelegate_; }
    void setCoindelegate(std::weak_ptr<CoinViewDelegate> d) { coindelegate_ = std::move(d); }
    const std::vector<std::shared_ptr<CoinImageView>>& images() const { return images_; }
    int curCoinNum() const { return curCoinNum_; }
    gfx::Point coinPoint() const { return coinPoint_; }
    bool isRunning() const;

  protected:
    void setUp() override;

  private:
    int coinTotleNum_ = kCoinTotleNum;
    int curCoinNum_ = 0;
    int iticktime_ = 0;
    gfx::Point coinPoint_;
    std::shared_ptr<base::Timer> coinTimer_;
    std::vector<std::shared_ptr<CoinImageView>> images_;
    std::vector<std::shared_ptr<CoinImageView>> deleteimages_;
    std::weak_ptr<CoinViewDelegate> coindelegate_;
};
