#pragma once
// CatalogChooseModel: one catalog of the catalog screen (a catalog groups the books of one kind
// of course): its id, name and summary from the service's catalog list, the number of courses
// finished in it (-1 until a count arrives: the tile then shows none), the tile's place on the
// screen and the picture behind it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "gfx/Geometry.h"

class PLECourseInfoCacheManager;

struct CatalogChooseModel {
    std::string ID;
    std::string name;
    std::string summary;
    std::string image;
    std::int64_t learnedCourseCount = -1;
    gfx::Point leftTopCoord;
    gfx::Size tileSize;
    std::string bkImagePath;
    bool hasQuiz = false;

    // One element of the catalog reply: "id" of any kind written as text, "name", "summary",
    // "image"; other keys are ignored. A catalog with an id points at its cached cover
    // ("catalog_covers/<id>/cover.jpg" in the user's folder, through the given cache, else the
    // edition's), whether or not it has been downloaded yet. Only a decimal id names a cover
    // folder: any other id has no cover path.
    static std::shared_ptr<CatalogChooseModel> courseModelWithDict(
        const base::Value& dict, PLECourseInfoCacheManager* cache = nullptr);

    // The id as the number the service and the caches use; nullopt unless it is decimal.
    std::optional<std::int64_t> numericId() const;
    // The id read as an integer the way the service's count reply writes it (0 when it is
    // not a number).
    std::int64_t integerId() const { return numericId().value_or(0); }
};
