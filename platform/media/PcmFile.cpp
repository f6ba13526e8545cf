/*
 * Writes mono 16-bit samples to a sound file through libsndfile, and reads back what a file's
 * header says. A writer from open() takes any number of write() calls until close(), which the
 * destructor also calls; writePcmFile() runs that sequence once for a whole recording.
 */
#include "media/PcmFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

namespace media {

namespace {

// A dot before the last slash belongs to a folder name: "/a.b/take" gives an empty string, while
// "/a/Take.CAF" gives "caf".
std::string lowerExtension(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

std::unique_ptr<PcmFileWriter> PcmFileWriter::open(const std::string& path, int sampleRate) {
    if (sampleRate <= 0 || sampleRate > 384000) return nullptr;
    std::string ext = lowerExtension(path);
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    // CAF and WAV take little-endian samples; AIFF is big-endian by definition.
    if (ext == "caf")
        info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
    else if (ext == "aif" || ext == "aiff")
        info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    else
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!sf) return nullptr;
    std::unique_ptr<PcmFileWriter> writer(new PcmFileWriter);
    writer->file_ = sf;
    return writer;
}

PcmFileWriter::~PcmFileWriter() {
    close();
}

bool PcmFileWriter::write(const std::int16_t* samples, std::size_t count) {
    if (!file_) return false;
    if (count == 0) return true;
    sf_count_t n = sf_write_short(static_cast<SNDFILE*>(file_), samples, sf_count_t(count));
    // With one channel a frame is one sample. A short write still counts what was written, though
    // the call returns false.
    if (n > 0) frames_ += std::size_t(n);
    return n == sf_count_t(count);
}

void PcmFileWriter::close() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
    // Clearing the handle lets the destructor call close() again after an explicit close, and
    // makes later writes return false.
    file_ = nullptr;
}

bool writePcmFile(const std::string& path, const std::vector<std::int16_t>& mono, int sampleRate) {
    auto writer = PcmFileWriter::open(path, sampleRate);
    if (!writer) return false;
    bool ok = writer->write(mono.data(), mono.size());
    writer->close();
    return ok;
}

std::optional<SoundFileInfo> soundFileInfo(const std::string& path) {
    // Zeroed because libsndfile expects format to be 0 when it opens a file for reading.
    SF_INFO sfinfo{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &sfinfo);
    if (!sf) return std::nullopt;
    sf_close(sf);
    SoundFileInfo info;
    int major = sfinfo.format & SF_FORMAT_TYPEMASK;
    info.format = major == SF_FORMAT_CAF    ? ContainerFormat::Caf
                  : major == SF_FORMAT_WAV  ? ContainerFormat::Wav
                  : major == SF_FORMAT_AIFF ? ContainerFormat::Aiff
                                            : ContainerFormat::Unknown;
    info.sampleRate = sfinfo.samplerate;
    info.channels = sfinfo.channels;
    info.frames = sfinfo.frames;
    info.pcm16 = (sfinfo.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
    // An AIFF file reported in file order comes out as big-endian here; a CAF file in file order
    // is settled below.
    int endian = sfinfo.format & SF_FORMAT_ENDMASK;
    // WAV is little-endian unless it says RIFX; CAF states its order in the header flags.
    info.littleEndian =
        endian == SF_ENDIAN_LITTLE || (endian == SF_ENDIAN_FILE && major == SF_FORMAT_WAV);
    if (major == SF_FORMAT_CAF && endian == SF_ENDIAN_FILE) {
        // libsndfile reports "file order" for CAF; read the flag from the 'desc' chunk.
        if (auto bytes = readFileBytes(path, 4096); bytes && bytes->size() >= 36) {
            // caff header (8), 'desc' chunk header (12), sample rate (8), format id (4), flags (4)
            std::uint32_t flags = (std::uint32_t((*bytes)[32]) << 24) | ((*bytes)[33] << 16) |
                                  ((*bytes)[34] << 8) | (*bytes)[35];
            // The flags are stored high byte first: bytes 00 00 00 02 give 2, so the samples are
            // little-endian. When the file cannot be read or has under 36 bytes, the false set
            // above stands.
            info.littleEndian = (flags & 2) != 0;
        }
    }
    return info;
}

}  // namespace media
