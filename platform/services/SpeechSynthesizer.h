#pragma once
// services::SpeechSynthesizer: speaks a text aloud at a rate. The desktop has no voice output
// wired yet: it keeps the utterance it was given (the caller keeps the synthesizer alive while
// it speaks).

#include <memory>
#include <string>

namespace services {

class SpeechSynthesizer {
  public:
    static constexpr float kDefaultRate = 0.5f;
    static std::shared_ptr<SpeechSynthesizer> create() {
        return std::make_shared<SpeechSynthesizer>();
    }

    void speakUtterance(const std::string& text, float rate);
    const std::string& text() const { return text_; }
    float rate() const { return rate_; }
    bool isSpeaking() const { return speaking_; }

  private:
    std::string text_;
    float rate_ = kDefaultRate;
    bool speaking_ = false;
};

}  // namespace services
