/*
 * Gives catalog models their tile rectangles and fallback pictures from a property list. A run
 * picks the layout with as many tiles as there are catalogs, links each id to a CatalogInfoMap
 * entry, and links that entry to a tile through their common CatalogName. The tile's numbers are
 * then scaled to the usable screen. If no layout fits, an id has no entry or two ids share one,
 * the models become full-width rows instead. Each run first stores the cover folder and view size
 * in members, because the later steps read them.
 */
#include "src/library/CatalogLayoutInfoParsor.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "base/FileManager.h"
#include "base/PropertyList.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/library/CatalogChooseModel.h"
#include "ui/Screen.h"

namespace {

// Room kept free above the tiles for the status and navigation bars and below them for the tab
// bar.
constexpr double kReservedHeight = 113;

std::string upper(std::string text) {
    // The cast matters: std::toupper is undefined for a negative char, which a byte of non-ASCII
    // text can be.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Empty text, a sign or more than 18 digits makes this false; catalogInfoKey then goes straight to
// the short number.
bool isDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 18 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

}  // namespace

CatalogLayoutInfoParsor::CatalogLayoutInfoParsor()
    : CatalogLayoutInfoParsor(editionLayoutFilePath()) {}

CatalogLayoutInfoParsor::CatalogLayoutInfoParsor(std::optional<std::string> layoutFilePath)
    : layoutFilePath_(std::move(layoutFilePath)) {}

std::optional<std::string> CatalogLayoutInfoParsor::editionLayoutFilePath() {
    return PathTools::getUpdatableResourcePathBySubpath(
        std::string(PLECommonTools::isTeacherVersion() ? "catalog/layout.plist"
                                                       : "catalog/layout_student.plist"));
}

// A missing path, a failed read and a root that is not a dictionary all become nil, so the caller
// has a single empty case.
base::Value CatalogLayoutInfoParsor::getLayoutInfo() const {
    if (!layoutFilePath_) return base::Value();
    const base::PropertyListResult read = base::PropertyList::readFile(*layoutFilePath_);
    return read.ok() && read.value.isDictionary() ? read.value : base::Value();
}

// The minus sign uses up one of the three characters: "10234" gives 102, "-1234" gives -12, "7a9"
// gives 7 and "" gives 0. With three digits at most, the sum cannot overflow.
std::int64_t CatalogLayoutInfoParsor::getValidCatalogIdByOriginalId(const std::string& originalId) {
    const std::string head = originalId.substr(0, 3);
    std::int64_t number = 0;
    std::size_t i = 0;
    const bool negative = !head.empty() && head[0] == '-';
    if (negative) i = 1;
    for (; i < head.size() && std::isdigit(static_cast<unsigned char>(head[i])); ++i)
        number = number * 10 + (head[i] - '0');
    return negative ? -number : number;
}

// Answers the key and not the entry, so that hasValidLayoutInfo can notice two catalogs meeting on
// one entry. "10234" is tried as "10234" and then as "102"; "007" is tried as written and then as
// "7".
std::string CatalogLayoutInfoParsor::catalogInfoKey(const std::string& catalogId,
                                                    const base::Value& map) {
    if (!map.isDictionary()) return {};
    if (isDecimal(catalogId) && map.get(catalogId).isDictionary()) return catalogId;
    const std::string number = std::to_string(getValidCatalogIdByOriginalId(catalogId));
    return map.get(number).isDictionary() ? number : std::string();
}

base::Value CatalogLayoutInfoParsor::getCatalogInfo(const std::string& catalogId,
                                                    const base::Value& catalogInfoMap) {
    const std::string key = catalogInfoKey(catalogId, catalogInfoMap);
    return key.empty() ? base::Value() : catalogInfoMap.get(key);
}

bool CatalogLayoutInfoParsor::hasValidLayoutInfo(const ModelList& list,
                                                 const base::Value& catalogInfoMap) {
    std::set<std::string> used;
    for (const auto& model : list) {
        const std::string key = catalogInfoKey(model->ID, catalogInfoMap);
        // insert reports false for a key already taken. If the map holds only "102", the ids
        // "10234" and "10251" both lead to it, and the second one rejects the layout.
        if (key.empty() || !used.insert(key).second) return false;
    }
    return true;
}

// Joins in two steps, from id to map entry and from the entry's CatalogName to a tile. Names are
// compared in upper case, so "Travel" matches "TRAVEL", and the first matching tile wins. Tiles
// without a text name are passed over.
base::Value CatalogLayoutInfoParsor::getTileInfoByCatalogId(const std::string& catalogId,
                                                            const base::Value& catalogInfoMap,
                                                            const base::Value& layoutInfo) {
    const base::Value entry = getCatalogInfo(catalogId, catalogInfoMap);
    if (!entry.isDictionary() || !entry.get("CatalogName").isString()) return base::Value();
    const std::string name = upper(entry.get("CatalogName").stringValue());
    const base::Value tiles = layoutInfo.get("TileList");
    if (!tiles.isArray()) return base::Value();
    for (const base::Value& tile : tiles.items()) {
        if (!tile.isDictionary() || !tile.get("CatalogName").isString()) continue;
        if (upper(tile.get("CatalogName").stringValue()) != name) continue;
        // The entry's DefaultCover takes the place of the tile's own; without one, the tile's
        // stays. The layout is read-only here, so the change goes into a copy.
        base::Value copy = tile;
        if (entry.has("DefaultCover")) copy.set("DefaultCover", entry.get("DefaultCover"));
        return copy;
    }
    return base::Value();
}

// Depends on defaultCoverPath_, which setLayoutInfoToCatalogList fills. With the folder "covers",
// the cover "a.jpg" is looked up as "covers/a.jpg"; before any run the folder is empty and the
// bare name is used.
std::optional<std::string> CatalogLayoutInfoParsor::getDefaultCoverPathFromTileInfo(
    const base::Value& tileInfo) const {
    if (!tileInfo.isDictionary() || !tileInfo.get("DefaultCover").isString()) return std::nullopt;
    const std::string cover = tileInfo.get("DefaultCover").stringValue();
    // The file name comes from a downloaded file: it may name a picture, never another folder.
    if (cover.empty() || cover.find('/') != std::string::npos) return std::nullopt;
    const std::string subPath = defaultCoverPath_.empty() ? cover : defaultCoverPath_ + "/" + cover;
    return PathTools::getUpdatableResourcePathBySubpath(subPath);
}

bool CatalogLayoutInfoParsor::hasValidBkImagePath(const std::string& path) {
    return !path.empty() && base::FileManager::exists(path);
}

CatalogLayoutInfoParsor::ModelList CatalogLayoutInfoParsor::setLayoutInfoToCatalogList(
    const ModelList& list) {
    const base::Value layoutFile = getLayoutInfo();
    // Assigned on every run, even to empty, so that a folder read by an earlier run does not
    // linger.
    defaultCoverPath_ = layoutFile.get("DefaultCoverPath").isString()
                            ? layoutFile.get("DefaultCoverPath").stringValue()
                            : std::string();

    const bool teacher = PLECommonTools::isTeacherVersion();
    const bool pad = DeviceTools::isPad();
    const base::Value section = layoutFile.get(teacher ? (pad ? "iPad" : "iPhone") : "Common");
    base::Value layout;
    const base::Value candidates = section.get("LayoutList");
    if (candidates.isArray()) {
        for (const base::Value& candidate : candidates.items()) {
            const base::Value tiles = candidate.get("TileList");
            // The count must match exactly. When several layouts have the same number of tiles,
            // the first in the file is taken.
            if (tiles.isArray() && tiles.count() == list.size()) {
                layout = candidate;
                break;
            }
        }
    }
    const base::Value catalogInfoMap = layoutFile.get("CatalogInfoMap");

    const gfx::Size screen = ui::Screen::mainScreen().bounds().size;
    viewWidth_ = screen.width;
    viewHeight_ = screen.height;
    if (teacher && pad) {
        // The teacher's tablet screens are laid out for landscape whatever the device's hold.
        viewWidth_ = std::max(screen.width, screen.height);
        viewHeight_ = std::min(screen.width, screen.height);
    }
    // Must come before the choice below, since both ways of placing tiles use the reduced height.
    // A teacher's tablet held upright at 768 by 1024 gives a width of 1024 and a height of 768 -
    // 113 = 655.
    viewHeight_ -= kReservedHeight;

    if (layout.isNil() || !hasValidLayoutInfo(list, catalogInfoMap))
        return setDefaultLayoutInfoToCatalogList(list, catalogInfoMap);

    const std::int64_t totalWidth = layout.get("TotalWidth").longLongValue();
    const std::int64_t totalHeight = layout.get("TotalHeight").longLongValue();
    // A zero total would make the divisions below meaningless, so the models go back without new
    // places.
    if (totalWidth == 0 || totalHeight == 0) return list;
    // Tile numbers in the file are in units of the layout's own total size. With a TotalWidth of
    // 2048 on a view 1024 wide, the scale is 0.5 and a tile at x 600 starts at 300.
    const double scaleX = viewWidth_ / static_cast<double>(totalWidth);
    const double scaleY = viewHeight_ / static_cast<double>(totalHeight);
    for (const auto& model : list) {
        const base::Value tile = getTileInfoByCatalogId(model->ID, catalogInfoMap, layout);
        model->leftTopCoord =
            gfx::Point{scaleX * tile.get("x").floatValue(), scaleY * tile.get("y").floatValue()};
        model->tileSize = gfx::Size{scaleX * tile.get("width").floatValue(),
                                    scaleY * tile.get("height").floatValue()};
        const base::Value entry = getCatalogInfo(model->ID, catalogInfoMap);
        if (entry.isDictionary()) {
            model->summary = entry.get("Summary").stringValue();
            model->hasQuiz = entry.get("HasQuiz").boolValue();
        }
        // A cover already on disk is kept. Otherwise the tile's default is used, or an empty path,
        // which CatalogTileView takes as the sign to look for a default picture itself.
        if (!hasValidBkImagePath(model->bkImagePath))
            model->bkImagePath = getDefaultCoverPathFromTileInfo(tile).value_or(std::string());
    }
    return list;
}

CatalogLayoutInfoParsor::ModelList CatalogLayoutInfoParsor::setDefaultLayoutInfoToCatalogList(
    const ModelList& list, const base::Value& catalogInfoMap) {
    const std::size_t n = list.size();
    // Returning here also keeps the row height below from being divided by zero.
    if (n == 0) return list;
    // From four catalogs on, a row is a third of the usable height. At a height of 655, five
    // catalogs get rows of about 218.3, and the last starts at about 873.3, below the visible
    // part.
    const double rowHeight = viewHeight_ / static_cast<double>(n < 4 ? n : 3);
    for (std::size_t i = 0; i < n; ++i) {
        CatalogChooseModel& model = *list[i];
        model.leftTopCoord = gfx::Point{0, static_cast<double>(i) * rowHeight};
        model.tileSize = gfx::Size{viewWidth_, rowHeight};
        // No tile is matched in this mode, so DefaultCover is read from the map entry itself.
        const base::Value entry = getCatalogInfo(model.ID, catalogInfoMap);
        // A path that names no file (never downloaded) gives way to the entry's default cover,
        // or to none, so the tile falls back to the catalog's own default picture.
        if (entry.isDictionary() && !hasValidBkImagePath(model.bkImagePath))
            model.bkImagePath = getDefaultCoverPathFromTileInfo(entry).value_or(std::string());
    }
    return list;
}
