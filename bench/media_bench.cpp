// Media costs that decide whether the app keeps up on one core:
// - Recognition: the offline recogniser on a spoken word ("apple") and a sentence of about ten
//   seconds, each against the grammar of its own target. The counter "rtf" is the real-time
//   factor, decoding time / audio length (aim: at most 0.2 on one core).
// - Decoding to PCM: a 30-second stereo MP3 and AAC (M4A) sound; "x_realtime" is seconds of
//   sound decoded per second.
// - Video: the movie player stepping through a 640x360 H.264 clip frame by frame into its view;
//   "fps" is frames decoded and converted per second.
// - Film with sound: a 640x360 H.264 + AAC film of 30 s (a white flash and a tone burst together
//   every 7.32 s, made with ffmpeg's generated sources) played on the virtual clock with its
//   sound captured; "drift_ms" is the largest distance between a flash on screen and its burst in
//   the sound, "cpu_per_film_s" the process CPU seconds one second of film costs (picture and
//   sound decoded, converted and mixed).
// Every sample file is made at start-up in a temporary folder (espeak-ng and sox for speech, the
// media encoder for the rest). Judge the numbers on a Release build.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "media/AudioFormat.h"
#include "media/AudioOutput.h"
#include "media/MediaEncoder.h"
#include "media/MoviePlayerController.h"
#include "media/PocketSphinxRecognizer.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("media_bench_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// 16 kHz mono speech from espeak-ng; empty when the tools are missing.
std::vector<std::int16_t> speech(const std::string& words, const std::string& name) {
    std::string raw = (folder() / (name + "-raw.wav")).string();
    std::string out = (folder() / (name + ".wav")).string();
    std::string cmd = "espeak-ng -v en-us -s 130 -w '" + raw + "' '" + words +
                      "' >/dev/null 2>&1 && sox -D '" + raw + "' -r 16000 -c 1 -b 16 '" + out +
                      "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
    auto pcm = media::decodeAudioFile(out);
    return pcm ? media::toMono(*pcm) : std::vector<std::int16_t>{};
}

