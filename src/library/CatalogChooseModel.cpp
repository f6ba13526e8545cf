/*
 * Builds a catalog model from one dictionary and reads its text id strictly as a 64-bit number.
 * The factory fills the model piece by piece and returns it as it stands once something needed is
 * absent, so the caller gets a model, never null, whose id or cover path may be empty.
 */
#include "src/library/CatalogChooseModel.h"

#include <cctype>
#include <charconv>

#include "src/Common/tools/PLECommonTools.h"
#include "src/storage/PLECourseInfoCacheManager.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"

std::optional<std::int64_t> CatalogChooseModel::numericId() const {
    const std::string_view text = ID;
    // An empty text or a lone "-" has no digit to read and gives nullopt. "-12" reads as -12,
    // while "+12" fails the digit check.
    std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() <= start) return std::nullopt;
    for (std::size_t i = start; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A run of digits too long for 64 bits comes back as an error, not as a wrapped number.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::shared_ptr<CatalogChooseModel> CatalogChooseModel::courseModelWithDict(
    const base::Value& dict, PLECourseInfoCacheManager* cache) {
    auto model = std::make_shared<CatalogChooseModel>();
    if (!dict.isDictionary()) return model;
    model->name = dict.get("name").stringValue();
    model->summary = dict.get("summary").stringValue();
    model->image = dict.get("image").stringValue();
    if (!dict.has("id")) return model;
    model->ID = dict.get("id").stringValue();
    // The id becomes a folder name: a negative or non-decimal id names no cover.
    const auto number = model->numericId();
    if (!number || *number < 0) return model;
    // Keeps the shared instance owned until the return, so the raw pointer taken from it stays
    // valid.
    std::shared_ptr<PLECourseInfoCacheManager> edition;
    if (!cache) {
        if (PLECommonTools::isTeacherVersion())
            edition = TeacherCourseInfoCacheManager::sharedInstance();
        else
            edition = StudentCourseInfoCacheManager::sharedInstance();
        cache = edition.get();
    }
    if (cache) model->bkImagePath = cache->getCachedCatalogCoverFilePathWithCatalog(*number);
    return model;
}
