// The student's wrong-answer notebook: items answered wrongly, filed under the local day, with
// each day's practised mark; read back as items for a review run or as slides.
#include <map>
#include <string>
#include <vector>

#include "base/FileManager.h"
#include "base/Value.h"
#include "db/Database.h"
#include "db/ResultSet.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "src/storage/StudentStorageWrapper.h"

using base::Value;

namespace {

// Stands in for an empty stored section when a day is read back, and is the one section the slides
// are drawn from.
const char* const kWrongNoteDefaultSection = "exercises";
const char* const kWrongNoteExamCategoryName = "试题";
// Paths of earlier versions were full paths of the device's container.
const char* const kWrongNoteOldPathPrefix = "/var/";
// Bounds the rows drawn, not the slides made: rows skipped later are not replaced, so fewer slides
// may come out.
constexpr std::int64_t kWrongNoteSlideLimit = 200;

// One filed item as stored.
struct WrongNoteRow {
    // Relative to the documents folder for rows filed by the code below; older rows may hold a
    // full path, which getTestInfoFilePath cuts on reading.
    std::string testInfoFile;
    std::int64_t itemIndex = 0;
    std::string section;
};

// Columns are fetched by name, so the statement must yield testInfoFile, itemIndex and section. A
// query that fails gives an empty list, just as one without matches does. The rows are copied out
// so that callers can open the named files after leaving the database block.
std::vector<WrongNoteRow> wrongNoteRows(db::Database& database, std::string_view sql,
                                        const std::vector<Value>& arguments) {
    std::vector<WrongNoteRow> rows;
    if (auto rs = database.executeQuery(sql, arguments)) {
        while (rs->next()) {
            rows.push_back({rs->stringForColumn("testInfoFile"),
                            rs->longLongIntForColumn("itemIndex"), rs->stringForColumn("section")});
        }
    }
    return rows;
}

// The local day on which the item is filed today, nullopt when it is not.
std::optional<std::string> wrongNoteFiledToday(db::Database& database, const std::string& file,
                                               std::int64_t itemIndex) {
    // The day is compared with SQLite's own local date, so an item filed yesterday does not count
    // and can be filed again today.
    auto rs = database.executeQuery(
        "SELECT createdTime FROM TestWrongNote WHERE testInfoFile = ? AND itemIndex = ? AND "
        "createdTime = (date('now','localtime'))",
        {Value(file), Value(itemIndex)});
    if (!rs || !rs->next()) return std::nullopt;
    return rs->stringForColumn(0);
}

// A stored path is joined under the documents folder: it may name any file below it, never one
// outside (no ".." step, no NUL).
bool isWrongNotePathInside(std::string_view relative) {
    // A string_view can carry a NUL in its middle, where a C file call would stop reading: the
    // path checked and the path opened would then differ.
    if (relative.find('\0') != std::string_view::npos) return false;
    bool named = false;
    std::size_t start = 0;
    // The bound is inclusive so that the last segment is seen even when it is empty; start then
    // becomes size + 1 and ends the loop. "a/../b" is refused at its second segment, while
    // "a//./b.test" passes.
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        const std::string_view segment = relative.substr(start, end - start);
        if (segment == "..") return false;
        // Empty and "." steps lead nowhere, so a path made only of them, such as "" or "./", names
        // the documents folder itself and is refused.
        if (!segment.empty() && segment != ".") named = true;
        start = end + 1;
    }
    return named;
}

// The item at index of a list, as a copy the caller may change; nil when it is not there.
Value wrongNoteItemAt(const Value& list, std::int64_t index) {
    // The index comes from a stored row and the list from a file that may have changed since, so
    // the two need not fit each other.
    if (!list.isArray() || index < 0 || static_cast<std::size_t>(index) >= list.count()) {
        return Value();
    }
    const Value item = list.at(static_cast<std::size_t>(index));
    return item.isDictionary() ? item.copy() : Value();
}

