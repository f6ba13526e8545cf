#pragma once
// BTThemeTableViewCell: a table cell on the themed gradient (BTGradientLayer) with a clear text
// background and grey selection.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

class BTGradientLayer;

class BTThemeTableViewCell : public ui::TableViewCell {
  public:
    static std::shared_ptr<BTThemeTableViewCell> create(ui::TableViewCellStyle style,
                                                        std::string reuseIdentifier = {}) {
        return make<BTThemeTableViewCell>(style, std::move(reuseIdentifier));
    }
    using ui::TableViewCell::TableViewCell;
    std::string className() const override { return "BTThemeTableViewCell"; }

    const std::shared_ptr<BTGradientLayer>& gradientLayer() const { return gradient_; }
    void layoutSubviews() override;

  protected:
    void setUp() override;

  private:
    std::shared_ptr<BTGradientLayer> gradient_;
};
