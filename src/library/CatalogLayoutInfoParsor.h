#pragma once
// CatalogLayoutInfoParsor: places the catalog tiles from the layout file that comes with the
// updatable resources ("catalog/layout.plist" for teachers, "catalog/layout_student.plist" for
// students), so the look of the catalog page can change without a new application. A layout
// is chosen by its tile count; it is used only when every catalog has its own entry in the
// file's "CatalogInfoMap". Otherwise the catalogs are stacked in full-width rows (up to three
// fill the usable height, more scroll). The file is read afresh at every run.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

struct CatalogChooseModel;

class CatalogLayoutInfoParsor {
  public:
    using ModelList = std::vector<std::shared_ptr<CatalogChooseModel>>;

    CatalogLayoutInfoParsor();
    // A parser reading another file (tests, or a layout file that is not the edition's own).
    explicit CatalogLayoutInfoParsor(std::optional<std::string> layoutFilePath);

    // Writes positions, sizes, summaries, quiz flags and default covers into the models (they
    // change in place) and answers the list in the same order.
    ModelList setLayoutInfoToCatalogList(const ModelList& list);

    // The usable height computed by the last run: the catalog screen sizes its tile container
    // with it.
    double viewHeight() const { return viewHeight_; }
    double viewWidth() const { return viewWidth_; }
    const std::optional<std::string>& layoutFilePath() const { return layoutFilePath_; }

    // The edition's layout file: the downloaded copy, else the shipped one, else none.
    static std::optional<std::string> editionLayoutFilePath();

    // The key of a catalog in "CatalogInfoMap": its id cut to the first three characters, read
    // as a decimal number (an id of fewer characters is read whole; one without leading digits
    // reads as 0).
    static std::int64_t getValidCatalogIdByOriginalId(const std::string& originalId);
    // The map entry of a catalog: the entry under the whole id when the file has one (so
    // catalogs whose ids begin alike can have entries of their own), else the one under its
    // three-character number. Nil when there is none.
    static base::Value getCatalogInfo(const std::string& catalogId,
                                      const base::Value& catalogInfoMap);
    // True when every catalog has a dictionary entry and no two catalogs fall on the same entry
    // (they would take the same tile and cover each other).
    static bool hasValidLayoutInfo(const ModelList& list, const base::Value& catalogInfoMap);
    static base::Value getTileInfoByCatalogId(const std::string& catalogId,
                                              const base::Value& catalogInfoMap,
                                              const base::Value& layoutInfo);
    // The picture named by "DefaultCover" in the "DefaultCoverPath" folder; none when the tile
    // names none or the name is not a single safe file name.
    std::optional<std::string> getDefaultCoverPathFromTileInfo(const base::Value& tileInfo) const;
    static bool hasValidBkImagePath(const std::string& path);

  private:
    base::Value getLayoutInfo() const;
    // The key under which a catalog's entry stands in the map, "" when it has none.
    static std::string catalogInfoKey(const std::string& catalogId, const base::Value& map);
    ModelList setDefaultLayoutInfoToCatalogList(const ModelList& list,
                                                const base::Value& catalogInfoMap);

    std::optional<std::string> layoutFilePath_;
    double viewWidth_ = 0;
    double viewHeight_ = 0;
    std::string defaultCoverPath_;
};
