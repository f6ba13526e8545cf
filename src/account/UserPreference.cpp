/*
 * Turns the study preference into a keyed archive and back. Saving, loading and the test for a
 * file take their place from preferenceFilePath(), so without a user folder a save gives false and
 * a load nullptr. encode() and decode() have to name the same keys: a key known to one side is
 * dropped without an error. The class must be registered before an archive is read, which
 * getPreferenceFromLocal() sees to.
 */
#include "src/account/UserPreference.h"

#include "base/FileManager.h"
#include "src/Common/state/PathTools.h"

void UserPreference::registerForArchiving() {
    // Every load comes through here, so the check keeps the class from being registered again.
    if (!base::isArchivableClassRegistered(kClassName))
        base::registerArchivableClass<UserPreference>(kClassName);
}

// The six archived keys; the edition's value stays out of the file.
void UserPreference::encode(base::Coder& coder) const {
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {
        {"gradeKey", &grade_},           {"publicationKey", &publication_},
        {"difficultyKey", &difficulty_}, {"targetKey", &target_},
        {"targetStepKey", &targetStep_}, {"currentStepKey", &currentStep_},
    };
    for (const auto& [key, field] : fields) {
        // An unset field writes no key, which decode() then leaves unset in a new object.
        if (*field) coder.encodeString(key, **field);
    }
}

void UserPreference::decode(const base::Decoder& decoder) {
    const std::pair<const char*, std::optional<std::string>*> fields[] = {
        {"gradeKey", &grade_},           {"publicationKey", &publication_},
        {"difficultyKey", &difficulty_}, {"targetKey", &target_},
        {"targetStepKey", &targetStep_}, {"currentStepKey", &currentStep_},
    };
    for (const auto& [key, field] : fields) {
        const base::Value v = decoder.decodeValue(key);
        if (v.isString()) *field = v.string();
    }
}

std::optional<std::string> UserPreference::preferenceFilePath() {
    const auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return std::nullopt;
    return *folder + "/" + kFileName;
}

bool UserPreference::savePreference() const {
    const auto path = preferenceFilePath();
    if (!path) return false;
    // The archive call is given a shared pointer, which a const method of this object does not
    // have, so a copy is archived.
    auto copy = std::make_shared<UserPreference>(*this);
    return base::KeyedArchive::archiveRootObject_toFile(copy, *path);
}

bool UserPreference::savePreference(const std::shared_ptr<const UserPreference>& preference) {
    return preference && preference->savePreference();
}

bool UserPreference::hasLocalPreferenceFile() {
    const auto path = preferenceFilePath();
    return path && base::FileManager::exists(*path);
}

std::shared_ptr<UserPreference> UserPreference::getPreferenceFromLocal() {
    const auto path = preferenceFilePath();
    if (!path) return nullptr;
    registerForArchiving();
    return base::KeyedArchive::unarchiveObjectOfFile<UserPreference>(*path);
}
