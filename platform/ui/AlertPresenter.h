#pragma once
// ui::AlertPresenter: shows alert views and action sheets, each in its own window on the alert
// level over a dimmed screen, and keeps the registry of what is shown. Alerts come one at a
// time: an alert shown while another is up waits in a queue and appears when the one before it
// is gone. Action sheets appear at once. While a panel is up its window is the key window; the
// window that was key before gets it back afterwards.

#include <memory>
#include <vector>

namespace ui {

class AlertPanel;
class View;
class Window;

class AlertPresenter {
  public:
    static AlertPresenter& shared();
    // Drops every shown and queued panel without telling their delegates; hides their windows.
    static void resetForTesting();

    // Shows `panel` now, or queues it behind the alerts already waiting or shown when
    // `waitsForOthers` (alerts do; sheets don't).
    void show(const std::shared_ptr<AlertPanel>& panel, bool waitsForOthers, bool animated);

    // Panels on screen (including one being dismissed), front first.
    std::vector<std::shared_ptr<AlertPanel>> shownPanels() const;
    // Panels waiting for their turn, next first.
    std::vector<std::shared_ptr<AlertPanel>> queuedPanels() const;
    // The system cancels every shown panel and drops the queue (see AlertPanel::cancelBySystem).
    void cancelAll();

    // ---- Called by AlertPanel ----
    // Takes a queued panel out of the queue; false when it was not queued.
    bool unqueue(const AlertPanel& panel);
    // The panel's dismissal ended: hides its window and gives the key window back.
    void panelDidHide(const AlertPanel& panel);
    // Shows the next queued alert once no alert is on screen.
    void showNextIfIdle();
    // The dimmed backdrop view of a shown panel (animated with it).
    std::shared_ptr<View> backdropOf(const AlertPanel& panel) const;

  private:
    struct Entry {
        std::shared_ptr<AlertPanel> panel;
        std::shared_ptr<Window> window;
        std::shared_ptr<View> backdrop;
        std::weak_ptr<Window> previousKey;
        bool waitsForOthers = false;
    };
    struct Pending {
        std::shared_ptr<AlertPanel> panel;
        bool animated = true;
    };
    void present(const std::shared_ptr<AlertPanel>& panel, bool waitsForOthers, bool animated);
    bool alertOnScreen() const;

    std::vector<Entry> shown_;  // in order of appearance (back first)
    std::vector<Pending> queue_;
};

}  // namespace ui
