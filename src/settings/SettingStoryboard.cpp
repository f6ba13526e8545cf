#include "src/settings/SettingStoryboard.h"

#include <memory>

#include "ui/Storyboard.h"
#include "ui/View.h"
#include "ui/ViewController.h"

void SettingStoryboard::registerScenes() {
    auto plain = [] { return std::make_shared<ui::ViewController>(); };
    ui::Storyboard::registerScene("SettingStoryboard", "SplitSetting", plain);
    ui::Storyboard::registerScene("SettingStoryboard", "SettingTable", plain);
}
