// Wrong answers of a run: the redo list, the first-pass count and the wrong-answer notes.

#include "base/DispatchQueue.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"

using base::Value;

void TestInfoManager::handleGetWrongAnswer(const base::Notification&) {
    const Value item = testItemInfo_;
    currentTestItemDoWronged_ = true;
    Value& redo = testStatusInfo_.doWrongedItemArray;
    if (redo.indexOf(item) != std::size_t(-1)) return;
    // Exam items, and items of a run a listening page has marked, are not offered again.
    if (contentSource_ == WrongNote || (contentSource_ == Course && !didListen_)) {
        redo.append(item);
    }
    if (inTestDoWrongedItemsStatus_) return;
    increaseDoWrongedItemCount();
    if (contentSource_ == WrongNote) return;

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
    note.index = testItemInfo_.get("itemIndex").integerValue();
    if (contentSource_ == Exam) {
        note.file = cache->getCurrentExamInfoFilePath();
    } else {
        note.file = cache->getCurrentTestInfoFilePath();
        switch (courseSection_) {
            case Study: {
                // Title pages put into the run are not in the course data.
                std::int64_t titlesBefore = 0;
                for (const std::int32_t titleIndex : titleViewIndexArray_) {
                    if (titleIndex < currentTestIndex_) ++titlesBefore;
                }
                note.section = "courses";
                note.index = currentTestIndex_ - titlesBefore;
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

void TestInfoManager::confirmDoRightItemNotAppearAgain() {
    if (currentTestItemDoWronged_) return;
    Value& redo = testStatusInfo_.doWrongedItemArray;
    const std::size_t at = redo.indexOf(testItemInfo_);
    if (at != std::size_t(-1)) redo.removeAt(at);
}

void TestInfoManager::testDoWrongedItems() {
    inTestDoWrongedItemsStatus_ = true;
    currentTestIndex_ = 0;
    testItemArray_ = testStatusInfo_.doWrongedItemArray;
    currentTotalTestCount_ = static_cast<std::int32_t>(testItemArray_.count());
    setCurrentTestItemInfo();
    testStatusInfo_.doWrongedItemArray = Value::array();
}

bool TestInfoManager::isDoRightInRowMeetTheTarget() {
    if (doRightInRowCount_ < kDoRightInRowTarget) return false;
    doRightInRowCount_ = 0;
    return true;
}
