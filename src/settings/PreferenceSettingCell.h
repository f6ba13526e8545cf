#pragma once
// PreferenceSettingCell: a row of a preference page. It never highlights; a chosen row carries
// the check picture "preference_picker_iPhone" as its accessory.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

class PreferenceSettingCell : public ui::TableViewCell {
  public:
    static constexpr const char* kCheckImageName = "preference_picker_iPhone";

    static std::shared_ptr<PreferenceSettingCell> create() {
        return make<PreferenceSettingCell>(ui::TableViewCellStyle::Default, std::string());
    }
    using ui::TableViewCell::TableViewCell;
    std::string className() const override { return "PreferenceSettingCell"; }

    void showAccessoryView();
    void hideAccessoryView();
    bool isShowingAccessoryView() const { return accessoryView() != nullptr; }
};
