#pragma once
// PLTextViewWithDictionaryView: a read-only page text in which a tap on a word looks it up. The
// word (the run of letters around the tapped character: "don't" gives "don", a run of Chinese
// characters is one word) turns red and the dictionary screen for it opens: in a popover pointing
// at the word on a tablet, presented full screen on a phone. The red goes when the popover is
// dismissed, or on a phone as soon as the screen is up. The shared loading overlay covers the
// window until the dictionary screen appears.
//
// A limit keeps look-ups to the first `limitLength` characters (−1: none), for pages that show
// more text than the student may look up in. A tap on a space, a digit or punctuation runs
// didNotTouchedText instead. A double tap posts "MsgTextViewWithDictionaryDoubleTapped" for the
// page's gestures. In the teacher edition on a phone the text has no look-up at all.
//
// A page may put a picture in the text's top-left corner (layout type not 0, the picture's size
// as the layout offset); lines that start above the picture's bottom are drawn shifted right by
// its width, and the popover points there.
//
// Every word looked up goes to the installed LookedUpWordRecorder.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Range.h"
#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "ui/PopoverController.h"
#include "ui/TextView.h"

class MyUIReferenceLibraryViewController;

namespace ui {
class TapGestureRecognizer;
}

class PLTextViewWithDictionaryView : public ui::TextView, public ui::PopoverControllerDelegate {
  public:
    static std::shared_ptr<PLTextViewWithDictionaryView> create(const gfx::Rect& frame,
                                                                std::string_view text) {
        return createWithAttributedText(frame, gfx::AttributedString(text), -1);
    }
    static std::shared_ptr<PLTextViewWithDictionaryView> createWithAttributedText(
        const gfx::Rect& frame, gfx::AttributedString text, long long limitLength = -1) {
        return make<PLTextViewWithDictionaryView>(frame, std::move(text), limitLength);
    }
    PLTextViewWithDictionaryView(const gfx::Rect& frame, gfx::AttributedString text,
                                 long long limitLength)
        : ui::TextView(frame), initialText_(std::move(text)), limitLength_(limitLength) {}
    ~PLTextViewWithDictionaryView() override;
    std::string className() const override { return "PLTextViewWithDictionaryView"; }

    // True on a phone in the teacher edition: no look-up there.
    static bool isTeacherPhoneVersion();

    long long limitLength() const { return limitLength_; }
    void setLimitLength(long long limit) { limitLength_ = limit; }
    base::Range wordCharacterRange() const { return wordCharacterRange_; }
    const gfx::TextAttributes& attributes() const { return attributes_; }
    int layoutType() const { return layoutType_; }
    void setLayoutType(int type) { layoutType_ = type; }
    gfx::Size layoutOffsetSize() const { return layoutOffsetSize_; }
    void setLayoutOffsetSize(gfx::Size size) { layoutOffsetSize_ = size; }
    // The colour a word gets back after its highlight; unset: its own attributes come back.
    const std::optional<gfx::Color>& defaultTextColor() const { return defaultTextColor_; }
    void setDefaultTextColor(std::optional<gfx::Color> color) { defaultTextColor_ = color; }
    const std::function<void()>& didNotTouchedText() const { return didNotTouchedText_; }
    void setDidNotTouchedText(std::function<void()> block) {
        didNotTouchedText_ = std::move(block);
    }

    // The run of letters around `index` of `text` (UTF-16), the character at `index` included
    // whatever it is. An index past the text gives an empty range there.
    static base::Range wordThatContainsCharacter_string(size_t index, const std::u16string& text);
    static bool isLetter(char16_t unit);

    // The tap action at a point of the view (its content coordinates): looks the word there up
    // and answers it; nothing when the tap found no letter or the word lies past the limit.
    std::optional<std::string> lookUpWordAtPoint(gfx::Point point);
    void handleTap(ui::TapGestureRecognizer& recognizer);
    void handleDoubleTap();
    // Where the popover for the word points, in the view's coordinates; `tappedGlyph` names the
    // line (the word's first glyph when not given).
    gfx::Rect anchorRectForWordRange(base::Range range,
                                     std::optional<size_t> tappedGlyph = std::nullopt) const;
    void removeWordHighlight();

    bool canBecomeFirstResponder() const override { return false; }
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;
    // Subviews that are plain text views.
    std::vector<std::shared_ptr<ui::View>> textSubViews() const;

    // The popover of the word on show (tablet); null otherwise.
    const std::shared_ptr<ui::PopoverController>& popoverController() const { return popover_; }
    // The dictionary screen of the last look-up.
    std::shared_ptr<MyUIReferenceLibraryViewController> dictionaryController() const {
        return dictionary_.lock();
    }
    const std::string& lookedUpWord() const { return lookedUpWord_; }

  protected:
    void setUp() override;

  private:
    void showDictionary(const std::shared_ptr<MyUIReferenceLibraryViewController>& dictionary,
                        const gfx::Rect& anchor);

    gfx::AttributedString initialText_;
    long long limitLength_ = -1;
    base::Range wordCharacterRange_{0, 0};
    gfx::TextAttributes attributes_;
    int layoutType_ = 0;
    gfx::Size layoutOffsetSize_;
    std::optional<gfx::Color> defaultTextColor_;
    std::function<void()> didNotTouchedText_;
    std::shared_ptr<ui::PopoverController> popover_;
    std::weak_ptr<MyUIReferenceLibraryViewController> dictionary_;
    std::string lookedUpWord_;
};
