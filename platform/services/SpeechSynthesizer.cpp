#include "services/SpeechSynthesizer.h"

namespace services {

void SpeechSynthesizer::speakUtterance(const std::string& text, float rate) {
    text_ = text;
    rate_ = rate;
    speaking_ = !text.empty();
}

}  // namespace services
