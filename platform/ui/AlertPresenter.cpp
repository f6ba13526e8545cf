/*
 * Puts panels on screen in windows of their own and holds back alerts until their turn. show()
 * either hands a panel to present(), which builds window and backdrop, records them in shown_ and
 * starts the fade-in, or parks it in queue_. When a dismissal ends, panelDidHide() takes the entry
 * out and gives the key window back; after that showNextIfIdle() can present the head of the
 * queue. Called earlier it does nothing, since an alert being dismissed still has its entry.
 */
#include "ui/AlertPresenter.h"

#include <algorithm>

#include "base/TestReset.h"
#include "ui/AlertPanel.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The dimmed area behind a panel. It swallows touches so nothing below reacts while a panel
// is up; a finished touch on it is a tap outside the panel.
class Backdrop : public View {
  public:
    Backdrop(const gfx::Rect& frame, std::weak_ptr<AlertPanel> panel)
        : View(frame), panel_(std::move(panel)) {}
    std::string className() const override { return "AlertBackdrop"; }
    void touchesBegan(const TouchSet&, Event*) override {}
    void touchesMoved(const TouchSet&, Event*) override {}
    void touchesCancelled(const TouchSet&, Event*) override {}
    void touchesEnded(const TouchSet&, Event*) override {
        if (auto panel = panel_.lock()) panel->tapOutside();
    }

  private:
    std::weak_ptr<AlertPanel> panel_;
};

AlertPresenter*& instance() {
    static AlertPresenter* presenter = new AlertPresenter();
    return presenter;
}

}  // namespace

AlertPresenter& AlertPresenter::shared() {
    return *instance();
}

// The new presenter is in place before the old windows are hidden, so code that reaches shared()
// during the hiding finds empty lists and not the ones about to be deleted.
void AlertPresenter::resetForTesting() {
    auto* old = instance();
    instance() = new AlertPresenter();
    for (auto& e : old->shown_) e.window->setHidden(true);
    delete old;
}
static const base::TestResetRegistration alertPresenterReset("AlertPresenter", base::ResetLayer::Ui,
                                                             [] {
                                                                 AlertPresenter::resetForTesting();
                                                             });

bool AlertPresenter::alertOnScreen() const {
    return std::any_of(shown_.begin(), shown_.end(),
                       [](const Entry& e) { return e.waitsForOthers; });
}

void AlertPresenter::show(const std::shared_ptr<AlertPanel>& panel, bool waitsForOthers,
                          bool animated) {
    if (!panel || panel->stage() != AlertPanel::Stage::Idle) return;
    // A non-empty queue counts too: between panelDidHide() and showNextIfIdle() no alert is on
    // screen, and a new one would otherwise overtake those already waiting.
    if (waitsForOthers && (alertOnScreen() || !queue_.empty())) {
        queue_.push_back({panel, animated});
        panel->presenterQueued();
        return;
    }
    present(panel, waitsForOthers, animated);
}

void AlertPresenter::present(const std::shared_ptr<AlertPanel>& panel, bool waitsForOthers,
                             bool animated) {
    Entry e;
    e.panel = panel;
    e.waitsForOthers = waitsForOthers;
    // Must be read before makeKeyAndVisible() below makes the new window key.
    e.previousKey = Application::sharedApplication().keyWindow();
    e.window = Window::create();
    e.window->setWindowLevel(WindowLevelAlert);
    e.window->setBackgroundColor(gfx::Color::clear());
    e.window->setOpaque(false);
    gfx::Rect bounds = e.window->bounds();
    e.backdrop = View::make<Backdrop>(bounds, panel);
    e.backdrop->setBackgroundColor(gfx::Color::fromWhite(0, panel->dimAlpha()));
    e.backdrop->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    e.window->addSubview(e.backdrop);
    e.window->addSubview(panel);
    panel->placeInWindow(bounds);
    // Recorded before the panel is told, so an alert shown from within presenterWillPresent()
    // finds a waiting alert already on screen and queues behind it.
    shown_.push_back(e);

    panel->presenterWillPresent(e.window);
    e.window->makeKeyAndVisible();
    if (!animated || !View::areAnimationsEnabled()) {
        panel->presenterDidPresent();
        return;
    }
    e.backdrop->setAlpha(0);
    panel->setAlpha(0);
    auto backdrop = e.backdrop;
    View::animate(
        AlertPanel::kPresentDuration, 0, AnimationOption::CurveEaseOut,
        [&] {
            backdrop->setAlpha(1);
            panel->setAlpha(1);
        },
        // Weak: the animation is stored on the panel's own layer (see AlertPanel::dismiss).
        [weak = std::weak_ptr<AlertPanel>(panel)](bool) {
            if (auto p = weak.lock()) p->presenterDidPresent();
        });
}

