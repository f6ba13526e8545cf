#pragma once
// StudyModeSelectView: the drop-down list from which the student picks the study mode of the word
// pages. The course screen's page engine shows the current mode as a title button; a tap on it
// opens this list under the navigation bar, offering the two modes that are not current. A row
// hands its title to the selection callback and closes the list; a tap on the dimmed area outside
// the panel closes it without a choice. The list lives as long as the engine that made it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/GestureRecognizer.h"
#include "ui/View.h"

namespace ui {
class Button;
}

// One row of the list.
struct StudyModeInfo {
    std::string modeName;
};

class StudyModeSelectView : public ui::View, public ui::GestureRecognizerDelegate {
  public:
    static constexpr const char* kReadAloudMode = "朗读模式";
    static constexpr const char* kReciteMode = "背诵模式";
    static constexpr const char* kSpellMode = "拼写模式";
    static constexpr double kOpenSeconds = 0.6;
    static constexpr double kCloseSeconds = 0.4;

    static std::shared_ptr<StudyModeSelectView> initWithFrame(const gfx::Rect& frame);
    // Hidden until opened; `defaultMode` is the current one, left out of the rows.
    static std::shared_ptr<StudyModeSelectView> initWithFrame_defaultMode(
        const gfx::Rect& frame, const std::string& defaultMode);
    std::string className() const override { return "StudyModeSelectView"; }

    void openSelectView();
    void closeSelectView();
    bool isOpening() const { return isOpening_; }
    void setDidSelectedMode(std::function<void(const std::string&)> cb) {
        didSelectedMode_ = std::move(cb);
    }
    void setDidClosedSelectView(std::function<void()> cb) { didClosedSelectView_ = std::move(cb); }

    // Chooses the row at `row` (0-based among the rows on show).
    void selectRow(std::size_t row);
    const std::vector<StudyModeInfo>& modesArray() const { return modesArray_; }
    const std::shared_ptr<ui::View>& selectBackView() const { return selectBackView_; }
    double rowHeight() const { return rowHeight_; }

    // The view's tap counts only outside the panel, so taps on rows reach the rows.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

    // Public for make only; use initWithFrame.
    using ui::View::View;

  private:
    void initModesArrayWithDefaultMode(const std::string& mode);
    void createSubViews();
    void reloadRows();
    void handleTapped();
    double panelHeight() const;

    std::vector<std::string> modesName_{kReadAloudMode, kReciteMode, kSpellMode};
    std::vector<StudyModeInfo> modesArray_;
    double rowHeight_ = 40;
    std::shared_ptr<ui::View> selectBackView_;
    std::shared_ptr<ui::View> tableView_;
    std::vector<std::shared_ptr<ui::Button>> rows_;
    bool isOpening_ = false;
    std::function<void(const std::string&)> didSelectedMode_;
    std::function<void()> didClosedSelectView_;
};
