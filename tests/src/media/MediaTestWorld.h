#pragma once
// A clean world for the app's media tests: everything reset, a logged-in user (so the per-user
// folders exist), a fresh audio session, no microphone unless a test names one, and helpers that
// write short tones as files, course resources and microphone sources. Time is the manual clock.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../EditionTestSupport.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "media/AudioSession.h"
#include "media/Microphone.h"
#include "media/PcmFile.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/net/ServerManager.h"
#include "testing/TestWorld.h"

namespace mediatest {

inline std::vector<std::int16_t> toneSamples(double seconds, int rate, double amplitude = 0.5) {
    std::vector<std::int16_t> out(std::size_t(seconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::int16_t(
            std::lround(amplitude * 32767 * std::sin(2 * M_PI * 440 * double(i) / rate)));
    return out;
}

class MediaTestWorld : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        editiontest::useStudentEdition();
        base::Settings::reloadForTesting(base::Value::dictionary(
            {{"servers", base::Value::array({base::Value::dictionary(
                             {{"name", "local"}, {"host", "local.test"}})})}}));
        CommonInfoPersistenceManager::setServerId(0);
        CommonGlobal::sharedInstance().setCurrentUsername("alice");
        media::Microphone::resetForTesting();
        media::AudioSession::resetForTesting();
        bundlePath_ = base::Bundle::main().path();
        scratch = base::Sandbox::tmpPath() + "/sounds";
        base::FileManager::createDirectory(scratch);
    }
    void TearDown() override {
        media::Microphone::resetForTesting();
        media::AudioSession::resetForTesting();
        TestWorld::TearDown();
        base::Bundle::main().setPath(bundlePath_);
    }

    // A WAV tone of that length in the scratch folder; its path.
    std::string toneFile(const std::string& name, double seconds, double amplitude = 0.5) {
        std::string path = scratch + "/" + name;
        EXPECT_TRUE(media::writePcmFile(path, toneSamples(seconds, 22050, amplitude), 22050));
        return path;
    }
    // A downloaded course sound stored under its id (no suffix).
    void storeResource(const std::string& id, double seconds) {
        auto path = PathTools::getResourcePath(id);
        ASSERT_TRUE(path);
        base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        auto bytes = base::FileManager::readFile(toneFile(id + ".wav", seconds));
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, *bytes));
    }
    // The microphone hears a tone of that length, then silence.
    void microphoneHears(double seconds, double amplitude = 0.5) {
        base::Settings::reloadForTesting(base::Value::dictionary(
            {{"servers", base::Value::array({base::Value::dictionary(
                             {{"name", "local"}, {"host", "local.test"}})})},
             {"media", base::Value::dictionary(
                           {{"microphoneFile", toneFile("mic.wav", seconds, amplitude)}})}}));
        media::Microphone::resetForTesting();
    }
    void run(double seconds) { base::RunLoop::main().runFor(seconds); }

    std::string scratch;

  private:
    std::string bundlePath_;
};

}  // namespace mediatest
