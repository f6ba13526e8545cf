#pragma once
// SlideDataManager: chooses the slides of the download screen, a batch at a time: in the student
// edition first the learner's own wrong answers, then, file by file, the word cards of the
// courses cached on this device (the course being downloaded left out). Wrong-answer pictures
// already shown are remembered for the life of the process, so the next download screen shows
// others first. One process-wide instance; main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/net/SlideData.h"

class SlideDataManager {
  public:
    // How many shown wrong-answer pictures are remembered (the oldest go first).
    static constexpr std::size_t kMaxSelectedWrongNoteImageIds = 200;

    static SlideDataManager& sharedInstance();
    static void resetForTesting();

    // Starts over: the file list is built again on next use and read from its start. The
    // student edition begins with the wrong-answer notes unless the online parameter
    // "UmUseWrongNoteSlideData" is 0; the teacher edition has none.
    void initStatus();
    // Remembers the course to leave out, then the next batch (see getABatchData).
    std::vector<SlideData> getABatchDataByExcludeCategoryId(
        const std::optional<std::string>& categoryId);
    // The next batch of valid slides in random order; empty when every source is used up.
    std::vector<SlideData> getABatchData();
    // Remembers the picture of a shown wrong-answer slide.
    void addUsedSlideData(const std::optional<SlideData>& slide);

    const std::vector<std::string>& selectedWrongNoteImageIdArray() const {
        return selectedWrongNoteImageIdArray_;
    }
    std::int64_t currentDataSourceIndex() const { return currentDataSourceIndex_; }
    // Empty until the first batch after initStatus built it.
    const std::vector<std::string>& cachedCategoryInfoFilePathArray() const {
        return cachedCategoryInfoFilePathArray_;
    }
    bool needReadWrongNote() const { return needReadWrongNote_; }
    const std::optional<std::string>& exludeCategoyId() const { return exludeCategoyId_; }

  private:
    SlideDataManager() = default;
    std::vector<SlideData> wrongNoteSlides();
    void buildCachedCategoryInfoFilePathArray();
    std::vector<SlideData> slidesOfCachedFile(const std::string& path) const;
    bool isSelectedWrongNoteImage(const std::optional<std::string>& imageId) const;

    std::vector<std::string> selectedWrongNoteImageIdArray_;
    std::int64_t currentDataSourceIndex_ = 0;
    std::vector<std::string> cachedCategoryInfoFilePathArray_;
    bool filePathArrayBuilt_ = false;
    bool needReadWrongNote_ = false;
    std::optional<std::string> exludeCategoyId_;
};
