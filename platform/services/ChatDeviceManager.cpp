/*
 * Records one voice message at a time as a WAV file in a cache folder and turns it into AMR when
 * the recording is stopped. The held recorder is the state that start, stop and cancel share:
 * start discards a running recording first, and both endings release the recorder and delete the
 * WAV. When the application resigns active, the recording is thrown away and the delegates are
 * told.
 */
#include "services/ChatDeviceManager.h"

#include <algorithm>
#include <cctype>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "media/AmrCodec.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "ui/Application.h"

namespace services {

namespace {
// A static inside a function is built at first use, so it does not depend on the order in which
// source files are initialized.
std::unique_ptr<ChatDeviceManager>& slot() {
    static std::unique_ptr<ChatDeviceManager> instance;
    return instance;
}
const base::TestResetRegistration chatDeviceManagerReset("ChatDeviceManager",
                                                         base::ResetLayer::Services,
                                                         &ChatDeviceManager::resetForTesting);
}  // namespace

ChatDeviceManager& ChatDeviceManager::sharedInstance() {
    if (!slot()) slot() = std::make_unique<ChatDeviceManager>();
    return *slot();
}

// Cancelling first stops the recorder and deletes its WAV. References from sharedInstance dangle
// afterwards.
void ChatDeviceManager::resetForTesting() {
    if (slot()) slot()->cancelCurrentRecording();
    slot().reset();
}

std::string ChatDeviceManager::voiceFolder() {
    return base::Sandbox::cachesPath() + "/ChatVoice";
}

bool ChatDeviceManager::isRecording() const {
    return recorder_ && recorder_->isRecording();
}

// Returns nullopt on success and the error text otherwise. A running recording is discarded even
// when the new name is then refused.
std::optional<std::string> ChatDeviceManager::startRecordingWithFileName(const std::string& name) {
    cancelCurrentRecording();
    // The name becomes part of a path: without slashes and dots it stays inside voiceFolder. The
    // unsigned char matters because isalnum is undefined for negative values.
    if (name.empty() || name.size() > 64 ||
        !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c); }))
        return std::string("bad file name");
    base::FileManager::createDirectory(voiceFolder());
    auto& session = media::AudioSession::sharedInstance();
    if (!session.canRecord()) session.setCategory(media::AudioSession::Category::PlayAndRecord);
    media::RecorderSettings settings;
    // Recorded at the codec's own rate, because stopRecording hands the WAV to wavToAmr as it is.
    settings.sampleRate = media::AmrCodec::kSampleRate;
    recorder_ = media::AudioRecorder::create(voiceFolder() + "/" + name + ".wav", settings);
    if (!recorder_ || !recorder_->record()) {
        recorder_.reset();
        return std::string("the microphone could not record");
    }
    name_ = name;
    // Watched only once recording has really begun; stopping or cancelling drops the token.
    interruption_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::ApplicationWillResignActiveNotification,
        [this](const base::Notification&) { interruptRecording(); });
    return std::nullopt;
}

void ChatDeviceManager::interruptRecording() {
    if (!recorder_) return;
    // Cancelled before the delegates are told, so they find isRecording false and may start a new
    // recording from the callback.
    cancelCurrentRecording();
    // A delegate may add or remove delegates while it hears the news: a copy is told.
    const auto delegates = delegates_;
    for (const auto& weak : delegates)
        if (auto delegate = weak.lock()) delegate->didInterruptionRecordAudio();
}

void ChatDeviceManager::addDelegate(const std::shared_ptr<ChatDeviceManagerDelegate>& delegate) {
    if (!delegate) return;
    // Removing first keeps a delegate listed once, so it hears each interruption once.
    removeDelegate(delegate.get());
    delegates_.push_back(delegate);
}

void ChatDeviceManager::removeDelegate(const ChatDeviceManagerDelegate* delegate) {
    std::erase_if(delegates_, [delegate](const auto& weak) {
        auto held = weak.lock();
        // Entries whose delegate is gone are swept out along the way, whichever delegate was asked
        // for.
        return !held || held.get() == delegate;
    });
}

ChatDeviceManager::Recorded ChatDeviceManager::stopRecording() {
    Recorded out;
    if (!recorder_) {
        out.error = "not recording";
        return out;
    }
    interruption_.reset();
    // Time and path are read first because the recorder is released just below.
    const double seconds = recorder_->currentTime();
    const std::string wav = recorder_->path();
    recorder_->stop();
    recorder_.reset();
    const std::string amr = voiceFolder() + "/" + name_ + ".amr";
    // A recording of 0.9 seconds is dropped here, so a successful result has a duration of at
    // least 1.
    if (seconds < 1) {
        base::FileManager::remove(wav);
        out.error = "the recording is too short";
        return out;
    }
    const bool encoded = media::AmrCodec::wavToAmr(wav, amr);
    base::FileManager::remove(wav);
    if (!encoded) {
        out.error = "the recording could not be encoded";
        return out;
    }
    out.path = amr;
    // Whole seconds, cut off: 3.8 is reported as 3.
    out.duration = static_cast<int>(seconds);
    return out;
}

void ChatDeviceManager::cancelCurrentRecording() {
    interruption_.reset();
    if (!recorder_) return;
    // The path is copied before the recorder goes, and the file is deleted only after recording
    // has stopped.
    const std::string wav = recorder_->path();
    recorder_->stop();
    recorder_.reset();
    base::FileManager::remove(wav);
}

}  // namespace services
