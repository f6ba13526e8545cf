// Spoken answers as a student meets them: is the right answer heard, quickly, and does a wrong one
// score as wrong?
//
// The recordings are made at start-up in a temporary folder (espeak-ng and sox), in three sets:
// - "seen": the classroom sentences and words the recogniser's weights are chosen on, in the
//   en-us and en-gb voices at three speeds, each once clean and once with white noise added
//   (15 dB below the speech; "seen_noisy");
// - "held out": other sentences and words, in voices and speeds the weights never met (Scottish,
//   Caribbean, New York, RP, Lancaster and West Midlands English, male and female variants; slow
//   and fast), each once clean and once with the same noise;
// - "unseen": further sentences and words in six more voice variants, clean and with the noise,
//   kept out of the choice of the weights (decoded only to check weights chosen on the sets
//   above): a check on the held-out figures. Its single words missed led to the recogniser's
//   British pronunciations, and the one wrong answer they first let through here to keeping
//   them out of its confirming pass: its figures are no longer wholly untouched;
// and the spoken sample sounds of assets/sounds (praise words and slide phrases, whose file names
// are their text). Every recording is decoded on the calling thread, as a session's final decoding
// does it, against the grammar of its own text (a right answer) and against texts that share no
// word with it (wrong answers: other sentences and single words). The same recordings are also
// decoded by the model's plain language model with no target at all: the reference.
//
// BM_RightAnswers: word accuracy (1 - (substitutions + deletions + insertions) / target words)
// per set for the grammar ("seen_accuracy", "seen_noisy_accuracy", "heldout_clean_accuracy",
// "heldout_noisy_accuracy", "unseen_clean_accuracy", "unseen_noisy_accuracy", "samples_accuracy")
// and for the plain language model ("lm_..."); goal above 0.9 held out. "rtf" and "lm_rtf":
// wall-clock decoding time over audio length (the time a student waits for the verdict after
// speaking, per second of speech); "ratio" = rtf / lm_rtf.
// BM_WrongAnswers: every wrong answer scored as the app scores it (the similarity ratio: longest
// common subsequence of the prepared texts over the longer one's length). "max_similarity" must
// stay below kPassing, the lowest ratio the result feedback praises (0.7, "great");
// "over_passing" counts the wrong answers at or above it, "mean_similarity" is the mean, and
// "lm_max_similarity" what the plain language model's text would score. "earn_points" counts the
// wrong answers that earn any points under the app's rules in sentence mode (any target word heard
// does), "lm_earn_points" the same for the plain language model's text. The label names the worst
// case.
// With SPEECH_BENCH_LIST set in the environment, the wrong answers that earn points are listed on
// the standard error.
// BM_LongSentence: the long sentence, about nine and a half seconds (en-us, 120 words a minute);
// "rtf" in wall-clock time per iteration against the goal of 0.2 ("ratio" = rtf / 0.2, below 1
// meets it), "accuracy" its word accuracy. Judge the numbers on a Release build.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "SpeechText.h"
#include "media/AudioFormat.h"
#include "media/PocketSphinxRecognizer.h"
#include "src/media/SpokenAnswerPoints.h"