std::vector<std::shared_ptr<AlertPanel>> AlertPresenter::shownPanels() const {
    std::vector<std::shared_ptr<AlertPanel>> out;
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) out.push_back(it->panel);
    return out;
}

std::vector<std::shared_ptr<AlertPanel>> AlertPresenter::queuedPanels() const {
    std::vector<std::shared_ptr<AlertPanel>> out;
    for (auto& p : queue_) out.push_back(p.panel);
    return out;
}

void AlertPresenter::cancelAll() {
    // The queue is emptied first and the loop runs over a local list, so callbacks may change
    // queue_ without upsetting the iteration. shownPanels() below likewise returns a copy.
    auto queued = std::move(queue_);
    queue_.clear();
    for (auto& p : queued)
        p.panel->dismissWithClickedButtonIndex_animated(p.panel->cancelButtonIndex(), false);
    for (auto& panel : shownPanels()) panel->cancelBySystem();
}

bool AlertPresenter::unqueue(const AlertPanel& panel) {
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [&](const Pending& p) { return p.panel.get() == &panel; });
    if (it == queue_.end()) return false;
    queue_.erase(it);
    return true;
}

void AlertPresenter::panelDidHide(const AlertPanel& panel) {
    auto it = std::find_if(shown_.begin(), shown_.end(),
                           [&](const Entry& e) { return e.panel.get() == &panel; });
    if (it == shown_.end()) return;
    // Moved out before the erase, which invalidates the iterator; the local entry also keeps panel
    // and window alive until this method ends.
    Entry e = std::move(*it);
    shown_.erase(it);
    // Asked while the window is still up. If some other window has become key meanwhile, the key
    // status stays where it is.
    bool wasKey = e.window->isKeyWindow();
    e.panel->removeFromSuperview();
    e.window->setHidden(true);
    if (!wasKey) return;
    // Give the key window back: to the one that had it, or else to the topmost shown window.
    auto previous = e.previousKey.lock();
    if (!previous || previous->isHidden()) {
        previous = nullptr;
        // The >= lets the later of two equal levels win: with levels 0, 1, 1 in windows() order,
        // the third is chosen.
        for (auto& w : Application::sharedApplication().windows())
            if (!w->isHidden() && w != e.window &&
                (!previous || w->windowLevel() >= previous->windowLevel()))
                previous = w;
    }
    if (previous) previous->makeKeyWindow();
}

void AlertPresenter::showNextIfIdle() {
    if (alertOnScreen() || queue_.empty()) return;
    // Copied and erased before present(), whose panel callbacks may touch queue_. The copy keeps
    // the panel alive meanwhile.
    Pending next = queue_.front();
    queue_.erase(queue_.begin());
    next.panel->presenterDequeued();
    present(next.panel, true, next.animated);
}

std::shared_ptr<View> AlertPresenter::backdropOf(const AlertPanel& panel) const {
    for (auto& e : shown_)
        if (e.panel.get() == &panel) return e.backdrop;
    return nullptr;
}

}  // namespace ui