// A value that is not text leaves the key out of the slide instead of storing a nil under it.
void setWrongNoteSlideText(Value& slide, const char* key, const Value& text) {
    if (text.isString()) slide.set(key, text);
}

}  // namespace

// --- Filing ----------------------------------------------------------------------------------

void StudentStorageWrapper::saveTestWrongedItemToNote_withIndex_section(
    const std::string& fullPath, std::int64_t itemIndex, const std::string& section) {
    // The readers below skip negative indexes too, so such a row would never be shown.
    if (itemIndex < 0) return;
    // The cut path is both what is stored and what the once-a-day check compares, so it has to be
    // made before either step.
    const std::string file = getSubPathOfDocumentsPath(fullPath);
    // A path that would lead out of the documents folder could never be read back.
    if (!isWrongNotePathInside(file)) return;
    std::string day;
    inDatabase([&](db::Database& database) {
        // Once a day per item, whatever its section.
        if (!wrongNoteFiledToday(database, file, itemIndex)) {
            // The statement names no createdTime, so the day is left to the table. That is why it
            // is read back afterwards rather than worked out here.
            database.executeUpdate(
                "INSERT INTO TestWrongNote (testInfoFile, itemIndex, section) VALUES (?, ?, ?)",
                {Value(file), Value(itemIndex), Value(section)});
        }
        day = wrongNoteFiledToday(database, file, itemIndex).value_or("");
    });
    // A filing that did not reach the table reads back no day: the mark goes to the empty day.
    updateWrongDate_Status(day, 0);
}

// Looks the day up first and then updates or inserts, so marking a known day again changes its row
// instead of adding a second one.
void StudentStorageWrapper::updateWrongDate_Status(const std::string& day, std::int64_t status) {
    inDatabase([&](db::Database& database) {
        auto rs =
            database.executeQuery("SELECT * FROM WrongDate WHERE wrongDate = ?", {Value(day)});
        const bool known = rs && rs->next();
        // Releases the result set before the write, so that no SELECT on WrongDate is still open
        // while the same table is changed.
        rs.reset();
        if (known) {
            database.executeUpdate("UPDATE WrongDate SET status = ? WHERE wrongDate = ?",
                                   {Value(status), Value(day)});
        } else {
            database.executeUpdate("INSERT INTO WrongDate (wrongDate, status) VALUES (?, ?)",
                                   {Value(day), Value(status)});
        }
    });
}

// An unknown day answers 0, the same mark a fresh filing sets, so the caller cannot tell the two
// apart.
std::int64_t StudentStorageWrapper::getWrongDateStatus(const std::string& day) {
    std::int64_t status = 0;
    inDatabase([&](db::Database& database) {
        auto rs =
            database.executeQuery("SELECT status FROM WrongDate WHERE wrongDate = ?", {Value(day)});
        if (rs && rs->next()) status = rs->longLongIntForColumn(0);
    });
    return status;
}

std::vector<std::string> StudentStorageWrapper::getTestWrongedNoteDate() {
    std::vector<std::string> days;
    inDatabase([&](db::Database& database) {
        // The days are year-month-day text, which sorts as text in date order, so DESC puts the
        // newest first. DISTINCT gives a day once however many items it holds.
        auto rs = database.executeQuery(
            "SELECT DISTINCT createdTime FROM TestWrongNote ORDER BY createdTime DESC");
        while (rs && rs->next()) days.push_back(rs->stringForColumn(0));
    });
    return days;
}

// The answer is that of the last delete that ran: the items' when it fails, otherwise the mark's.
bool StudentStorageWrapper::deleteWrongItemsByDate(const std::string& day) {
    bool ok = true;
    inDatabase([&](db::Database& database) {
        ok =
            database.executeUpdate("Delete FROM TestWrongNote WHERE createdTime = ?", {Value(day)});
        // The day's mark goes only with its items.
        if (ok) {
            ok = database.executeUpdate("Delete FROM WrongDate WHERE wrongDate = ?", {Value(day)});
        }
    });
    return ok;
}

// --- Paths -----------------------------------------------------------------------------------

