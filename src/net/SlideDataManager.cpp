/*
 * Hands out slides in batches from sources that are read lazily: the wrong-answer records once
 * after initStatus(), then one cached file per call until the list runs out. The list of files is
 * built on first need with the excluded id held at that moment, and an index marks the next file
 * to read. Candidates from both sources pass SlideData::isValid(), and in the student edition also
 * the list of pictures already shown. addUsedSlideData() fills that list, and initStatus() leaves
 * it alone.
 */
#include "src/net/SlideDataManager.h"

#include <algorithm>
#include <memory>

#include "base/KeyedArchive.h"
#include "base/Random.h"
#include "base/TestReset.h"
#include "base/Value.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PageType.h"
#include "src/net/OnlineConfigParameters.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/storage/TeacherCourseInfoCacheManager.h"

namespace {

// The pointer lives in a function so that it exists at first use, whatever the order in which
// static objects are set up. After a reset, references taken earlier from sharedInstance() dangle.
std::unique_ptr<SlideDataManager>& slideDataManagerInstance() {
    static std::unique_ptr<SlideDataManager> instance;
    return instance;
}

// A missing key, a value that is not a string and an empty string all come out as nullopt, so the
// callers need one test for "no value".
std::optional<std::string> slideDataText(const base::Value& record, const char* key) {
    const base::Value value = record.get(key);
    if (!value.isString() || value.string().empty()) return std::nullopt;
    return value.string();
}

// A word card's sentence may carry the course's emphasis markup ("<b>apple</b>"); the slide
// shows plain text.
std::optional<std::string> slideDataPlainSentence(std::optional<std::string> text) {
    if (!text) return text;
    std::string plain;
    // The order of the three tests drops both brackets: '<' sets the flag before the append and
    // '>' clears it after. "<b>apple</b>" gives "apple"; an unclosed '<' drops the rest of the
    // text, while a '>' outside a tag is kept.
    bool inTag = false;
    for (char c : *text) {
        if (c == '<') inTag = true;
        if (!inTag) plain += c;
        if (c == '>') inTag = false;
    }
    // Text made of tags alone counts as no sentence, so isValid() turns the slide down.
    if (plain.empty()) return std::nullopt;
    return plain;
}

SlideData slideDataFromCourseRecord(const base::Value& record) {
    SlideData slide;
    slide.imageId = slideDataText(record, "image");
    slide.voiceId = slideDataText(record, "sentenceVoice");
    slide.explain = slideDataPlainSentence(slideDataText(record, "english"));
    slide.source = SlideData::kSourceCourse;
    return slide;
}

}  // namespace

SlideDataManager& SlideDataManager::sharedInstance() {
    auto& instance = slideDataManagerInstance();
    if (!instance) instance.reset(new SlideDataManager());
    return *instance;
}

void SlideDataManager::resetForTesting() {
    slideDataManagerInstance().reset();
}
static const base::TestResetRegistration slideDataManagerReset(
    "SlideDataManager", base::ResetLayer::App, [] { SlideDataManager::resetForTesting(); });

// The excluded course id and the remembered wrong-answer pictures are kept; the file list, the
// position and the choice of first source start afresh.
void SlideDataManager::initStatus() {
    cachedCategoryInfoFilePathArray_.clear();
    filePathArrayBuilt_ = false;
    currentDataSourceIndex_ = 0;
    if (PLECommonTools::isTeacherVersion()) {
        needReadWrongNote_ = false;
    } else {
        const auto use = OnlineConfigParameters::integerValue("UmUseWrongNoteSlideData");
        // Nothing but an explicit 0 turns the notes off: a parameter that is not set, or any other
        // number, leaves them on.
        needReadWrongNote_ = !(use && *use == 0);
    }
}

std::vector<SlideData> SlideDataManager::getABatchDataByExcludeCategoryId(
    const std::optional<std::string>& categoryId) {
    // The id is read while the file list is being built. With a list already built it is just
    // stored, and takes effect after the next initStatus().
    exludeCategoyId_ = categoryId;
    return getABatchData();
}

std::vector<SlideData> SlideDataManager::getABatchData() {
    if (needReadWrongNote_) {
        // Cleared before the read, so the notes are offered once per initStatus() and the next
        // call goes on to the files.
        needReadWrongNote_ = false;
        currentDataSourceIndex_ = 0;
        return wrongNoteSlides();
    }
    if (!filePathArrayBuilt_) buildCachedCategoryInfoFilePathArray();
    // Each pass either returns a batch or shortens the list, so the loop ends. With files A, B, C
    // and index 0, an A without slides is erased and B moves to index 0; if B has slides the index
    // becomes 1 and the next call starts at C.
    while (currentDataSourceIndex_ >= 0 &&
           currentDataSourceIndex_ <
               static_cast<std::int64_t>(cachedCategoryInfoFilePathArray_.size())) {
        const auto index = static_cast<std::size_t>(currentDataSourceIndex_);
        auto slides = slidesOfCachedFile(cachedCategoryInfoFilePathArray_[index]);
        if (!slides.empty()) {
            ++currentDataSourceIndex_;
            base::Random::shared().shuffle(slides);
            return slides;
        }
        // A file with nothing to show is not read again.
        cachedCategoryInfoFilePathArray_.erase(cachedCategoryInfoFilePathArray_.begin() +
                                               static_cast<std::ptrdiff_t>(index));
    }
    return {};
}

