/*
 * Decodes a whole sound held in memory into interleaved 16-bit samples, through libsndfile or
 * libmpg123. Each decoder reads in blocks, appends to a PcmBuffer and stops once maxFramesFor() is
 * reached, so a damaged or huge input cannot grow the result without limit. Input that cannot be
 * opened, or has a format outside the accepted range, gives nullopt.
 */
#include "media/detail/Decoders.h"

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace media::detail {

// --- libsndfile over memory (WAV, AIFF, CAF)

namespace {

// A read cursor over borrowed bytes, which must outlive the SNDFILE that uses it.
struct MemoryFile {
    const std::uint8_t* bytes;
    sf_count_t size;
    sf_count_t pos = 0;
};

sf_count_t memLength(void* user) {
    return static_cast<MemoryFile*>(user)->size;
}
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : f->size;
    sf_count_t to = base + offset;
    // A target equal to the size is allowed and means end of data; a refused seek leaves the
    // position unchanged.
    if (to < 0 || to > f->size) return -1;
    f->pos = to;
    return f->pos;
}
sf_count_t memRead(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    // Near the end the read is cut short: with 100 bytes left, a request for 4096 returns 100 and
    // the next one 0.
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, f->size - f->pos));
    if (n > 0) std::memcpy(out, f->bytes + f->pos, std::size_t(n));
    f->pos += n;
    return n;
}
// Fills the write slot of the callback table; the file is opened for reading only.
sf_count_t memWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t memTell(void* user) {
    return static_cast<MemoryFile*>(user)->pos;
}

}  // namespace

std::optional<PcmBuffer> decodeWithSndfile(const std::uint8_t* bytes, std::size_t size) {
    // libsndfile keeps a pointer to this local, so each path must close the handle before
    // returning.
    MemoryFile file{bytes, sf_count_t(size)};
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) return std::nullopt;
    PcmBuffer pcm;
    pcm.sampleRate = info.samplerate;
    pcm.channels = info.channels;
    // Checked before the chunk is allocated, since its size is multiplied by the channel count.
    if (info.channels <= 0 || info.channels > kMaxChannels || info.samplerate <= 0 ||
        info.samplerate > 384000) {
        sf_close(sf);
        return std::nullopt;
    }
    // The header's frame count may lie in a damaged file; read in chunks up to the bound.
    std::size_t maxFrames = maxFramesFor(info.samplerate);
    std::vector<short> chunk(4096 * std::size_t(info.channels));
    for (;;) {
        sf_count_t got = sf_readf_short(sf, chunk.data(), 4096);
        if (got <= 0) break;
        // `got` counts frames, not samples: 4096 stereo frames append 8192 values. The bound is
        // tested after appending, so the result may pass it by less than one chunk.
        pcm.samples.insert(pcm.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
        if (pcm.frames() >= maxFrames) break;
    }
    sf_close(sf);
    return pcm;
}

// --- libmpg123 (MP3), fed from memory

std::optional<PcmBuffer> decodeWithMpg123(const std::uint8_t* bytes, std::size_t size) {
    // The library is initialised once per process, even if several threads decode at the same
    // time.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return std::nullopt;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted output formats and then allows signed 16-bit only. The cast to int16_t
    // below relies on this.
    mpg123_format_none(h);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    std::optional<PcmBuffer> result;
    if (mpg123_open_feed(h) == MPG123_OK && mpg123_feed(h, bytes, size) == MPG123_OK) {
        PcmBuffer pcm;
        std::vector<unsigned char> out(65536);
        std::size_t maxFrames = 0;
        bool failed = false;
        for (;;) {
            std::size_t done = 0;
            int rc = mpg123_read(h, out.data(), out.size(), &done);
            if (rc == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                // The format is announced before the samples it applies to, so rate, channels and
                // frame bound are set in time. The same format announced again is accepted.
                mpg123_getformat(h, &rate, &channels, &encoding);
                // A stream that changes format half-way is not something a course sound does.
                if (pcm.sampleRate != 0 && (pcm.sampleRate != rate || pcm.channels != channels)) {
                    failed = true;
                    break;
                }
                pcm.sampleRate = int(rate);
                pcm.channels = channels;
                maxFrames = maxFramesFor(pcm.sampleRate);
            }
            if (done > 0 && pcm.channels > 0) {
                auto* s = reinterpret_cast<const std::int16_t*>(out.data());
                // `done` is in bytes, two for each sample.
                pcm.samples.insert(pcm.samples.end(), s, s + done / 2);
                if (pcm.frames() >= maxFrames) break;
            }
            // All the input was fed at once, so a request for more means the end of the data.
            if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;
            if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
                // A broken frame in the middle: keep what decoded only if there is some.
                failed = pcm.samples.empty();
                break;
            }
        }
        // Zero channels means no format was ever announced, so there is nothing to return.
        if (!failed && pcm.channels > 0) result = std::move(pcm);
    }
    mpg123_delete(h);
    return result;
}

}  // namespace media::detail
