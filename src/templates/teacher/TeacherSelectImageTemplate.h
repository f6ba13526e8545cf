#pragma once
// TeacherSelectImageTemplate: the picture choice page of the kinds "look at the word and choose
// the picture" (1) and "listen and choose the picture" (2). Up to four of the page's pictures
// ("right" and "wrong" together, shuffled) stand in a two-by-two grid lettered A to D, A top left,
// B below it, C top right, D bottom right; kind 1 writes the word above them, kind 2 offers a
// button that plays the word's sound. The word's sound ("voice") also plays once the page has
// turned in. A tap on a picture is judged by the exercise base (sound and corner badge).
//
// The page is laid out in the tablet's coordinates; on a phone the whole layout shrinks by the
// screen's ratio to the tablet's and stands in the middle, so the four places stay on the screen.
// The page has no page-information button and no class chart.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/templates/teacher/TeacherTestBaseTemplateView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class AnswerItemButton;

class TeacherSelectImageTemplate : public TeacherTestBaseTemplateView {
  public:
    // The picture's size on the page: pictures are cropped to these proportions and scaled.
    static constexpr double kPictureWidth = 372;
    static constexpr double kPictureHeight = 252;
    // Kind 1 pages put the grid this much lower, under the word.
    static constexpr double kWordPageGridDrop = 20;
    static constexpr double kVoiceDelay = 0.1;

    static std::shared_ptr<TeacherSelectImageTemplate> create(const gfx::Rect& frame,
                                                              const base::Value& record);
    using TeacherTestBaseTemplateView::TeacherTestBaseTemplateView;
    ~TeacherSelectImageTemplate() override;
    std::string className() const override { return "TeacherSelectImageTemplate"; }

    // 1 (word shown) or 2 (sound button); a record of type 0 shows as the kind of its subtype,
    // as the page creator reads it.
    std::int64_t pageKind() const;
    // Plays the word's sound; nothing when the page has none.
    void playVoice();
    // playVoice after 0.1 s.
    void read();
    void whenPageTransitionFinished() override;

    // 1 on a tablet; on a phone the factor that fits the tablet's 1024 x 768 layout on the page.
    double layoutScale() const;
    // Where the shrunk layout starts, so that it stands in the middle of a wider page (0 on a
    // tablet).
    double layoutLeft() const;
    // The centre of grid place `index` (0..3) on a page of `kind`, in tablet coordinates.
    static gfx::Point gridCenter(std::size_t index, std::int64_t kind);

    const std::string& questionTitle() const { return questionTitle_; }
    const std::optional<std::string>& questionSound() const { return questionSound_; }
    // The options in their shuffled order (all of them, also those past the fourth).
    const base::Value& options() const { return options_; }
    // The picture buttons shown, by grid place (a picture that cannot be read shows white).
    const std::vector<std::shared_ptr<AnswerItemButton>>& answerButtons() const {
        return answerButtons_;
    }
    const std::shared_ptr<ui::Label>& wordLabel() const { return wordLabel_; }
    const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }

  protected:
    // Replaces the base's step: no page-information button on this page.
    void createCustomView() override;

  private:
    void createAnswerButtons();

    std::string questionTitle_;
    std::optional<std::string> questionSound_;
    base::Value options_;
    std::vector<std::shared_ptr<AnswerItemButton>> answerButtons_;
    std::shared_ptr<ui::Label> wordLabel_;
    std::shared_ptr<ui::Button> playButton_;
};