void recognise(benchmark::State& state, const std::string& words) {
    auto samples = speech(words, "speech");
    if (samples.empty() || !media::PocketSphinxRecognizer::modelAvailable()) {
        state.SkipWithError("espeak-ng, sox or the recogniser model is missing");
        return;
    }
    // The first call loads the model; keep that out of the measurement.
    media::PocketSphinxRecognizer::recognizeSamples(samples, words);
    std::string heard;
    for (auto _ : state) {
        auto text = media::PocketSphinxRecognizer::recognizeSamples(samples, words);
        heard = text.value_or("");
        benchmark::DoNotOptimize(heard);
    }
    double seconds = double(samples.size()) / media::PocketSphinxRecognizer::kSampleRate;
    state.counters["audio_s"] = seconds;
    state.counters["rtf"] = benchmark::Counter(
        seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("heard: " + heard);
}

void BM_RecogniseWord(benchmark::State& state) {
    recognise(state, "apple");
}
void BM_RecogniseSentence(benchmark::State& state) {
    recognise(state,
              "my friend and I went to the school library on monday morning to read a good book "
              "about big green trees and happy birds");
}

media::PcmBuffer music(double seconds) {
    media::PcmBuffer pcm;
    pcm.sampleRate = 44100;
    pcm.channels = 2;
    pcm.samples.resize(std::size_t(seconds * 44100) * 2);
    for (std::size_t i = 0; i < pcm.samples.size() / 2; ++i) {
        double t = double(i) / 44100;
        pcm.samples[2 * i] =
            std::int16_t(8000 * std::sin(2 * M_PI * 440 * t) + 4000 * std::sin(2 * M_PI * 660 * t));
        pcm.samples[2 * i + 1] = std::int16_t(8000 * std::sin(2 * M_PI * 330 * t));
    }
    return pcm;
}

void decode(benchmark::State& state, const std::string& name) {
    constexpr double kSeconds = 30;
    std::string file = (folder() / name).string();
    if (!media::MediaEncoder::writeAudio(music(kSeconds), file)) {
        state.SkipWithError("encoder missing");
        return;
    }
    auto bytes = media::readFileBytes(file);
    for (auto _ : state) {
        auto pcm = media::decodeAudio(*bytes);
        if (!pcm) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pcm);
    }
    state.counters["x_realtime"] =
        benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DecodeMp3(benchmark::State& state) {
    decode(state, "music.mp3");
}
void BM_DecodeAac(benchmark::State& state) {
    decode(state, "music.m4a");
}

void BM_DecodeVideoFrames(benchmark::State& state) {
    constexpr int kFps = 25;
    constexpr double kSeconds = 4;
    std::string file = (folder() / "clip.mp4").string();
    if (!media::MediaEncoder::writeVideo(file, 640, 360, kFps, kSeconds)) {
        state.SkipWithError("encoder missing");
        return;
    }
    base::RunLoop::resetForTesting();
    auto player = media::MoviePlayerController::create(file);
    player->setShouldAutoplay(false);
    player->prepareToPlay();
    if (!player->isPreparedToPlay()) {
        state.SkipWithError("cannot open the clip");
        return;
    }
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Stepping back to 0 seeks; then every frame is decoded, converted and shown.
        for (int i = 0; i < int(kSeconds * kFps); ++i) {
            player->setCurrentPlaybackTime(double(i) / kFps);
            ++frames;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_FilmWithSound(benchmark::State& state) {
    constexpr double kSeconds = 30;
    std::string file = (folder() / "film.mp4").string();
    std::string cmd =
        "ffmpeg -v error -nostdin -y -f lavfi -i \"color=c=black:s=640x360:r=25:d=30,"
        "drawbox=c=white:t=fill:enable='gte(n,25)*lt(mod(n-25,183),5)'\" -f lavfi -i "
        "\"aevalsrc='gte(t,1)*lt(mod(t-1,7.32),0.2)*0.6*sin(2*PI*1000*t)':s=44100:d=30\" "
        "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest '" +
        file + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
        state.SkipWithError("ffmpeg missing");
        return;
    }
    double worst = 0, cpu = 0, film = 0;
    for (auto _ : state) {
        auto& clock = base::RunLoop::resetForTesting();
        const double start = clock.now();
        auto& output = media::AudioOutput::shared();
        output.startCapture(8000);
        double cpuStart = cpuSeconds();
        auto player = media::MoviePlayerController::create(file);
        bool finished = false;
        auto token = base::NotificationCenter::defaultCenter().addObserver(
            media::MoviePlayerController::kPlaybackDidFinishNotification,
            [&](const base::Notification&) { finished = true; });
        player->play();
        std::vector<double> flashes;
        bool bright = false;
        while (!finished && clock.now() - start < kSeconds + 5) {
            base::RunLoop::main().runFor(0.005);
            auto frame = player->currentFrame();
            bool now = frame && frame->colorAt(gfx::Point(320, 180)).r > 0.5;
            if (now && !bright) flashes.push_back(clock.now() - start);
            bright = now;
        }
        output.stopCapture();
        cpu += cpuSeconds() - cpuStart;
        film += player->duration();
        const auto& s = output.captured();
        std::vector<double> bursts;
        std::size_t silent = 8000;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (std::fabs(s[i]) > 0.1f) {
                if (silent >= 2400)
                    bursts.push_back(output.captureStartTime() + double(i) / 8000 - start);
                silent = 0;
            } else {
                ++silent;
            }
        }
        if (bursts.size() != flashes.size() || flashes.empty()) {
            state.SkipWithError("flashes and bursts do not pair up");
            return;
        }
        for (std::size_t i = 0; i < flashes.size(); ++i)
            worst = std::max(worst, std::fabs(flashes[i] - bursts[i]));
    }
    state.counters["drift_ms"] = worst * 1000;
    state.counters["cpu_per_film_s"] = film > 0 ? cpu / film : 0;
}

}  // namespace

BENCHMARK(BM_RecogniseWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecogniseSentence)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAac)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeVideoFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilmWithSound)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
    return 0;
}
