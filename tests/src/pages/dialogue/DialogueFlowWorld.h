#pragma once
// A media world for the dialogue tests: a logged-in learner or teacher on a device profile with
// one visible window, the course sounds of a three-line dialogue downloaded under their ids (each
// a tone of its own length, so what plays can be told apart), a spoken English microphone, and
// a log of the dialogue notifications in the order they were posted. Time is the manual clock.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../EditionTestSupport.h"
#include "MediaTestWorld.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "ui/DeviceProfile.h"
#include "ui/Window.h"

namespace dialoguetest {

// Sounds of the sample dialogue: the three lines and two of the second line's segments.
inline const std::string kLine0 = "a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0";
inline const std::string kLine1 = "a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1";
inline const std::string kLine2 = "a2a2a2a2a2a2a2a2a2a2a2a2a2a2a2a2";
inline const std::string kSeg1 = "b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1";
inline const std::string kSeg3 = "b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3";
// A well-formed id that was never downloaded.
inline const std::string kMissing = "ffffffffffffffffffffffffffffffff";
constexpr double kLine0Seconds = 1.0, kLine1Seconds = 1.5, kLine2Seconds = 2.0;

// The names the dialogue views and their pages follow.
inline const std::vector<std::string> kDialogueNames = {
    "PlayNormalActorAudio", "NeedRecordAudio",        "DidFinishedAllDialogue",
    "DidAllAudioPlayEnded", "MsgActorDidBeginRecord", "MsgActorDidEndRecord"};

class DialogueTestWorld : public mediatest::MediaTestWorld {
  protected:
    void SetUp() override {
        MediaTestWorld::SetUp();
        useDevice("tablet");
        for (const auto& name : kDialogueNames)
            tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const base::Notification&) { posted.push_back(name); }));
    }
    void TearDown() override {
        tokens_.clear();
        window.reset();
        MediaTestWorld::TearDown();
    }
    void useDevice(const char* device) {
        ASSERT_TRUE(ui::DeviceProfile::select(device));
        window = ui::Window::create();
        window->setBackgroundColor(gfx::Color::fromRGB255(38, 52, 70));
        window->makeKeyAndVisible();
    }
    static void teacherEdition(bool teacher) { editiontest::useEdition(teacher ? 1 : 0); }
    // The three-line dialogue: a plain line, a line of three segments of which the middle one has
    // no sound, and a line whose sound is `lastAudio`. Notes on the first and the last line.
    base::Value dialoguePage(const std::string& lastAudio = kLine2) {
        storeResource(kLine0, kLine0Seconds);
        storeResource(kLine1, kLine1Seconds);
        storeResource(kLine2, kLine2Seconds);
        storeResource(kSeg1, 0.4);
        storeResource(kSeg3, 0.4);
        using V = base::Value;
        return V::dictionary(
            {{"background", "0123456789abcdef0123456789abcdef"},
             {"list",
              V::array({V::dictionary({{"actor", "Lily"},
                                       {"script", "Hello, Tom! Nice to see you again."},
                                       {"audio", kLine0},
                                       {"translation", "你好，汤姆！很高兴再次见到你。"},
                                       {"note_text", "Greet a friend by name."}}),
                        V::dictionary(
                            {{"actor", "Tom"},
                             {"script", "Hi, Lily! How are you today?"},
                             {"audio", kLine1},
                             {"segments",
                              V::array({V::dictionary({{"segment", "Hi, Lily!"}, {"audio", kSeg1}}),
                                        V::dictionary({{"segment", "How are you"}}),
                                        V::dictionary({{"segment", "today?"}, {"audio", kSeg3}})})},
                             {"translation", "嗨，莉莉！你今天好吗？"}}),
                        V::dictionary({{"actor", "Lily"},
                                       {"script", "I'm fine, thanks. Let's go to school together."},
                                       {"audio", lastAudio},
                                       {"translation", "我很好，谢谢。我们一起去上学吧。"},
                                       {"note_text", "Let's + verb makes a suggestion."}})})}});
    }
    // Spoken English as a 16 kHz WAV; "" when espeak-ng or sox is missing.
    std::string speak(const std::string& words) {
        const std::string raw = scratch + "/raw.wav", out = scratch + "/spoken.wav";
        const std::string cmd = "espeak-ng -v en-us -s 130 -w '" + raw + "' '" + words +
                                "' >/dev/null 2>&1 && sox -D '" + raw + "' -r 16000 -c 1 -b 16 '" +
                                out + "' pad 0.3 0 >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0 ? out : std::string();
    }
    // The microphone hears that file, then silence.
    void microphoneFile(const std::string& path) {
        base::Settings::reloadForTesting(base::Value::dictionary(
            {{"servers", base::Value::array({base::Value::dictionary(
                             {{"name", "local"}, {"host", "local.test"}})})},
             {"media", base::Value::dictionary({{"microphoneFile", path}})}}));
        media::Microphone::resetForTesting();
    }
    // Runs the clock in small steps until `done` holds; false when `limit` seconds passed first.
    bool runUntil(const std::function<bool()>& done, double limit = 15) {
        for (double t = 0; t < limit; t += 0.05) {
            if (done()) return true;
            run(0.05);
        }
        return done();
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& p : posted) n += p == name;
        return n;
    }

    std::shared_ptr<ui::Window> window;
    std::vector<std::string> posted;

  private:
    std::vector<base::ObserverToken> tokens_;
};

}  // namespace dialoguetest
