#pragma once
// CellariumRow: the table row that carries one row of a Cellarium grid. It never highlights and
// shows nothing of its own, so only the grid's cells are seen.

#include <string>

#include "ui/TableViewCell.h"

class CellariumRow : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "CellariumRow";

    // Always the default style, whatever style is asked for.
    static std::shared_ptr<CellariumRow> create(ui::TableViewCellStyle style,
                                                std::string reuseIdentifier) {
        return make<CellariumRow>(style, std::move(reuseIdentifier));
    }
    CellariumRow(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
        (void)style;
    }
    std::string className() const override { return "CellariumRow"; }

  protected:
    void setUp() override;
};
