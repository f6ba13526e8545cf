#pragma once
// MedalManager: the right-in-a-row medal. Twenty right answers in a row (counted by the course
// run) earn it: the medal picture pulses in the middle of the key window with its title, its
// sound plays as it lands, it fades out over 2 s; then 100 coins go to the lesson's tally, a
// cheer plays and "Got 100 Coins" shows in the middle of the screen. The completion runs once,
// after that text has gone. MedalInfo describes one medal.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

class PLEAudioManager;

class MedalInfo {
  public:
    MedalInfo();

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
    const gfx::Font& font() const { return font_; }
    void setFont(gfx::Font f) { font_ = std::move(f); }
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& c) { textColor_ = c; }
    gfx::Point titleCenter() const { return titleCenter_; }
    void setTitleCenter(gfx::Point p) { titleCenter_ = p; }
    const std::optional<std::string>& imagename() const { return imagename_; }
    // Also sets refSize: the picture's size at double resolution, halved again on phones.
    void setImagename(std::optional<std::string> name);
    gfx::Size refSize() const { return refSize_; }
    const std::string& audio() const { return audio_; }
    void setAudio(std::string v) { audio_ = std::move(v); }

    // The stored form: {"TitleKey", "ImagenameKey"}; reading sets both through their setters and
    // leaves every other field at its default.
    base::Value encode() const;
    static MedalInfo decode(const base::Value& stored);

  private:
    std::optional<std::string> title_;
    gfx::Font font_;
    gfx::Color textColor_ = gfx::Color::white();
    gfx::Point titleCenter_;
    std::optional<std::string> imagename_;
    gfx::Size refSize_;
    std::string audio_ = "yay.mp3";
};

class MedalManager {
  public:
    static constexpr double kFadeSeconds = 2.0;
    static constexpr const char* kTitleFormat = "连中%i元";
    static constexpr const char* kCoinsFormat = "Got %i Coins";

    static MedalManager& sharedInstance();
    static void resetForTesting();

    std::int32_t getDoRightInRowTarget() const { return 20; }
    std::int32_t getDoRightInRowReward() const { return 100; }

    void showMedal(const MedalInfo& medal) { showMedal_completion(medal, {}); }
    void showMedal_completion(const MedalInfo& medal, std::function<void()> completion);
    void showDoRightInRowMedalWithCompletion(std::function<void()> completion);

    // The right-in-a-row medal's description.
    MedalInfo doRightInRowMedal() const;

  private:
    MedalManager();
    std::shared_ptr<PLEAudioManager> audioManager_;
};
