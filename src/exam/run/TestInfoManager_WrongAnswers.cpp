// Wrong answers of a run: the redo list, the first-pass count and the wrong-answer notes.

#include "base/DispatchQueue.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"

using base::Value;

void TestInfoManager::handleGetWrongAnswer(const base::Notification&) {
    const Value item = pageList().testItemInfo;
    status().currentTestItemDoWronged = true;
    Value& redo = status().testStatusInfo.doWrongedItemArray;
    if (redo.indexOf(item) != std::size_t(-1)) return;
    // Exam items, and items of a run a listening page has marked, are not offered again.
    if (status().contentSource == WrongNote ||
        (status().contentSource == Course && !status().didListen)) {
        redo.append(item);
    }
    if (status().inTestDoWrongedItemsStatus) return;
    increaseDoWrongedItemCount();
    if (status().contentSource == WrongNote) return;

    const std::optional<NoteRow> note = wrongNoteForCurrentItem();
    if (!note) return;
    // The note is written off the main thread from the values captured here.
    auto write = [note = *note] {
        if (auto store = StudentStorageWrapper::sharedInstance()) {
            store->saveTestWrongedItemToNote_withIndex_section(note.file, note.index, note.section);
        }
    };
    if (noteWriter_) {
        noteWriter_(std::move(write));
    } else {
        base::DispatchQueue::global().async(std::move(write));
    }
}

std::optional<TestInfoManager::NoteRow> TestInfoManager::wrongNoteForCurrentItem() const {
    auto cache = StudentCourseInfoCacheManager::sharedInstance();
    NoteRow note;
    note.index = pageList().testItemInfo.get("itemIndex").integerValue();
    if (status().contentSource == Exam) {
        note.file = cache->getCurrentExamInfoFilePath();
    } else {
        note.file = cache->getCurrentTestInfoFilePath();
        switch (status().courseSection) {
            case Study: {
                // Title pages put into the run are not in the course data.
                std::int64_t titlesBefore = 0;
                for (const std::int32_t titleIndex : pageList().titleViewIndexArray) {
                    if (titleIndex < pageList().currentTestIndex) ++titlesBefore;
                }
                note.section = "courses";
                note.index = pageList().currentTestIndex - titlesBefore;
                break;
            }
            case Exercise:
                note.section = "exercises";
                break;
            case Listening:
                note.section = "listening";
                break;
            default:
                break;
        }
    }
    if (note.file.empty()) return std::nullopt;
    return note;
}
