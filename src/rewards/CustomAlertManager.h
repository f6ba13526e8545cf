#pragma once
// CustomAlertManager: the buy-a-course dialog. A dimmed cover over the given view holds the dialog
// picture with the price, the student's balance ("余额：N") and two buttons: "取消" (or "跳过" in
// study-line mode) and "购买". Pressing a half of the dialog shows its pressed picture. A tap on
// the dimmed area closes the dialog without running a block. The first dialog ever shown carries
// the help picture. The views are made on first use and reused by later dialogs. Main thread.

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

class CustomAlertManager : public std::enable_shared_from_this<CustomAlertManager> {
  public:
    using Block = std::function<void()>;
    static std::shared_ptr<CustomAlertManager> create();

    void showCustomAlertViewWithPrice_andMyCoins_onView_didBuy_didSkip(
        std::int64_t price, std::int64_t coins, const std::shared_ptr<ui::View>& view, Block didBuy,
        Block didSkip);
    void skipBtnClicked();
    void buyBtnClicked();
    // Removes the dialog without running a block.
    void hideShadowView();
    // The pressed picture of the button's half; restored by buttonHighUnLighted.
    void buttonHighLighted(ui::Button& button);
    void buttonHighUnLighted();

    const std::shared_ptr<ui::View>& shadowView() const { return shadowView_; }
    const std::shared_ptr<ui::ImageView>& alertView() const { return alertView_; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<ui::Label>& coinLabel() const { return coinLabel_; }
    const std::shared_ptr<ui::Button>& skipButton() const { return skipButton_; }
    const std::shared_ptr<ui::Button>& buyButton() const { return buyButton_; }
    const std::shared_ptr<ui::ImageView>& fishImageView() const { return fishImageView_; }

  private:
    CustomAlertManager() = default;
    void buildViews();
    void setDialogPicture(const char* key);

    std::shared_ptr<ui::View> shadowView_;
    std::shared_ptr<ui::ImageView> alertView_;
    std::shared_ptr<ui::Label> priceLabel_;
    std::shared_ptr<ui::Label> coinLabel_;
    std::shared_ptr<ui::Button> skipButton_;
    std::shared_ptr<ui::Button> buyButton_;
    std::shared_ptr<ui::ImageView> fishImageView_;
    Block didBuy_;
    Block didSkip_;
};
