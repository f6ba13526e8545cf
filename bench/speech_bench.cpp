// Spoken answers as a student meets them: is the right answer heard, quickly, and a wrong one not?
//
// The recordings are the project's own: classroom sentences and words spoken by espeak-ng in two
// voices at three speeds (made at start-up in a temporary folder; espeak-ng and sox), and the
// spoken sample sounds of assets/sounds (praise words and slide phrases, whose file names are
// their text). Each is recognised by the offline recogniser against the grammar of its own text
// (a right answer) and against another text (a wrong answer), on the calling thread.
//
// BM_RightAnswers: "word_accuracy" is 1 - (substitutions + deletions + insertions) / target words
// over all right answers, split into "synthetic_accuracy" (espeak-ng) and "samples_accuracy" (the
// sample sounds); goal above 0.9 for clean synthetic speech. "rtf" is decoding time / audio length
// over every recording. Decoding time is the processor time of the decoding thread (one core),
// so a busy machine does not inflate it.
// BM_WrongAnswers: "wrong_similarity" is the mean similarity ratio a wrong answer gets (the
// scoring's ratio: longest common subsequence of the prepared texts over the longer one); it
// should stay low. "wrong_words" is the share of target words found in what was heard.
// BM_LongSentence: the long sentence, about nine and a half seconds (en-us, 120 words a minute);
// "rtf" (processor time per iteration / audio length) against the goal of 0.2 on one core ("ratio"
// = rtf / 0.2, below 1 meets it), "accuracy" its word accuracy. Judge the numbers on a Release
// build.

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "media/AudioFormat.h"
#include "media/PocketSphinxRecognizer.h"