std::string StudentStorageWrapper::getSubPathOfDocumentsPath(const std::string& path) {
    // Used when filing: only the app's own folder below Documents is looked for, and the older
    // path form is left to the readers.
    return getSubPathOfDocumentsPath_checkOldData(path, false);
}

std::string StudentStorageWrapper::getSubPathOfDocumentsPath_checkOldData(const std::string& path,
                                                                          bool checkOldData) {
    std::string marker = "/Documents/" + PLECommonTools::getAppDocumentFolder() + "/";
    // With the flag set, a path under the old prefix is cut right after "/Documents/", keeping all
    // that follows: "/var/x/Documents/a/b.test" gives "a/b.test". Other paths must also contain
    // the app's folder to be cut.
    if (checkOldData && path.rfind(kWrongNoteOldPathPrefix, 0) == 0) marker = "/Documents/";
    const std::size_t at = path.find(marker);
    // A path without the marker, or with nothing after it, comes back whole. An already relative
    // "a/b.test" therefore passes unchanged, and stored paths can go through here again.
    if (at == std::string::npos || at + marker.size() >= path.size()) return path;
    return path.substr(at + marker.size());
}

std::optional<std::string> StudentStorageWrapper::getTestInfoFilePath(
    const std::string& storedPath) {
    const std::string relative = getSubPathOfDocumentsPath_checkOldData(storedPath, true);
    // The check runs on what is left after the cut, since that is the part joined to the documents
    // folder. Callers skip the row on nullopt.
    if (!isWrongNotePathInside(relative)) return std::nullopt;
    return base::joinPath(PathTools::getAppDocumentPath(), relative);
}

// --- Reading a day ---------------------------------------------------------------------------

std::vector<std::string> StudentStorageWrapper::getTestWrongedItemInfoFilePath(
    const std::string& day) {
    // Gives one path per filed item, so a file with three items filed that day appears three
    // times. Whether the file exists is not tested.
    std::vector<WrongNoteRow> rows;
    inDatabase([&](db::Database& database) {
        rows = wrongNoteRows(database, "SELECT * FROM TestWrongNote WHERE createdTime = ?",
                             {Value(day)});
    });
    std::vector<std::string> paths;
    for (const auto& row : rows) {
        if (row.itemIndex < 0) continue;
        if (auto path = getTestInfoFilePath(row.testInfoFile)) paths.push_back(std::move(*path));
    }
    return paths;
}

// Turns the day's rows into items by opening each named file and picking the entry at the stored
// index. Rows whose path, file type, section or index leads to no item are dropped, so the result
// may be shorter than the day's list of rows.
Value StudentStorageWrapper::getTestWrongedItem(const std::string& day) {
    std::vector<WrongNoteRow> rows;
    inDatabase([&](db::Database& database) {
        rows = wrongNoteRows(database, "SELECT * FROM TestWrongNote WHERE createdTime = ?",
                             {Value(day)});
    });
    // The files are read outside the queue, each once however many of its items were filed.
    std::map<std::string, Value> contents;
    Value items = Value::array();
    for (const auto& row : rows) {
        if (row.itemIndex < 0) continue;
        const auto path = getTestInfoFilePath(row.testInfoFile);
        if (!path) continue;
        // Whatever the read gave is kept under the full path, a nil included, so a file that
        // cannot be read is not tried again for the next row.
        auto known = contents.find(*path);
        if (known == contents.end()) {
            known =
                contents.emplace(*path, StudentCourseInfoPersistenceManager::getInfoFromFile(*path))
                    .first;
        }
        const Value& content = known->second;
        const std::string extension = base::pathExtension(*path);
        Value item;
        // The file type decides the layout: "test" and "course" files are dictionaries with a list
        // per section, while an "exam" file is itself the list. Any other extension leaves item
        // nil.
        if ((extension == "test" || extension == "course") && content.isDictionary()) {
            const std::string section =
                row.section.empty() ? kWrongNoteDefaultSection : row.section;
            item = wrongNoteItemAt(content.get(section), row.itemIndex);
            // The item is a copy, so the category name added here does not reach the content kept
            // for later rows.
            if (item && content.has("name")) item.set("CategoryNameKey", content.get("name"));
        } else if (extension == "exam") {
            item = wrongNoteItemAt(content, row.itemIndex);
            if (item) item.set("CategoryNameKey", Value(kWrongNoteExamCategoryName));
        }
        if (item) items.append(std::move(item));
    }
    return items;
}

