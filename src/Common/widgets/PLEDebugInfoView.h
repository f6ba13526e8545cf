#pragma once
// PLEDebugInfoView: an on-screen text window for diagnostic text on a device without a console.
// A triple tap anywhere on the main window opens it once `enable` is on; one finger drags it
// about and its "关闭" button hides it. Nothing in the app turns it on or fills it: a developer
// does, while hunting a fault. One shared instance that lives for the whole run; its window is
// built on first use at the main window's size of that moment and afterwards only hidden.

#include <memory>
#include <string>

namespace ui {
class TapGestureRecognizer;
class TextView;
class View;
class Window;
}  // namespace ui

class PLEDebugInfoView : public std::enable_shared_from_this<PLEDebugInfoView> {
  public:
    static constexpr int kPlaceholderLines = 24;

    // Made once; making it puts the triple tap on the main window.
    static std::shared_ptr<PLEDebugInfoView> sharedInstance();
    static void resetForTesting();

    PLEDebugInfoView() = default;
    ~PLEDebugInfoView();
    PLEDebugInfoView(const PLEDebugInfoView&) = delete;
    PLEDebugInfoView& operator=(const PLEDebugInfoView&) = delete;

    // The application delegate's window when it keeps one, else the key window.
    std::shared_ptr<ui::Window> mainWindow() const;
    // Makes the triple tap (once) and puts it on the main window again, for a main window that
    // came after the first call.
    void addGesturesToWindow();
    // The triple tap's action: when enabled, the window with 24 placeholder lines.
    void show();
    void showInfo(const std::string& info);
    // Adds the text as a new line under what the window shows.
    void appendShowInfo(const std::string& info);
    void showInfo_needAppend(const std::string& info, bool needAppend);
    void dismiss();

    bool enable() const { return enable_; }
    void setEnable(bool on) { enable_ = on; }

    // The window view, the backdrop and the text (null before the first show).
    const std::shared_ptr<ui::View>& baseView() const { return baseView_; }
    const std::shared_ptr<ui::View>& bkView() const { return bkView_; }
    const std::shared_ptr<ui::TextView>& infoView() const { return infoView_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tap() const { return tap_; }

  private:
    void buildWindow(const std::shared_ptr<ui::Window>& window);

    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::shared_ptr<ui::View> baseView_;
    std::shared_ptr<ui::View> bkView_;
    std::shared_ptr<ui::TextView> infoView_;
    bool enable_ = false;
};