namespace {

using speech_text::wordErrors;
using speech_text::words;

namespace fs = std::filesystem;
using media::PocketSphinxRecognizer;
constexpr double kRtfGoal = 0.2;
constexpr double kPassing = 0.7;
constexpr int kRate = PocketSphinxRecognizer::kSampleRate;

const char kLongSentence[] =
    "my friend and I went to the school library on monday morning to read a good book about big "
    "green trees and happy birds";

const std::vector<std::string>& seenTexts() {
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

const std::vector<std::string>& heldOutTexts() {
    static const std::vector<std::string> texts = {
        "open your books to page ten",
        "she has a small brown dog",
        "we play football after school",
        "how old are you",
        "my mother is a doctor",
        "it is hot and sunny today",
        "please close the window",
        "the boy is reading a book",
        "my father drives a blue car",
        "there are three birds on the roof",
        "do you like ice cream",
        "let us go to the park",
        "what time is it",
        "her name is lucy",
        "rabbit",
        "orange",
        "kitchen",
        "umbrella",
        "tiger",
        "candle",
        "monkey",
        "sandwich",
    };
    return texts;
}

const std::vector<std::string>& unseenTexts() {
    static const std::vector<std::string> texts = {
        "the sun is very bright",
        "can I have some water please",
        "my brother likes to swim",
        "there is a cat on the chair",
        "we are going to the zoo",
        "where do you live",
        "the flowers are yellow and pink",
        "giraffe",
        "chicken",
        "basket",
        "bottle",
        "horse",
    };
    return texts;
}

enum class Set { Seen, SeenNoisy, HeldOutClean, HeldOutNoisy, UnseenClean, UnseenNoisy, Samples };
constexpr int kSets = 7;
const char* const kSetNames[kSets] = {"seen",          "seen_noisy",   "heldout_clean",
                                      "heldout_noisy", "unseen_clean", "unseen_noisy",
                                      "samples"};
constexpr double kNoiseDb = 15;  // the noisy sets' noise, below the speech

struct Recording {
    std::string text;
    std::string source;  // voice and speed, or the sample file
    Set set = Set::Seen;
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
    // A little silence on both sides, as a microphone hears before and after an answer.
    const std::string cmd = "espeak-ng -v " + voice + " -s " + std::to_string(speed) + " -w '" +
                            raw + "' '" + text + "' >/dev/null 2>&1 && sox -D '" + raw +
                            "' -r 16000 -c 1 -b 16 '" + out + "' pad 0.3 0.3 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
    auto pcm = media::decodeAudioFile(out);
    return pcm ? media::toMono(*pcm) : std::vector<std::int16_t>{};
}

// White noise `db` below the speech's RMS, from a fixed seed.
std::vector<std::int16_t> withNoise(const std::vector<std::int16_t>& clean, double db) {
    double power = 0;
    for (auto s : clean) power += double(s) * double(s);
    const double rms = std::sqrt(power / double(std::max<std::size_t>(clean.size(), 1)));
    const double noiseRms = rms * std::pow(10.0, -db / 20);
    std::uint32_t state = 12345;
    auto uniform = [&state] {
        state = state * 1664525u + 1013904223u;
        return (double(state) + 0.5) / 4294967296.0;
    };
    std::vector<std::int16_t> noisy(clean.size());
    for (std::size_t i = 0; i < clean.size(); ++i) {
        // Box-Muller: one normal sample per pair of uniform ones.
        const double n = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
        const double v = double(clean[i]) + n * noiseRms;
        noisy[i] = std::int16_t(std::clamp(v, -32768.0, 32767.0));
    }
    return noisy;
}

const std::vector<Recording>& recordings() {
    static const std::vector<Recording> all = [] {
        std::vector<Recording> list;
        for (const char* voice : {"en-us", "en-gb"})
            for (int speed : {120, 150, 180})
                for (const auto& text : seenTexts()) {
                    auto samples = spoken(text, voice, speed);
                    if (samples.empty()) continue;
                    const std::string source = std::string(voice) + "@" + std::to_string(speed);
                    list.push_back(
                        {text, source + "+noise", Set::SeenNoisy, withNoise(samples, kNoiseDb)});
                    list.push_back({text, source, Set::Seen, std::move(samples)});
                }
        struct Voice {
            const char* name;
            int speed;
        };
        const Voice heldOutVoices[] = {
            {"en-gb-scotland", 140}, {"en-029", 110},   {"en-us-nyc", 190},
            {"en-gb-x-rp", 160},     {"en-us+f3", 130}, {"en-gb-x-gbclan", 150},
            {"en-gb-x-gbcwmd", 135}, {"en-us+m3", 170}, {"en-gb+f2", 125}};
        const Voice unseenVoices[] = {{"en-us+Andy", 145},        {"en-gb+m4", 155},
                                      {"en-gb-scotland+f4", 130}, {"en-029+m2", 160},
                                      {"en-gb-x-rp+f1", 140},     {"en-us-nyc+m7", 120}};
        auto speakAll = [&list](const auto& voices, const std::vector<std::string>& texts,
                                Set clean, Set noisy) {
            for (const auto& voice : voices)
                for (const auto& text : texts) {
                    auto samples = spoken(text, voice.name, voice.speed);
                    if (samples.empty()) continue;
                    const std::string source =
                        std::string(voice.name) + "@" + std::to_string(voice.speed);
                    list.push_back({text, source + "+noise", noisy, withNoise(samples, kNoiseDb)});
                    list.push_back({text, source, clean, std::move(samples)});
                }
        };
        speakAll(heldOutVoices, heldOutTexts(), Set::HeldOutClean, Set::HeldOutNoisy);
        speakAll(unseenVoices, unseenTexts(), Set::UnseenClean, Set::UnseenNoisy);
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
            list.push_back({name, file.filename().string(), Set::Samples,
                            media::resampleMono(media::toMono(*pcm), pcm->sampleRate, kRate)});
        }
        return list;
    }();
    return all;
}

// The scoring's similarity and the points the app gives `heard` for `target` in sentence mode,
// by the app's own rule.
double similarity(const std::string& heard, const std::string& target) {
    return spoken_answer::similarity(heard, target);
}
long pointsInSentenceMode(const std::string& heard, const std::string& target) {
    return long(spoken_answer::score(heard, target, true, false).score);
}

// Wrong answers for a recording: up to three texts of its own set that share no word (in any of
// its forms) with what was said, at least one of them a single word when there is one.
std::vector<std::string> wrongTargetsFor(const Recording& r) {
    const auto& texts = r.set == Set::Seen || r.set == Set::SeenNoisy            ? seenTexts()
                        : r.set == Set::UnseenClean || r.set == Set::UnseenNoisy ? unseenTexts()
                                                                                 : heldOutTexts();
    const auto said = words(r.text);
    std::vector<std::string> sentences, singles;
    const auto at = std::find(texts.begin(), texts.end(), r.text);
    const std::size_t start = at == texts.end() ? 0 : std::size_t(at - texts.begin());
    for (std::size_t k = 1; k < texts.size(); ++k) {
        const std::string& t = texts[(start + k) % texts.size()];
        // A word counts as shared in any of its forms ("apples" holds "apple").
        bool shares = false;
        for (const auto& w : words(t))
            for (const auto& s : said) shares = shares || s.find(w) == 0 || w.find(s) == 0;
        if (shares) continue;
        (words(t).size() == 1 ? singles : sentences).push_back(t);
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < 2 && i < sentences.size(); ++i) out.push_back(sentences[i]);
    if (!singles.empty()) out.push_back(singles.front());
    return out;
}

double seconds(const Recording& r) {
    return double(r.samples.size()) / kRate;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool ready(benchmark::State& state) {
    if (!PocketSphinxRecognizer::modelAvailable() || recordings().empty()) {
        state.SkipWithError("the recogniser model, espeak-ng or sox is missing");
        return false;
    }
    // The first call loads the model; keep that out of the measurement.
    PocketSphinxRecognizer::recognizeSamples(recordings().front().samples, "apple");
    PocketSphinxRecognizer::recognizeSamplesFreely(recordings().front().samples);
    return true;
}

void BM_RightAnswers(benchmark::State& state) {
    if (!ready(state)) return;
    struct Tally {
        std::size_t errors = 0, targetWords = 0;
        double accuracy() const { return targetWords ? 1 - double(errors) / targetWords : 0; }
    };
    Tally grammar[kSets], free[kSets];
    double audio = 0, decoding = 0, freeDecoding = 0;
    std::string worst;
    double worstAccuracy = 2;
    for (auto _ : state) {
        for (int s = 0; s < kSets; ++s) grammar[s] = free[s] = Tally{};
        audio = decoding = freeDecoding = 0;
        for (const auto& r : recordings()) {
            double start = wallSeconds();
            const std::string heard =
                PocketSphinxRecognizer::recognizeSamples(r.samples, r.text).value_or("");
            decoding += wallSeconds() - start;
            start = wallSeconds();
            const std::string freely =
                PocketSphinxRecognizer::recognizeSamplesFreely(r.samples).value_or("");
            freeDecoding += wallSeconds() - start;
            audio += seconds(r);
            const auto target = words(r.text);
            const std::size_t e = std::min(wordErrors(target, words(heard)), target.size());
            auto& g = grammar[int(r.set)];
            g.errors += e;
            g.targetWords += target.size();
            auto& f = free[int(r.set)];
            f.errors += std::min(wordErrors(target, words(freely)), target.size());
            f.targetWords += target.size();
            const double accuracy = 1 - double(e) / double(target.size());
            if (accuracy < worstAccuracy) {
                worstAccuracy = accuracy;
                worst = r.source + " \"" + r.text + "\" -> \"" + heard + "\"";
            }
        }
    }
    for (int s = 0; s < kSets; ++s) {
        state.counters[std::string(kSetNames[s]) + "_accuracy"] = grammar[s].accuracy();
        state.counters["lm_" + std::string(kSetNames[s]) + "_accuracy"] = free[s].accuracy();
    }
    state.counters["recordings"] = double(recordings().size());
    state.counters["rtf"] = decoding / audio;
    state.counters["lm_rtf"] = freeDecoding / audio;
    state.counters["ratio"] = freeDecoding > 0 ? decoding / freeDecoding : 0;
    state.SetLabel("worst: " + worst);
}

void BM_WrongAnswers(benchmark::State& state) {
    if (!ready(state)) return;
    double sum = 0, highest = -1, freeHighest = -1;
    std::size_t answers = 0, overPassing = 0, earning = 0, freeEarning = 0;
    std::string highestText;
    for (auto _ : state) {
        sum = 0;
        highest = freeHighest = -1;
        answers = overPassing = earning = freeEarning = 0;
        for (const auto& r : recordings()) {
            if (r.set == Set::Samples) continue;
            const std::string freely =
                PocketSphinxRecognizer::recognizeSamplesFreely(r.samples).value_or("");
            for (const auto& target : wrongTargetsFor(r)) {
                const std::string heard =
                    PocketSphinxRecognizer::recognizeSamples(r.samples, target).value_or("");
                const double s = similarity(heard, target);
                sum += s;
                ++answers;
                if (s >= kPassing) ++overPassing;
                const bool earns = pointsInSentenceMode(heard, target) > 0;
                earning += earns;
                if (earns && std::getenv("SPEECH_BENCH_LIST"))
                    std::fprintf(stderr, "earns: %s said \"%s\" for \"%s\" -> \"%s\"\n",
                                 r.source.c_str(), r.text.c_str(), target.c_str(), heard.c_str());
                freeEarning += pointsInSentenceMode(freely, target) > 0;
                freeHighest = std::max(freeHighest, similarity(freely, target));
                if (s > highest) {
                    highest = s;
                    highestText = r.source + " said \"" + r.text + "\" for \"" + target +
                                  "\" -> \"" + heard + "\"";
                }
            }
        }
    }
    state.counters["answers"] = double(answers);
    state.counters["max_similarity"] = highest;
    state.counters["mean_similarity"] = answers ? sum / double(answers) : 0;
    state.counters["over_passing"] = double(overPassing);
    state.counters["lm_max_similarity"] = freeHighest;
    state.counters["earn_points"] = double(earning);
    state.counters["lm_earn_points"] = double(freeEarning);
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
        heard = PocketSphinxRecognizer::recognizeSamples(sentence->samples, sentence->text)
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

// Rates by the wall clock: the student waits in wall time, whatever the processor does meanwhile.
BENCHMARK(BM_LongSentence)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RightAnswers)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WrongAnswers)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
