/*
 * Maps the two scene names of the settings storyboard to factories, so each controller is built
 * when its scene is asked for and not at registration.
 */
#include "src/settings/SettingStoryboard.h"

#include <memory>

#include "src/settings/SettingTableViewController.h"
#include "src/settings/SplitSettingViewController.h"
#include "ui/Storyboard.h"

void SettingStoryboard::registerScenes() {
    ui::Storyboard::registerScene("SettingStoryboard", "SplitSetting",
                                  [] { return SplitSettingViewController::create(); });
    ui::Storyboard::registerScene("SettingStoryboard", "SettingTable",
                                  [] { return SettingTableViewController::create(); });
}