// --- Slides ----------------------------------------------------------------------------------

Value StudentStorageWrapper::getTestWrongedItemsInfoForSlide() {
    std::vector<WrongNoteRow> rows;
    inDatabase([&](db::Database& database) {
        // An item filed on several days has several rows, and nothing here merges them, so it can
        // give more than one slide.
        rows = wrongNoteRows(
            database, "SELECT * FROM TestWrongNote WHERE section = ? ORDER BY RANDOM() LIMIT ?",
            {Value(kWrongNoteDefaultSection), Value(kWrongNoteSlideLimit)});
    });
    std::map<std::string, Value> contents;
    Value slides = Value::array();
    for (const auto& row : rows) {
        if (row.itemIndex < 0) continue;
        const auto path = getTestInfoFilePath(row.testInfoFile);
        // Checked before the file is opened, so "course" and "exam" files cost no read here,
        // although getTestWrongedItem accepts them.
        if (!path || base::pathExtension(*path) != "test") continue;
        auto known = contents.find(*path);
        if (known == contents.end()) {
            known =
                contents.emplace(*path, StudentCourseInfoPersistenceManager::getInfoFromFile(*path))
                    .first;
        }
        const Value& content = known->second;
        if (!content.isDictionary()) continue;
        const Value item = wrongNoteItemAt(content.get(kWrongNoteDefaultSection), row.itemIndex);
        if (!item) continue;
        Value slide = getSlideDataByTestItemInfo(item);
        // Page types without a slide form, and picture exercises with an empty answer list, come
        // back nil and are left out.
        if (!slide) continue;
        slide.set("source", Value(std::int64_t{0}));
        slides.append(std::move(slide));
    }
    return slides;
}

// Maps the differently named fields of each page type onto the common slide keys explain, imageId
// and voiceId. A missing field only leaves its key out; a nil result means the item makes no slide
// at all.
Value StudentStorageWrapper::getSlideDataByTestItemInfo(const Value& item) {
    Value slide = Value::dictionary();
    switch (asPageType(item.get("type").intValue())) {
        case PageType::WordChoosePicture: {
            const Value right = item.get("right");
            if (right.isArray()) {
                // An exercise without a right answer has no picture to show.
                if (right.empty()) return Value();
                // The first right answer serves as the picture. When "right" is not a list the
                // slide is still made, only without imageId.
                setWrongNoteSlideText(slide, "imageId", right.at(0));
            }
            setWrongNoteSlideText(slide, "explain", item.get("word"));
            setWrongNoteSlideText(slide, "voiceId", item.get("voice"));
            break;
        }
        case PageType::SoundChoosePicture:
            setWrongNoteSlideText(slide, "explain", item.get("word"));
            // For this type the picture id is read from "explanation", not from "image" as in the
            // two cases below.
            setWrongNoteSlideText(slide, "imageId", item.get("explanation"));
            setWrongNoteSlideText(slide, "voiceId", item.get("voice"));
            break;
        case PageType::FillBlanks:
            // The answer takes the place of the word here, and no voiceId is set.
            setWrongNoteSlideText(slide, "explain", item.get("answer"));
            setWrongNoteSlideText(slide, "imageId", item.get("image"));
            break;
        case PageType::Dictation:
            setWrongNoteSlideText(slide, "explain", item.get("word"));
            setWrongNoteSlideText(slide, "imageId", item.get("image"));
            setWrongNoteSlideText(slide, "voiceId", item.get("voice"));
            break;
        default:
            return Value();
    }
    return slide;
}
