#pragma once
// CatalogTileView: the tile of one catalog on the catalog screen: a button showing the catalog's
// cover (its downloaded cover, the layout's default cover or the catalog's default picture,
// else a random colour), the catalog's name, its summary under it and, once known, the number of
// finished courses in the bottom right corner over "已学课程". Tapping it hands the model to
// didSelectTheCatalog and makes the catalog the current one.

#include <functional>
#include <memory>

#include "gfx/Color.h"
#include "ui/Button.h"

struct CatalogChooseModel;
namespace ui {
class Label;
}

class CatalogTileView : public ui::Button {
  public:
    static std::shared_ptr<CatalogTileView> initWithModel(
        std::shared_ptr<CatalogChooseModel> model);
    explicit CatalogTileView(std::shared_ptr<CatalogChooseModel> model);
    std::string className() const override { return "CatalogTileView"; }

    // Builds the tile at the model's place and adds it to the container.
    void createTileOnContainer(const std::shared_ptr<ui::View>& container);
    // Shows the model's learned-course count; a negative count shows nothing and changes nothing.
    void reloadLearnedCount();
    // Looks for the catalog's default picture when the model names no picture, then redraws the
    // background.
    void reloadCover();
    static gfx::Color randomColor();

    const std::shared_ptr<CatalogChooseModel>& tileModel() const { return tileModel_; }
    void setDidSelectTheCatalog(std::function<void(const std::shared_ptr<CatalogChooseModel>&)> f) {
        didSelectTheCatalog_ = std::move(f);
    }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
    const std::shared_ptr<ui::Label>& countTitleLabel() const { return countTitleLabel_; }
    // True when the background shows a picture rather than the random colour.
    bool showsBackImage() const { return showsBackImage_; }

    void didSelect();

  private:
    void setBackImage();
    void useDefaultPictureWhenNoCover();

    std::shared_ptr<CatalogChooseModel> tileModel_;
    std::function<void(const std::shared_ptr<CatalogChooseModel>&)> didSelectTheCatalog_;
    std::shared_ptr<ui::Label> countLabel_;
    std::shared_ptr<ui::Label> countTitleLabel_;
    bool showsBackImage_ = false;
};