std::vector<SlideData> SlideDataManager::wrongNoteSlides() {
    std::vector<SlideData> slides;
    const base::Value items =
        StudentStorageWrapper::sharedInstance()->getTestWrongedItemsInfoForSlide();
    for (const auto& item : items.items()) {
        SlideData slide;
        slide.imageId = slideDataText(item, "imageId");
        slide.explain = slideDataText(item, "explain");
        slide.voiceId = slideDataText(item, "voiceId");
        slide.source = SlideData::kSourceWrongNote;
        // Only slides whose picture and voice are at hand can be shown.
        if (!slide.isValid() || isSelectedWrongNoteImage(slide.imageId)) continue;
        slides.push_back(std::move(slide));
    }
    base::Random::shared().shuffle(slides);
    return slides;
}

void SlideDataManager::buildCachedCategoryInfoFilePathArray() {
    // Set even if the scan finds nothing, so an empty result is not scanned for again on the next
    // batch.
    filePathArrayBuilt_ = true;
    cachedCategoryInfoFilePathArray_.clear();
    const bool teacher = PLECommonTools::isTeacherVersion();
    std::shared_ptr<PLECourseInfoCacheManager> cache;
    if (teacher) {
        cache = TeacherCourseInfoCacheManager::sharedInstance();
    } else {
        cache = StudentCourseInfoCacheManager::sharedInstance();
    }
    if (cache) {
        for (const auto& catalogId : cache->catalogIdArray()) {
            const auto number = base::Value(catalogId).integerValue();
            const std::string root = cache->getCatalogRootPathByCatalogId(number);
            // Without this test an empty root would give the path "/select", at the top of the
            // file system.
            if (root.empty()) continue;
            const auto files =
                PathTools::getAllCachedCategoryInfoFilePathArray_excludeFileName_infoPath(
                    "course", exludeCategoyId_, root + "/select");
            cachedCategoryInfoFilePathArray_.insert(cachedCategoryInfoFilePathArray_.end(),
                                                    files.begin(), files.end());
        }
    }
    // Appended after the course files, so the student's test files are read last.
    if (!teacher) {
        const auto tests = PathTools::getAllCachedCategoryInfoFilePathArray_excludeFileName(
            "test", exludeCategoyId_);
        cachedCategoryInfoFilePathArray_.insert(cachedCategoryInfoFilePathArray_.end(),
                                                tests.begin(), tests.end());
    }
}

std::vector<SlideData> SlideDataManager::slidesOfCachedFile(const std::string& path) const {
    std::vector<SlideData> slides;
    const base::Value course = base::KeyedArchive::unarchiveObjectWithFile(path);
    // A file that does not hold a dictionary yields no slides, and getABatchData() then drops it
    // from the list.
    if (!course.isDictionary()) return slides;
    if (PLECommonTools::isTeacherVersion()) {
        for (const auto& page : course.get("exercises").items()) {
            if (page.get("type").integerValue() != PageType::Course ||
                page.get("subtype").integerValue() != CourseSubtype::Word)
                continue;
            // A word page gives at most one slide, made from the first record of its list; front()
            // needs the list to be non-empty.
            const base::Value list = page.get("list");
            if (!list.isArray() || list.items().empty()) continue;
            SlideData slide = slideDataFromCourseRecord(list.items().front());
            if (slide.isValid()) slides.push_back(std::move(slide));
        }
    } else {
        for (const auto& item : course.get("courses").items()) {
            if (item.get("type").integerValue() != PageType::WordStudy) continue;
            SlideData slide = slideDataFromCourseRecord(item);
            // Wrong-answer pictures already shown are left out of course batches too. This test in
            // memory comes before isValid(), which looks at the disk.
            if (isSelectedWrongNoteImage(slide.imageId)) continue;
            if (slide.isValid()) slides.push_back(std::move(slide));
        }
    }
    return slides;
}

bool SlideDataManager::isSelectedWrongNoteImage(const std::optional<std::string>& imageId) const {
    return imageId &&
           std::find(selectedWrongNoteImageIdArray_.begin(), selectedWrongNoteImageIdArray_.end(),
                     *imageId) != selectedWrongNoteImageIdArray_.end();
}

// Course slides are not remembered. A picture already in the list keeps its place, so showing it
// again does not make it newer.
void SlideDataManager::addUsedSlideData(const std::optional<SlideData>& slide) {
    if (!slide || slide->source != SlideData::kSourceWrongNote || !slide->imageId) return;
    if (isSelectedWrongNoteImage(slide->imageId)) return;
    selectedWrongNoteImageIdArray_.push_back(*slide->imageId);
    // One id is added per call, so one removal is enough: the 201st entry pushes out the oldest
    // and leaves 200.
    if (selectedWrongNoteImageIdArray_.size() > kMaxSelectedWrongNoteImageIds)
        selectedWrongNoteImageIdArray_.erase(selectedWrongNoteImageIdArray_.begin());
}
