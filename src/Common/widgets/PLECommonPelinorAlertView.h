#pragma once
// PLECommonPelinorAlertView: a sheet that slides up from the bottom over a dimmed screen, with a
// title, a message, the fish mascot's picture and one button "我知道了". Type 0 is that sheet;
// other types build only the dimmed background. Lives from `show` until its slide-out ends.

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/View.h"

class PLECommonPelinorAlertView : public ui::View {
  public:
    // The sizes of the sheet on the current device (tablet, 5.5-inch, and the phone rule:
    // 4.7-inch phones use the base times 1.001742, 3.5- and 4-inch phones times 0.854).
    struct Layout {
        double stripHeight, cornerRadius, cardBottom, buttonBottom;
        gfx::Size card, message, button;
        double titleX, titleY, titleHeight, titleFontSize, messageFontSize, titleMessageGap,
            buttonFontSize;
    };
    static Layout currentLayout();

    static std::shared_ptr<PLECommonPelinorAlertView> createWithAlertType_title_message(
        std::int64_t alertType, std::string title, std::string message);
    std::string className() const override { return "PLECommonPelinorAlertView"; }

    void createCommonViews();
    void createViewsByType(std::int64_t type);
    void createActionSheetTypeViews();
    void createAlertContentView();
    void createActionSheetTypeAlertBodyView();
    void createActionSheetTypeCancelButton();
    void show();
    void cancelShow();

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    std::int64_t alertType() const { return alertType_; }
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::View>& alertBodyView() const { return alertBodyView_; }
    const std::shared_ptr<ui::View>& alertContentView() const { return alertContentView_; }

    using View::View;

  private:
    std::string title_;
    std::string message_;
    std::int64_t alertType_ = 0;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::View> alertBodyView_;
    std::shared_ptr<ui::View> alertContentView_;
};
