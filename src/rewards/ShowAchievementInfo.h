#pragma once
// ShowAchievementInfo: one row of the animated achievement list of the end-of-lesson result view.
// The view makes one object per row and calls one filler; `audioName` names the sound played with
// the row (".wav" appended by the view).

#include <cstdint>
#include <optional>
#include <string>

class ShowAchievementInfo {
  public:
    std::string name;
    std::int64_t value = 0;
    std::optional<std::string> unit;
    bool isTime = false;  // the value is a number of seconds, shown as a duration
    std::optional<std::string> audioName;

    void setScoreAchievementInfo(std::int64_t score);
    void setNewLearnedWordCount(std::int64_t words);
    // "秒" under a minute, else "分 " (with its trailing blank).
    void setListenInfo(std::int64_t seconds);
    void setReadInfo(std::int64_t words);
    void setSpeechInfo(std::int64_t points);

  private:
    void fill(std::string rowName, std::int64_t rowValue, std::optional<std::string> rowUnit,
              bool rowIsTime, std::optional<std::string> rowAudio);
};
