#pragma once
// PLEActivityManager: the current promotional activities, shown over a screen that asks for them
// (the home screen once the user's account is known). The activity list and its panel grow with
// the settings screens; until then there is nothing to show.

#include <memory>

namespace ui {
class ViewController;
}

class PLEActivityManager {
  public:
    PLEActivityManager() = delete;
    static void showActivitiesWithController(const std::shared_ptr<ui::ViewController>& controller);
};
