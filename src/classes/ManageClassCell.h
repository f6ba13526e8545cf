#pragma once
// ManageClassCell: a card of the class column: the class's cover (a plain colour until covers are
// downloaded), its name and its member count ("%ld人"); the entry "新申请" shows no count, and the
// last row is the "增加班级" card. The chosen card is framed in the selection colour.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

struct ManageClassInfo;
namespace ui {
class Label;
}

class ManageClassCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "classCellId";

    static std::shared_ptr<ManageClassCell> create() { return ui::View::make<ManageClassCell>(); }
    ManageClassCell();
    std::string className() const override { return "ManageClassCell"; }

    void showClass(const ManageClassInfo& info);
    void showAddRow();
    void setCardSelected(bool selected);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }

  private:
    std::shared_ptr<ui::View> card_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> countLabel_;
};
