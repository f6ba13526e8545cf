#pragma once
// services::SpeechSynthesizer: speaks a text aloud at a rate, through espeak-ng: a Mandarin voice
// for a text with Chinese characters, an English one for anything else. The speech is
// synthesised whole when asked (names and words are short) and played on the shared audio
// output like any sound, so a headless run hears it on the virtual clock. A synthesizer that
// speaks again, is stopped or goes away falls silent at once (the caller keeps it alive while it
// speaks). Main thread only.

#include <memory>
#include <string>

namespace media {
class AudioPlayer;
}

namespace services {

class SpeechSynthesizer {
  public:
    // The platform's default rate on the 0 ... 1 scale of speakUtterance.
    static constexpr float kDefaultRate = 0.5f;
    // Texts longer than this are spoken up to it (on a character boundary).
    static constexpr std::size_t kMaxTextBytes = 1000;

    static std::shared_ptr<SpeechSynthesizer> create() {
        return std::make_shared<SpeechSynthesizer>();
    }
    ~SpeechSynthesizer();

    void speakUtterance(const std::string& text, float rate);
    void stopSpeaking();
    const std::string& text() const { return text_; }
    float rate() const { return rate_; }
    bool isSpeaking() const;
    // The voice of the last utterance ("cmn" or "en"); empty before one.
    const std::string& voice() const { return voice_; }
    // Seconds the last utterance lasts; 0 when nothing could be synthesised.
    double duration() const;

    // What speakUtterance chooses, open to tests.
    static std::string voiceFor(const std::string& text);
    static int wordsPerMinuteFor(float rate);

  private:
    std::string text_;
    float rate_ = kDefaultRate;
    std::string voice_;
    std::shared_ptr<media::AudioPlayer> player_;
};

}  // namespace services
