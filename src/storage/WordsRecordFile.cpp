/*
 * Finds, returns or deletes the record in progress in an archived array of records. Both public
 * operations on the current record build the path, load the array and search it by status; removal
 * then writes the shortened array back.
 */
#include "src/storage/WordsRecordFile.h"

#include "base/KeyedArchive.h"
#include "src/Common/state/PathTools.h"

std::optional<std::string> WordsRecordFile::getPathByKey(const std::string& key) {
    const auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return std::nullopt;
    return *folder + "/" + key + ".plist";
}

base::Value WordsRecordFile::readRecords(const std::string& path) {
    base::Value records = base::KeyedArchive::unarchiveObjectWithFile(path);
    return records.isArray() ? records : base::Value::array();
}

// The search goes from the front, so with two "current" records the earlier one wins; a status
// that is not text is passed over.
std::size_t WordsRecordFile::currentRecordIndex(const base::Value& records) {
    for (std::size_t i = 0; i < records.count(); ++i) {
        const auto status = records.at(i).get("status").asString();
        if (status && *status == "current") return i;
    }
    return base::Value::npos;
}

base::Value WordsRecordFile::currentRecord() {
    const auto path = getPathByKey(kRecordFileKey);
    if (!path) return {};
    const base::Value records = readRecords(*path);
    const std::size_t index = currentRecordIndex(records);
    return index == base::Value::npos ? base::Value() : records.at(index);
}

void WordsRecordFile::removeCurrentRecord() {
    const auto path = getPathByKey(kRecordFileKey);
    if (!path) return;
    base::Value records = readRecords(*path);
    const std::size_t index = currentRecordIndex(records);
    // Without a match the file is not rewritten, so a damaged file, which reads as an empty array,
    // is left as it is.
    if (index == base::Value::npos) return;
    records.removeAt(index);
    base::KeyedArchive::archiveRootObject_toFile(records, *path);
}
