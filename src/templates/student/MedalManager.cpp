/*
 * Shows a medal picture over the key window and pays out the reward for a run of right answers.
 * doRightInRowMedal builds the description, and showMedal_completion chains pulse, sound, fade and
 * removal through callbacks. showDoRightInRowMedalWithCompletion hangs the coins, the cheer and
 * the text on the end of that chain. The callbacks hold the audio manager and the picture weakly,
 * so each step checks that they still exist, and the completion is passed along even when the
 * picture is gone.
 */
#include "src/templates/student/MedalManager.h"

#include <cstdio>

#include "base/TestReset.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/exam/run/ScoreCoinManager.h"
#include "src/media/PLEAudioManager.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace medal_manager {
// Holds the single instance in a resettable pointer, so resetForTesting can destroy it and the
// next sharedInstance call builds a new one.
std::unique_ptr<MedalManager>& slot() {
    static std::unique_ptr<MedalManager> instance;
    return instance;
}

// The pattern is copied as plain text, so its "%i" is not interpreted by snprintf. Only the first
// "%i" is then replaced: "Got %i Coins" with 100 gives "Got 100 Coins". The buffer keeps at most
// 63 bytes of the pattern, cut before the number goes in.
std::string format(const char* pattern, std::int32_t n) {
    char text[64];
    std::snprintf(text, sizeof text, "%s", pattern);
    std::string out(text);
    const auto at = out.find("%i");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(n));
    return out;
}

// The lift of the title from the medal's bottom edge, by device class.
double titleLift() {
    if (DeviceTools::is4p7InchPhone()) return 58;
    if (DeviceTools::is5p5InchPhone()) return 55;
    if (DeviceTools::isPad()) return 110;
    return 48;
}
}  // namespace medal_manager

MedalInfo::MedalInfo() : font_(gfx::Font::systemFont(DeviceTools::isPad() ? 30 : 20)) {}

void MedalInfo::setImagename(std::optional<std::string> name) {
    imagename_ = std::move(name);
    // Cleared first, so a removed name or a picture that cannot be created leaves a zero size
    // instead of the previous picture's.
    refSize_ = {};
    if (!imagename_) return;
    auto view = PLEUICreator::createImageViewFromImagename_use2X(*imagename_, true);
    if (!view) return;
    refSize_ = view->frame().size;
    // A 400 by 300 picture stays that size on a tablet and becomes 200 by 150 on a phone.
    if (!DeviceTools::isPad()) refSize_ = {refSize_.width / 2, refSize_.height / 2};
}

base::Value MedalInfo::encode() const {
    base::Value out = base::Value::dictionary();
    // Unset fields are left out of the dictionary, so decode leaves them unset too.
    if (title_) out.set("TitleKey", *title_);
    if (imagename_) out.set("ImagenameKey", *imagename_);
    return out;
}

MedalInfo MedalInfo::decode(const base::Value& stored) {
    MedalInfo medal;
    if (auto title = stored.get("TitleKey").asString()) medal.setTitle(std::string(*title));
    // The size is not stored; setImagename measures the picture again, so refSize fits the device
    // that reads the medal.
    if (auto name = stored.get("ImagenameKey").asString()) medal.setImagename(std::string(*name));
    return medal;
}

MedalManager& MedalManager::sharedInstance() {
    // A function-local static, so the reset hook is registered once, on the first call, however
    // often the instance is rebuilt.
    static const base::TestResetRegistration registration("MedalManager", base::ResetLayer::App,
                                                          [] { resetForTesting(); });
    if (!medal_manager::slot()) medal_manager::slot().reset(new MedalManager());
    return *medal_manager::slot();
}

void MedalManager::resetForTesting() {
    medal_manager::slot().reset();
}

MedalManager::MedalManager() : audioManager_(PLEAudioManager::create()) {}

void MedalManager::showMedal_completion(const MedalInfo& medal, std::function<void()> completion) {
    auto window = ui::Application::sharedApplication().keyWindow();
    auto picture =
        PLEUICreator::createImageViewFromImagename_use2X(medal.imagename().value_or(""), true);
    if (!window || !picture) {
        // Nothing to show the medal on: the flow still goes on.
        if (completion) completion();
        return;
    }
    // The same halving as in MedalInfo::setImagename; title centres worked out from refSize would
    // miss their place if the two differed.
    if (!DeviceTools::isPad()) {
        const gfx::Size size = picture->frame().size;
        picture->setFrame({0, 0, size.width / 2, size.height / 2});
    }
    window->addSubview(picture);
    picture->setCenter({window->bounds().width() / 2, window->bounds().height() / 2});
    auto title = PLEUICreator::createLabel_color_font(medal.title().value_or(""), medal.textColor(),
                                                      medal.font());
    title->setShadowColor(gfx::Color::darkGray());
    title->setShadowOffset({1, 1});
    picture->addSubview(title);
    // The title is a subview of the picture, so its centre is in the picture's coordinates and it
    // pulses and fades along with it.
    title->setCenter(medal.titleCenter());

    std::weak_ptr<PLEAudioManager> audio = audioManager_;
    const std::string sound = medal.audio();
    // The steps hold the medal weakly: the window owns it until it has faded.
    std::weak_ptr<ui::View> weakPicture = picture;
    PelinorAnimator::pulse_completion(picture, [weakPicture, audio, sound, completion] {
        if (auto player = audio.lock()) player->playEffect(sound);
        auto picture = weakPicture.lock();
        // If the window dropped the picture during the pulse there is nothing to fade, but the
        // caller still gets its completion.
        if (!picture) {
            if (completion) completion();
            return;
        }
        ui::View::animate(
            kFadeSeconds, [&] { picture->setAlpha(0); },
            [weakPicture, completion](bool) {
                // The picture leaves the window before the completion runs, so a follow-up display
                // does not overlap it.
                if (auto shown = weakPicture.lock()) shown->removeFromSuperview();
                if (completion) completion();
            });
    });
}

MedalInfo MedalManager::doRightInRowMedal() const {
    MedalInfo medal;
    medal.setTitle(medal_manager::format(kTitleFormat, getDoRightInRowTarget()));
    medal.setImagename(std::string("doRightInRow.png"));
    medal.setAudio("arrow-shot.wav");
    const gfx::Size ref = medal.refSize();
    // Centred across the picture and lifted from its bottom edge: for 200 by 150 and a lift of 48
    // the centre is (100, 102).
    medal.setTitleCenter({ref.width / 2, ref.height - medal_manager::titleLift()});
    return medal;
}

void MedalManager::showDoRightInRowMedalWithCompletion(std::function<void()> completion) {
    const std::int32_t reward = getDoRightInRowReward();
    std::weak_ptr<PLEAudioManager> audio = audioManager_;
    // The coins are added when the medal has finished, and also when it could not be shown,
    // because showMedal_completion calls back in both cases. The reward is read once, so the tally
    // and the text use the same number.
    showMedal_completion(doRightInRowMedal(), [reward, audio, completion] {
        ScoreCoinManager::sharedInstance().addCoin(reward);
        if (auto player = audio.lock()) player->playSound_mutedBySystem("wooo.wav", false);
        const gfx::Font font("Chalkboard SE", 80 * DeviceTools::getUIScale());
        PelinorAnimator::showInfoInScreenCenterWithText_textColor_font_completion(
            medal_manager::format(kCoinsFormat, reward), gfx::Color::yellow(), font, [completion] {
                if (completion) completion();
            });
    });
}
