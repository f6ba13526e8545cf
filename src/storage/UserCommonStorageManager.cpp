#include "src/storage/UserCommonStorageManager.h"

#include "base/PropertyList.h"
#include "src/Common/PathTools.h"

UserCommonStorageManager& UserCommonStorageManager::sharedInstance() {
    // No state of its own (the file is the state), so nothing to reset between tests.
    static UserCommonStorageManager manager;
    return manager;
}

std::optional<std::string> UserCommonStorageManager::getFilePath() {
    const auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return std::nullopt;
    return *folder + "/" + kFileName;
}

base::Value UserCommonStorageManager::read() const {
    const auto path = getFilePath();
    if (!path) return {};
    const base::PropertyListResult result = base::PropertyList::readFile(*path);
    return result.value.isDictionary() ? result.value : base::Value();
}

bool UserCommonStorageManager::save(const std::string& key, base::Value value) {
    const auto path = getFilePath();
    if (!path) return false;
    const base::Value stored = read();
    base::Value values = stored.isDictionary() ? stored.copy() : base::Value::dictionary();
    values.set(key, std::move(value));
    return base::PropertyList::writeFile(*path, values, base::PropertyListFormat::Xml);
}

std::optional<std::string> UserCommonStorageManager::getCurrentCategoryName() const {
    const base::Value name = read().get(kCurrentCategoryNameKey);
    if (!name.isString()) return std::nullopt;
    return name.string();
}

bool UserCommonStorageManager::saveCurrentCategoryName(const std::string& name) {
    return save(kCurrentCategoryNameKey, base::Value(name));
}
