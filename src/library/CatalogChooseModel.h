#pragma once
// CatalogChooseModel: one catalog of the catalog screen (a catalog groups the books of one kind
// of course): its id, name and summary from the service's catalog list, the number of courses
// the teacher has finished in it (-1 until a count arrives: the tile then shows none) and the
// tile's place on the screen.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Value.h"
#include "gfx/Geometry.h"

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

    // One element of the catalog reply ("id" of any kind written as text, "name", "summary",
    // "image"); other keys are ignored.
    static std::shared_ptr<CatalogChooseModel> courseModelWithDict(const base::Value& dict) {
        auto model = std::make_shared<CatalogChooseModel>();
        if (dict.has("id")) model->ID = dict.get("id").stringValue();
        model->name = dict.get("name").stringValue();
        model->summary = dict.get("summary").stringValue();
        model->image = dict.get("image").stringValue();
        return model;
    }
};
