#pragma once
// Shared set-up of the text input tests: the whole world reset (clock, device, notification
// centre, keyboard and edit menu), and a recorder of notifications by name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/Keyboard.h"
#include "ui/MenuController.h"
#include "ui/Responder.h"

namespace texttest {

struct TextInputFixture : TestWorld {
    void TearDown() override {
        if (auto fr = ui::Responder::currentFirstResponder()) fr->resignFirstResponder();
        TestWorld::TearDown();
    }
};

// Records every notification whose name is in `names` (all when empty), in order.
struct NotificationLog {
    explicit NotificationLog(std::vector<std::string> names = {}) {
        token = base::NotificationCenter::defaultCenter().addObserver(
            "", [this, names](const base::Notification& n) {
                if (names.empty() || std::find(names.begin(), names.end(), n.name) != names.end())
                    posted.push_back(n);
            });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& n : posted) out.push_back(n.name);
        return out;
    }
    std::vector<base::Notification> posted;
    base::ObserverToken token;
};

}  // namespace texttest
