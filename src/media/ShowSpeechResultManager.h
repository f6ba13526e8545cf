#pragma once
// ShowSpeechResultManager: shows a learner how a spoken attempt went, over any view. The points
// label "+N分" with a coin picture and the coin count rises and fades away; a verdict picture
// (perfect, great, or the zero picture) appears with a spoken praise word drawn at random.
// Stateless: each call adds its own views and removes them when their animation ends; calls may
// overlap. Main thread only.
//
// The ratio goes from the scored attempt to the verdict at double precision on every path, so the
// delayed path gives the same verdict as the direct one (0.9 is "perfect" under article rules).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"

namespace ui {
class View;
}

class ShowSpeechResultManager {
  public:
    enum class Verdict { None, Zero, Great, Perfect };
    static constexpr double kResultDelay = 2.3;

    static ShowSpeechResultManager& sharedInstance();

    // The rising points label; nothing (nullptr) for a score below 1. Answers the container.
    std::shared_ptr<ui::View> showScore_withEqual_inView(std::int64_t score, double equal,
                                                         const std::shared_ptr<ui::View>& view);
    std::shared_ptr<ui::View> showSpeechResultWithEqual_score_inView(
        double equal, std::int64_t score, const std::shared_ptr<ui::View>& view);
    // The verdict picture and praise word; answers the picture view (nullptr when the attempt
    // earns no picture: then nothing is shown and nothing plays).
    std::shared_ptr<ui::View> showSpeechResultWithEqual_score_inView_isArticle(
        double equal, std::int64_t score, const std::shared_ptr<ui::View>& view, bool isArticle);
    // The points at once, the verdict (article rules) 2.3 s later.
    void showSpeechResult_AfterShowScore_inView(double equal, std::int64_t score,
                                                const std::shared_ptr<ui::View>& view);
    // {"equal": ratio (a number, or the text of one), "score": number or text, "view": the view}:
    // the verdict under article rules; nothing unless "equal" and "view" are there.
    std::shared_ptr<ui::View> showSpeechResultWithParams(const base::Value& params);

    static Verdict verdictFor(double equal, std::int64_t score, bool isArticle);
    // "speech_result_perfect", "speech_result_great", "speech_result_zero_big_yellow"; "" for None.
    static std::string pictureNameFor(Verdict verdict);
    // The praise sound files of a verdict (empty for Zero and None).
    static const std::vector<std::string>& praiseWordsFor(Verdict verdict);
    // 1 coin for a score of 1, else half the score (truncated).
    static std::int64_t coinsForScore(std::int64_t score);

  private:
    ShowSpeechResultManager() = default;
};
