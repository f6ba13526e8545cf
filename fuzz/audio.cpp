// media::sniffFormat and media::decodeAudio: received voice messages and file attachments. Any
// bytes sniff and decode without a crash or a leak; a decoded sound has a sane rate, channel
// count and whole frames, within the length limit.
#include "FuzzCheck.h"
#include "media/AudioFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto format = media::sniffFormat(data, size);
    fuzz::check(!media::formatName(format).empty(), "every format has a name");
    if (auto pcm = media::decodeAudio(data, size)) {
        fuzz::check(
            pcm->sampleRate > 0 && pcm->channels > 0 && pcm->channels <= media::kMaxChannels,
            "a rate and a channel count");
        fuzz::check(pcm->samples.size() % std::size_t(pcm->channels) == 0, "whole frames");
        fuzz::check(pcm->duration() <= media::kMaxDecodedSeconds + 1, "within the length limit");
        (void)media::toMono(*pcm);
    }
    return 0;
}
