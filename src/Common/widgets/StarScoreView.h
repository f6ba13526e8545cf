#pragma once
// StarScoreView: a row of five stars showing a score from 0 to 5: whole points as full stars,
// any fraction left over as one half star, the rest hollow. Stars are 20 points apart; the view
// is exactly as large as the row.

#include <memory>

#include "ui/View.h"

class StarScoreView : public ui::View {
  public:
    static constexpr double kSpan = 20;

    static std::shared_ptr<StarScoreView> initWithScore(float score);
    explicit StarScoreView(float score) : ui::View(gfx::Rect{}), score_(score) {}
    std::string className() const override { return "StarScoreView"; }

    float score() const { return score_; }
    gfx::Size unitSize() const { return unitSize_; }

  protected:
    void setUp() override;

  private:
    void createScoredStars();
    void createUnscoredStars();
    void addStar(const char* name, int position);

    float score_ = 0;
    gfx::Size unitSize_;
    int nextPosition_ = 0;
};
