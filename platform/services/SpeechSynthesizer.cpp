/*
 * Turns a text into PCM with espeak-ng and hands the whole buffer to an audio player.
 * speakUtterance silences earlier speech, picks a voice and speed, clips the text, synthesises it
 * and starts playback. The engine delivers samples through a callback that appends to the buffer
 * gSink points at, so only one synthesis may run at a time. The player alone carries the playing
 * state: without one, nothing is speaking and the duration is 0.
 */
#include "services/SpeechSynthesizer.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "media/AudioFormat.h"
#include "media/AudioPlayer.h"

namespace services {

namespace {

// espeak-ng keeps one global synthesiser; it is set up once and used from the main thread.
std::vector<std::int16_t>* gSink = nullptr;

int collect(short* wav, int count, espeak_EVENT*) {
    // espeak-ng signals the end with a null wav, which adds nothing; returning 0 lets synthesis go
    // on.
    if (wav && count > 0 && gSink) gSink->insert(gSink->end(), wav, wav + count);
    return 0;
}

int engineRate() {
    // The static runs the initialisation once, so a failed start is remembered too and not tried
    // again.
    static const int rate = [] {
        int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (r > 0) espeak_SetSynthCallback(collect);
        return r;
    }();
    return rate;
}

std::optional<media::PcmBuffer> synthesise(const std::string& text, const std::string& voice,
                                           int wordsPerMinute) {
    const int rate = engineRate();
    if (rate <= 0 || text.empty()) return std::nullopt;
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK && espeak_SetVoiceByName("en") != EE_OK)
        return std::nullopt;
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
    media::PcmBuffer pcm;
    pcm.sampleRate = rate;
    pcm.channels = 1;
    // The sink points into a local buffer and is cleared before every later return; otherwise a
    // late callback would write to a dead object.
    gSink = &pcm.samples;
    // The size includes the terminating zero.
    espeak_ERROR rc = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                   espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    gSink = nullptr;
    if (rc != EE_OK || pcm.samples.empty()) return std::nullopt;
    return pcm;
}

// The text cut to at most `limit` bytes without splitting a UTF-8 character.
std::string clipped(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // Steps back while the first byte left out is a continuation byte. With limit 1000 and a
    // three-byte character at 999 to 1001, end moves to 999 and the character is dropped whole.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

SpeechSynthesizer::~SpeechSynthesizer() {
    stopSpeaking();
}

std::string SpeechSynthesizer::voiceFor(const std::string& text) {
    // A Han character anywhere makes the text Chinese.
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 1;
        if (i + std::size_t(length) > text.size()) break;
        // Keeps the lead byte's payload bits: for E4 B8 AD the length is 3, the mask 0x0F, and the
        // result 0x4E2D, which is Han.
        char32_t cp = length == 1 ? c : c & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3F);
        if ((cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
            (cp >= 0x20000 && cp <= 0x2FFFF))
            return "cmn";
        i += std::size_t(length);
    }
    return "en";
}

int SpeechSynthesizer::wordsPerMinuteFor(float rate) {
    // The 0 ... 1 scale with the default in the middle, onto espeak-ng's 80 ... 450 words a
    // minute with its own default (175) in the middle.
    if (!std::isfinite(rate)) rate = kDefaultRate;
    double r = std::clamp(double(rate), 0.0, 1.0);
    // Two straight lines meet at 175: a rate of 0.25 gives 127.5, rounded to 128, and 0.75 gives
    // 312.5, rounded to 313.
    double wpm = r <= 0.5 ? 80 + (175 - 80) * (r / 0.5) : 175 + (450 - 175) * ((r - 0.5) / 0.5);
    return int(std::lround(wpm));
}

void SpeechSynthesizer::speakUtterance(const std::string& text, float rate) {
    stopSpeaking();
    text_ = text;
    rate_ = rate;
    // The voice is chosen from the whole text, so a Han character beyond the clipped part still
    // counts.
    voice_ = voiceFor(text);
    auto pcm = synthesise(clipped(text, kMaxTextBytes), voice_, wordsPerMinuteFor(rate));
    if (!pcm) return;
    player_ = media::AudioPlayer::createWithPcm(std::move(*pcm));
    if (player_) player_->play();
}

void SpeechSynthesizer::stopSpeaking() {
    if (player_) player_->stop();
    player_.reset();
}

bool SpeechSynthesizer::isSpeaking() const {
    return player_ && player_->isPlaying();
}

double SpeechSynthesizer::duration() const {
    return player_ ? player_->duration() : 0;
}

}  // namespace services
