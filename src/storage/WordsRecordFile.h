#pragma once
// WordsRecordFile: the teacher's record file of the words taught in class ("wordsRecoder.plist"
// in the user's folder, a keyed archive of the array of records). The record being filled has
// "status" "current"; closed ones wait there for their upload. A missing or damaged file reads
// as no records, so a bad file costs its records, never a crash. Class operations; main thread.

#include <cstddef>
#include <optional>
#include <string>

#include "base/Value.h"

class WordsRecordFile {
  public:
    WordsRecordFile() = delete;
    static constexpr const char* kRecordFileKey = "wordsRecoder";

    // "<user folder>/<key>.plist"; nullopt while there is no user folder.
    static std::optional<std::string> getPathByKey(const std::string& key);
    // The records of a record file in the order they were made; an empty array for a missing or
    // damaged file.
    static base::Value readRecords(const std::string& path);
    // The first record whose "status" is the text "current"; npos when there is none.
    static std::size_t currentRecordIndex(const base::Value& records);
    // The current record of the user's record file, or nil.
    static base::Value currentRecord();
    // Removes the current record from the user's record file, when there is one (the course
    // screen throws it away when the course or the class in front of the teacher changes).
    static void removeCurrentRecord();
};
