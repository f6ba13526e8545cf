#pragma once
// ui::SearchBar: a bar holding a search field (a TextField with the Search return key) and an
// optional Cancel button. It tells its delegate when editing begins, the text changes (typed,
// pasted or cleared), the Search key or the Cancel button is pressed. Both parts are reachable
// (searchField(), cancelButton()) so screens can style them.

#include <memory>
#include <optional>
#include <string>

#include "base/Range.h"

#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {

class Button;
class ImageView;
class SearchBar;
class TextField;

// Every method is optional.
class SearchBarDelegate {
  public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& searchBar) { return (void)searchBar, true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& searchBar) { (void)searchBar; }
    virtual bool searchBarShouldEndEditing(SearchBar& searchBar) { return (void)searchBar, true; }
    virtual void searchBarTextDidEndEditing(SearchBar& searchBar) { (void)searchBar; }
    virtual void searchBar_textDidChange(SearchBar& searchBar, const std::string& searchText) {
        (void)searchBar, (void)searchText;
    }
    virtual bool searchBar_shouldChangeTextInRange_replacementText(SearchBar& searchBar,
                                                                   base::Range range,
                                                                   const std::string& text) {
        (void)searchBar, (void)range, (void)text;
        return true;
    }
    virtual void searchBarSearchButtonClicked(SearchBar& searchBar) { (void)searchBar; }
    virtual void searchBarCancelButtonClicked(SearchBar& searchBar) { (void)searchBar; }
};

enum class SearchBarStyle { Default = 0, Prominent = 1, Minimal = 2 };

class SearchBar : public View {
  public:
    static constexpr double kDefaultHeight = 44;

    static std::shared_ptr<SearchBar> create(const gfx::Rect& frame = {}) {
        return make<SearchBar>(frame);
    }
    explicit SearchBar(const gfx::Rect& frame = {});
    ~SearchBar() override;
    std::string className() const override { return "SearchBar"; }

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> d) { delegate_ = std::move(d); }

    std::string text() const;
    // Sets the field's text; the delegate hears textDidChange (as the platform does).
    void setText(std::string text);
    std::string placeholder() const;
    void setPlaceholder(std::string placeholder);

    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool on) { setShowsCancelButton_animated(on, false); }
    void setShowsCancelButton_animated(bool on, bool animated);

    std::optional<gfx::Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<gfx::Color> color);
    gfx::ImagePtr backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(gfx::ImagePtr image);
    SearchBarStyle searchBarStyle() const { return style_; }
    void setSearchBarStyle(SearchBarStyle style) { style_ = style, setNeedsDisplay(); }
    // Height of the search field inside the bar.
    double searchFieldHeight() const { return fieldHeight_; }
    void setSearchFieldHeight(double height) { fieldHeight_ = height, setNeedsLayout(); }

    const std::shared_ptr<TextField>& searchField() const { return field_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancel_; }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponderOrEditing() const;

    void layoutSubviews() override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;

  protected:
    void setUp() override;

  private:
    class FieldDelegate;

    std::weak_ptr<SearchBarDelegate> delegate_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::optional<gfx::Color> barTintColor_;
    gfx::ImagePtr backgroundImage_;
    SearchBarStyle style_ = SearchBarStyle::Default;
    double fieldHeight_ = 28;
    bool showsCancelButton_ = false;
};

}  // namespace ui