namespace {

namespace fs = std::filesystem;
constexpr double kRtfGoal = 0.2;
constexpr int kRate = media::PocketSphinxRecognizer::kSampleRate;

const char kLongSentence[] =
    "my friend and I went to the school library on monday morning to read a good book about big "
    "green trees and happy birds";

const std::vector<std::string>& sentences() {
    static const std::vector<std::string> texts = {
        kLongSentence,
        "the cat is sleeping under the red table",
        "I like to eat apples and bananas for breakfast",
        "can you see the yellow bird in the tree",
        "this is my sister and that is my brother",
        "good morning teacher",
        "where is your pencil",
        "apple",
        "elephant",
        "thank you very much",
    };
    return texts;
}

struct Recording {
    std::string text;
    std::string source;  // voice and speed, or the sample file
    bool synthetic = true;
    std::vector<std::int16_t> samples;
};

const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("speech_bench_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::vector<std::int16_t> spoken(const std::string& text, const std::string& voice, int speed) {
    const std::string raw = (folder() / "raw.wav").string();
    const std::string out = (folder() / "speech.wav").string();
    const std::string cmd = "espeak-ng -v " + voice + " -s " + std::to_string(speed) + " -w '" +
                            raw + "' '" + text + "' >/dev/null 2>&1 && sox -D '" + raw +
                            "' -r 16000 -c 1 -b 16 '" + out + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
    auto pcm = media::decodeAudioFile(out);
    return pcm ? media::toMono(*pcm) : std::vector<std::int16_t>{};
}

const std::vector<Recording>& recordings() {
    static const std::vector<Recording> all = [] {
        std::vector<Recording> list;
        for (const char* voice : {"en-us", "en-gb"})
            for (int speed : {120, 150, 180})
                for (const auto& text : sentences()) {
                    auto samples = spoken(text, voice, speed);
                    if (samples.empty()) continue;
                    list.push_back({text, std::string(voice) + "@" + std::to_string(speed), true,
                                    std::move(samples)});
                }
        const char* source = std::getenv("PELINOR_SOURCE_DIR");
        const fs::path sounds = fs::path(source ? source : ".") / "assets" / "sounds";
        std::error_code ec;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(sounds, ec))
            if (entry.path().extension() == ".mp3") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            const std::string name = file.stem().string();
            // Only the spoken ones, named by their words: not the beeps and effects, whose names
            // join words with "_" or "-" or in camel case.
            bool spokenName = name != "yay" && name.find_first_of("_-") == std::string::npos;
            for (std::size_t c = 1; c < name.size(); ++c)
                if (std::islower((unsigned char)name[c - 1]) &&
                    std::isupper((unsigned char)name[c]))
                    spokenName = false;
            if (!spokenName) continue;
            auto pcm = media::decodeAudioFile(file.string());
            if (!pcm) continue;
            list.push_back({name, file.filename().string(), false,
                            media::resampleMono(media::toMono(*pcm), pcm->sampleRate, kRate)});
        }
        return list;
    }();
    return all;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    for (unsigned char c : text) {
        if (std::isalpha(c) || c == '\'') {
            current.push_back(char(std::tolower(c)));
        } else if (!current.empty()) {
            out.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// Word edit distance (substitutions, deletions, insertions) between the target and the heard.
std::size_t wordErrors(const std::vector<std::string>& target,
                       const std::vector<std::string>& heard) {
    std::vector<std::size_t> previous(heard.size() + 1), current(heard.size() + 1);
    for (std::size_t j = 0; j <= heard.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= target.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= heard.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                   previous[j - 1] + (target[i - 1] == heard[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    return previous[heard.size()];
}

template <typename T>
std::size_t commonSubsequence(const T& a, const T& b) {
    std::vector<std::size_t> previous(b.size() + 1, 0), current(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j)
            current[j] =
                a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], current[j - 1]);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// The scoring's similarity: each word followed by one space, then the longest common
// subsequence of the two texts over the longer one's length.
double similarity(const std::string& heard, const std::string& target) {
    auto prepared = [](const std::string& text) {
        std::string out;
        for (const auto& w : words(text)) out += w + " ";
        return out;
    };
    const std::string a = prepared(heard), b = prepared(target);
    const std::size_t longer = std::max(a.size(), b.size());
    return longer == 0 ? 0 : double(commonSubsequence(a, b)) / double(longer);
}

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double seconds(const Recording& r) {
    return double(r.samples.size()) / kRate;
}

bool ready(benchmark::State& state) {
    if (!media::PocketSphinxRecognizer::modelAvailable() || recordings().empty()) {
        state.SkipWithError("the recogniser model, espeak-ng or sox is missing");
        return false;
    }
    // The first call loads the model; keep that out of the measurement.
    media::PocketSphinxRecognizer::recognizeSamples(recordings().front().samples, "apple");
    return true;
}

void BM_RightAnswers(benchmark::State& state) {
    if (!ready(state)) return;
    std::size_t errors[2] = {0, 0}, targetWords[2] = {0, 0};
    double audio = 0, decoding = 0;
    std::string worst;
    double worstAccuracy = 2;
    for (auto _ : state) {
        errors[0] = errors[1] = targetWords[0] = targetWords[1] = 0;
        audio = decoding = 0;
        for (const auto& r : recordings()) {
            const double start = threadSeconds();
            const std::string heard =
                media::PocketSphinxRecognizer::recognizeSamples(r.samples, r.text).value_or("");
            decoding += threadSeconds() - start;
            audio += seconds(r);
            const auto target = words(r.text);
            const std::size_t e = std::min(wordErrors(target, words(heard)), target.size());
            errors[r.synthetic] += e;
            targetWords[r.synthetic] += target.size();
            const double accuracy = 1 - double(e) / double(target.size());
            if (accuracy < worstAccuracy) {
                worstAccuracy = accuracy;
                worst = r.source + " \"" + r.text + "\" -> \"" + heard + "\"";
            }
        }
    }
    auto accuracy = [](std::size_t e, std::size_t n) { return n ? 1 - double(e) / double(n) : 0; };
    state.counters["word_accuracy"] =
        accuracy(errors[0] + errors[1], targetWords[0] + targetWords[1]);
    state.counters["synthetic_accuracy"] = accuracy(errors[1], targetWords[1]);
    state.counters["samples_accuracy"] = accuracy(errors[0], targetWords[0]);
    state.counters["recordings"] = double(recordings().size());
    state.counters["rtf"] = decoding / audio;
    state.SetLabel("worst: " + worst);
}

void BM_WrongAnswers(benchmark::State& state) {
    if (!ready(state)) return;
    double similaritySum = 0;
    std::size_t found = 0, targetWords = 0, answers = 0;
    double highest = -1;
    std::string highestText;
    for (auto _ : state) {
        similaritySum = 0;
        found = targetWords = answers = 0;
        const auto& all = recordings();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!all[i].synthetic) continue;
            // Another sentence's text as the target.
            const auto& texts = sentences();
            const auto at = std::find(texts.begin(), texts.end(), all[i].text) - texts.begin();
            const std::string& target = texts[(std::size_t(at) + 1) % texts.size()];
            const std::string heard =
                media::PocketSphinxRecognizer::recognizeSamples(all[i].samples, target)
                    .value_or("");
            const double s = similarity(heard, target);
            similaritySum += s;
            ++answers;
            const auto t = words(target);
            found += commonSubsequence(t, words(heard));
            targetWords += t.size();
            if (s > highest) {
                highest = s;
                highestText = all[i].source + " said \"" + all[i].text + "\" for \"" + target +
                              "\" -> \"" + heard + "\"";
            }
        }
    }
    state.counters["wrong_similarity"] = answers ? similaritySum / double(answers) : 0;
    state.counters["wrong_words"] = targetWords ? double(found) / double(targetWords) : 0;
    state.counters["highest"] = highest;
    state.SetLabel("highest: " + highestText);
}

void BM_LongSentence(benchmark::State& state) {
    if (!ready(state)) return;
    const Recording* sentence = nullptr;
    for (const auto& r : recordings())
        if (r.text == kLongSentence && r.source == "en-us@120") sentence = &r;
    if (!sentence) return state.SkipWithError("no recording of the long sentence");
    std::string heard;
    for (auto _ : state) {
        heard = media::PocketSphinxRecognizer::recognizeSamples(sentence->samples, sentence->text)
                    .value_or("");
        benchmark::DoNotOptimize(heard);
    }
    const auto target = words(sentence->text);
    state.counters["audio_s"] = seconds(*sentence);
    state.counters["accuracy"] =
        1 -
        double(std::min(wordErrors(target, words(heard)), target.size())) / double(target.size());
    state.counters["rtf"] =
        benchmark::Counter(seconds(*sentence), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
    state.counters["ratio"] = benchmark::Counter(
        seconds(*sentence) * kRtfGoal,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("heard: " + heard);
}

BENCHMARK(BM_LongSentence)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RightAnswers)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WrongAnswers)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
