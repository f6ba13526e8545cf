#pragma once
// The world of the app's media tests: the local learning service with its sample sounds and
// video (devserver/content/media.json names them), a logged-in teacher, a key window, and helpers
// that put course resources into the resource cache, by download or directly.

#include <cmath>
#include <string>
#include <vector>

#include "../net/NetTestWorld.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "gfx/Renderer.h"
#include "media/AudioFormat.h"
#include "media/MediaEncoder.h"
#include "services/CallRecord.h"
#include "services/UsageAnalytics.h"
#include "src/Common/state/PathTools.h"
#include "src/net/DownloadManager.h"
#include "src/net/TeacherDownloadManager.h"

namespace mediatest {

class MediaWorld : public nettest::NetUIWorld {
  protected:
    struct Downloaded : DownloadManagerDelegate {
        bool done = false;
        void didDownloadFinished() override { done = true; }
        void didDownloadFailed() override { done = true; }
    };

    // An id of the sample content's media.json: "voice", "video", "damagedSound", "damagedVideo".
    std::string sample(const std::string& key) {
        const auto text = base::FileManager::readText(server_.contentRoot() + "/media.json");
        return text ? base::Json::parse(*text).value.get(key).string() : std::string();
    }

    // Fetches resources from the service into the resource cache, as a course download does.
    void download(const std::vector<std::string>& ids) {
        auto outcome = std::make_shared<Downloaded>();
        auto manager = DownloadManager::create<TeacherDownloadManager>(ids, std::string("c1"));
        manager->setDelegate(outcome);
        ASSERT_TRUE(manager->download());
        ASSERT_TRUE(runUntil([&] { return outcome->done; }, 30));
        base::RunLoop::main().runUntilIdle();
    }

    std::string resourcePath(const std::string& id) { return *PathTools::getResourcePath(id); }

    // A sound of `seconds` as MP3 bytes stored for `id` (with ".<suffix>" when given).
    void storeTone(const std::string& id, double seconds, const std::string& suffix = "") {
        media::PcmBuffer pcm;
        pcm.sampleRate = 22050;
        pcm.channels = 1;
        pcm.samples.resize(std::size_t(seconds * pcm.sampleRate));
        for (std::size_t i = 0; i < pcm.samples.size(); ++i)
            pcm.samples[i] = std::int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / 22050));
        const std::string target = resourcePath(id) + (suffix.empty() ? "" : "." + suffix);
        ASSERT_TRUE(base::FileManager::createDirectory(base::deletingLastPathComponent(target)));
        ASSERT_TRUE(media::MediaEncoder::writeAudio(pcm, target + ".tmp.mp3"));
        ASSERT_TRUE(base::FileManager::move(target + ".tmp.mp3", target));
    }

    // The usage events and "resourceMonitor" reports made so far.
    std::vector<std::string> usageEvents() {
        std::vector<std::string> names;
        for (const auto& e : services::UsageAnalytics::sharedInstance().events())
            names.push_back(e.name);
        return names;
    }
    std::vector<base::Value> resourceReports() {
        std::vector<base::Value> reports;
        for (const auto& call : services::CallRecord::callsOf("EventReporter"))
            if (call.call == "resourceMonitor") reports.push_back(call.detail);
        return reports;
    }

    // Renders a view alone (laid out first) to a PNG under the build tree; answers the path.
    std::string screenshot(ui::View& view, const std::string& name) {
        view.layoutIfNeeded();
        const char* bin = std::getenv("PELINOR_BINARY_DIR");
        const std::string dir = std::string(bin ? bin : ::testing::TempDir().c_str()) + "/screens";
        base::FileManager::createDirectory(dir);
        const std::string path = dir + "/" + name + ".png";
        EXPECT_TRUE(gfx::Renderer::renderToPng(*view.layer(), path, 2));
        return path;
    }
};

}  // namespace mediatest
