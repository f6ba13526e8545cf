#pragma once
// TextViewAnnotationTools: what the shared text views ask of the footnote tool that the page
// engine lays over their text (numbered buttons over the footnote references). The page engine's
// tool implements it; a zooming text view only knows this much of it, so it can lay the buttons
// again after its lines have moved.

#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"

namespace ui {
class TextView;
}

class TextViewAnnotationTools {
  public:
    virtual ~TextViewAnnotationTools() = default;
    // Lays a numbered button over each footnote reference of `textView`'s text. `finalText` is
    // the text the view shows; without it the tool takes the footnote lines out first.
    virtual void addArticleAnnotaionsWithTextView(const std::shared_ptr<ui::TextView>& textView,
                                                  const std::optional<std::string>& finalText,
                                                  gfx::Color btnColor, gfx::Color btnNumColor) = 0;
    // Takes every button it has laid off its view.
    virtual void removeAllButtons() = 0;
};
