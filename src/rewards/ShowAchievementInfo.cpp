/*
 * Turns one lesson figure into a display row: each setter hands its fixed texts and sound name to
 * fill, which overwrites all five fields, so a reused object keeps nothing of its former row.
 */
#include "src/rewards/ShowAchievementInfo.h"

void ShowAchievementInfo::fill(std::string rowName, std::int64_t rowValue,
                               std::optional<std::string> rowUnit, bool rowIsTime,
                               std::optional<std::string> rowAudio) {
    name = std::move(rowName);
    value = rowValue;
    unit = std::move(rowUnit);
    isTime = rowIsTime;
    audioName = std::move(rowAudio);
}

void ShowAchievementInfo::setScoreAchievementInfo(std::int64_t score) {
    fill("本课分数", score, "分", false, "statistic_score");
}

void ShowAchievementInfo::setNewLearnedWordCount(std::int64_t words) {
    fill("新学单词", words, std::nullopt, false, "statistic_words");
}

void ShowAchievementInfo::setListenInfo(std::int64_t seconds) {
    // 59 gets "秒" and 60 gets "分 "; the value itself stays in seconds.
    fill("听力时长", seconds, seconds < 60 ? "秒" : "分 ", true, "statistic_listening");
}

void ShowAchievementInfo::setReadInfo(std::int64_t words) {
    fill("阅读量", words, "词", false, "statistic_read");
}

void ShowAchievementInfo::setSpeechInfo(std::int64_t points) {
    fill("口语积分", points, "分", false, std::nullopt);
}
