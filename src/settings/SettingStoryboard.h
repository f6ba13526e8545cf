#pragma once
// The "SettingStoryboard" scenes: "SplitSetting" (tablets: the settings list beside its detail)
// and "SettingTable" (phones: the settings list), the "我" tab of the teacher home screen.

class SettingStoryboard {
  public:
    SettingStoryboard() = delete;
    // Registers the scenes with ui::Storyboard (at launch, and again after a test reset).
    static void registerScenes();
};
