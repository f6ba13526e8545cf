// Spoken answers on voices and texts kept apart from the recogniser's tuning: is a right answer
// heard, and does a wrong one earn nothing under the app's scoring rules?
//
// KEPT APART: the voices and texts below are for measuring only. Do not choose any weight,
// price, threshold or rule of the recogniser (or of the scoring) by these figures: tune on
// speech_bench's sets, then read these. Once a change is steered by them they no longer tell how
// the recogniser does on a voice it has never met.
// - Voices (espeak-ng variants speech_bench never uses, at speeds it never uses with them):
//   en-us+m1 at 130 words a minute, en-gb+m5 at 145, en-gb-x-rp+m6 at 160, en-029+f5 at 175,
//   en-gb-x-gbcwmd+m8 at 190 and en-us-nyc+annie at 155.
// - Texts: fourteen sentences and ten words of the sample courses (devserver/content/courses)
//   that speech_bench does not say (kSentences, kWords).
// Each text in each voice is recorded once (espeak-ng and sox, with 0.3 s of quiet on both sides)
// and heard three ways: clean, with white noise 10 dB below the speech, and with pink noise 5 dB
// below it: 24 texts x 6 voices x 3 = 432 recordings. The clean recordings are kept in a cache
// folder ($TMPDIR/speech_apart_bench_cache) between runs; the noise is added from fixed seeds.
//
// Every recording is decoded as the app decodes a finished answer
// (PocketSphinxRecognizer::recognizeSamples: the target's grammar, the whole answer in one piece),
// on up to three threads:
// - against its own text (a right answer), for word accuracy (1 - (substitutions + deletions +
//   insertions) / target words): "clean_sentences_accuracy", "noisy_sentences_accuracy",
//   "clean_words_accuracy", "noisy_words_accuracy" (goal: clean sentences above 0.9);
// - against the next three sentences of the list (a sentence) or the next two words (a word):
//   wrong answers, each scored by the app's own rule (spoken_answer::score,
//   SpeechEvaluationManager's) in sentence mode and in phrase mode. "wrong_sentences" /
//   "wrong_words" count them;
//   "<kind>_<mode>_points" how many earn any points, "<kind>_<mode>_full" how many the full points
//   (a similarity of 1). Goal: no wrong answer earns points. "disjoint_points" counts the wrong
//   answers that share no word with what was said and still earn points in sentence mode.
// Each figure has its reference beside it, from the same run: "lm_..." is the same recording
// decoded by the model's plain language model with no target at all
// (PocketSphinxRecognizer::recognizeSamplesFreely), its text scored the same way.
// The label names a wrong answer that earned points, if any.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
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

constexpr int kThreads = 3;

const std::vector<std::string> kSentences = {
    "The boy is swimming in the lake.",
    "What colour is the bus?",
    "He washes his face and brushes his teeth.",
    "Tom gets up at seven o'clock.",
    "An apple a day keeps the doctor away.",
    "Monkeys like bananas.",
    "The wind is strong.",
    "My dog can run fast.",
    "I write with a pencil.",
    "Where is the library?",
    "Birds sing to call their friends.",
    "After breakfast he walks to school.",
    "Can I help you?",
    "The sky is blue.",
};
const std::vector<std::string> kWords = {
    "banana", "notebook", "black",   "brush",    "fruit",
    "pear",   "animal",   "picture", "swimming", "raining",
};

struct Voice {
    const char* name;
    int speed;
};
constexpr Voice kVoices[] = {{"en-us+m1", 130},          {"en-gb+m5", 145},
                             {"en-gb-x-rp+m6", 160},     {"en-029+f5", 175},
                             {"en-gb-x-gbcwmd+m8", 190}, {"en-us-nyc+annie", 155}};

enum class Noise { Clean, White, Pink };
constexpr double kWhiteDb = 10, kPinkDb = 5;

struct Recording {
    std::string text;
    std::string source;
    bool sentence = true;
    Noise noise = Noise::Clean;
    std::vector<std::int16_t> samples;
};

const fs::path& cacheFolder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / "speech_apart_bench_cache";
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The clean recording of `text` in `voice`, from the cache when it was made before.
std::vector<std::int16_t> spoken(const std::string& text, const Voice& voice) {
    std::string key = std::string(voice.name) + "@" + std::to_string(voice.speed);
    for (const auto& w : words(text)) key += "_" + w;
    for (char& c : key)
        if (!std::isalnum((unsigned char)c) && c != '@' && c != '-' && c != '_') c = '-';
    const fs::path cached = cacheFolder() / (key + ".s16");
    if (std::ifstream in{cached, std::ios::binary}) {
        std::vector<std::int16_t> samples(fs::file_size(cached) / sizeof(std::int16_t));
        in.read(reinterpret_cast<char*>(samples.data()),
                std::streamsize(samples.size() * sizeof(std::int16_t)));
        if (in && !samples.empty()) return samples;
    }
    const std::string raw = (cacheFolder() / (key + ".raw.wav")).string();
    const std::string out = (cacheFolder() / (key + ".wav")).string();
    std::string said;
    for (const auto& w : words(text)) said += (said.empty() ? "" : " ") + w;
    const std::string cmd = "espeak-ng -v " + std::string(voice.name) + " -s " +
                            std::to_string(voice.speed) + " -w '" + raw + "' \"" + said +
                            "\" >/dev/null 2>&1 && sox -D '" + raw + "' -r 16000 -c 1 -b 16 '" +
                            out + "' pad 0.3 0.3 >/dev/null 2>&1";
    const bool made = std::system(cmd.c_str()) == 0;
    std::vector<std::int16_t> samples;
    if (made)
        if (auto pcm = media::decodeAudioFile(out)) samples = media::toMono(*pcm);
    fs::remove(raw);
    fs::remove(out);
    if (!samples.empty()) {
        std::ofstream keep{cached, std::ios::binary};
        keep.write(reinterpret_cast<const char*>(samples.data()),
                   std::streamsize(samples.size() * sizeof(std::int16_t)));
    }
    return samples;
}

// Noise `db` below the recording's RMS: white, or pink (Paul Kellet's filter of white noise),
// from a fixed seed.
std::vector<std::int16_t> withNoise(const std::vector<std::int16_t>& clean, Noise kind, double db) {
    std::uint32_t state = 4242;
    auto uniform = [&state] {
        state = state * 1664525u + 1013904223u;
        return (double(state) + 0.5) / 4294967296.0;
    };
    std::vector<double> noise(clean.size());
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (auto& n : noise) {
        const double white = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
        if (kind == Noise::White) {
            n = white;
            continue;
        }
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        n = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
        b6 = white * 0.115926;
    }
    auto rms = [](const auto& v) {
        double power = 0;
        for (auto s : v) power += double(s) * double(s);
        return std::sqrt(power / double(std::max<std::size_t>(v.size(), 1)));
    };
    const double scale = rms(clean) * std::pow(10.0, -db / 20) / std::max(rms(noise), 1e-9);
    std::vector<std::int16_t> noisy(clean.size());
    for (std::size_t i = 0; i < clean.size(); ++i)
        noisy[i] = std::int16_t(std::clamp(double(clean[i]) + noise[i] * scale, -32768.0, 32767.0));
    return noisy;
}

const std::vector<Recording>& recordings() {
    static const std::vector<Recording> all = [] {
        std::vector<Recording> list;
        auto add = [&list](const std::string& text, bool sentence) {
            for (const auto& voice : kVoices) {
                auto clean = spoken(text, voice);
                if (clean.empty()) continue;
                const std::string source =
                    std::string(voice.name) + "@" + std::to_string(voice.speed);
                list.push_back({text, source + "+white", sentence, Noise::White,
                                withNoise(clean, Noise::White, kWhiteDb)});
                list.push_back({text, source + "+pink", sentence, Noise::Pink,
                                withNoise(clean, Noise::Pink, kPinkDb)});
                list.push_back({text, source, sentence, Noise::Clean, std::move(clean)});
            }
        };
        for (const auto& s : kSentences) add(s, true);
        for (const auto& w : kWords) add(w, false);
        return list;
    }();
    return all;
}

// The app's scoring of a heard text against its target (its own rule, the recital mode's doubling
// left out).
struct Points {
    double similarity = 0;
    long points = 0;
};
Points appPoints(const std::string& heard, const std::string& target, bool sentenceMode) {
    const auto p = spoken_answer::score(heard, target, sentenceMode, false);
    return {p.similarity, long(p.score)};
}

// The wrong answers for a recording: the next three sentences or the next two words of its list.
std::vector<std::string> wrongTargetsFor(const Recording& r) {
    const auto& list = r.sentence ? kSentences : kWords;
    const std::size_t count = r.sentence ? 3 : 2;
    const std::size_t at = std::size_t(std::find(list.begin(), list.end(), r.text) - list.begin());
    std::vector<std::string> out;
    for (std::size_t k = 1; k <= count; ++k) out.push_back(list[(at + k) % list.size()]);
    return out;
}

bool sharesWord(const std::string& a, const std::string& b) {
    for (const auto& x : words(a))
        for (const auto& y : words(b))
            if (x == y) return true;
    return false;
}

// What one recording gave: the right answer's word errors, and per wrong answer its points.
struct Outcome {
    std::size_t errors = 0, lmErrors = 0, targetWords = 0;
    struct Wrong {
        std::string target, heard;
        Points sentence, phrase, lmSentence, lmPhrase;
        bool disjoint = false;
    };
    std::vector<Wrong> wrong;
};

Outcome decodeOne(const Recording& r) {
    Outcome o;
    const auto target = words(r.text);
    o.targetWords = target.size();
    const std::string heard =
        PocketSphinxRecognizer::recognizeSamples(r.samples, r.text).value_or("");
    const std::string freely =
        PocketSphinxRecognizer::recognizeSamplesFreely(r.samples).value_or("");
    o.errors = std::min(wordErrors(target, words(heard)), target.size());
    o.lmErrors = std::min(wordErrors(target, words(freely)), target.size());
    for (const auto& other : wrongTargetsFor(r)) {
        Outcome::Wrong w;
        w.target = other;
        w.heard = PocketSphinxRecognizer::recognizeSamples(r.samples, other).value_or("");
        w.sentence = appPoints(w.heard, other, true);
        w.phrase = appPoints(w.heard, other, false);
        w.lmSentence = appPoints(freely, other, true);
        w.lmPhrase = appPoints(freely, other, false);
        w.disjoint = !sharesWord(r.text, other);
        o.wrong.push_back(std::move(w));
    }
    return o;
}

void BM_KeptApart(benchmark::State& state) {
    if (!PocketSphinxRecognizer::modelAvailable() || recordings().empty()) {
        state.SkipWithError("the recogniser model, espeak-ng or sox is missing");
        return;
    }
    const auto& all = recordings();
    std::vector<Outcome> outcomes(all.size());
    for (auto _ : state) {
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                for (std::size_t i; (i = next++) < all.size();) outcomes[i] = decodeOne(all[i]);
            });
        for (auto& t : threads) t.join();
    }
    struct Tally {
        std::size_t errors = 0, lmErrors = 0, words = 0;
    };
    Tally accuracy[4];  // clean sentences, noisy sentences, clean words, noisy words
    struct WrongTally {
        std::size_t count = 0, points[2] = {}, full[2] = {}, lmPoints[2] = {}, lmFull[2] = {};
    };
    WrongTally wrong[2];  // sentences, words
    std::size_t disjointPoints = 0, lmDisjointPoints = 0;
    std::string example;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Recording& r = all[i];
        const Outcome& o = outcomes[i];
        auto& a = accuracy[(r.sentence ? 0 : 2) + (r.noise == Noise::Clean ? 0 : 1)];
        a.errors += o.errors;
        a.lmErrors += o.lmErrors;
        a.words += o.targetWords;
        auto& w = wrong[r.sentence ? 0 : 1];
        for (const auto& x : o.wrong) {
            ++w.count;
            const Points* mine[2] = {&x.sentence, &x.phrase};
            const Points* lm[2] = {&x.lmSentence, &x.lmPhrase};
            for (int mode = 0; mode < 2; ++mode) {
                w.points[mode] += mine[mode]->points > 0;
                w.full[mode] += mine[mode]->points > 0 && mine[mode]->similarity >= 1;
                w.lmPoints[mode] += lm[mode]->points > 0;
                w.lmFull[mode] += lm[mode]->points > 0 && lm[mode]->similarity >= 1;
            }
            if (x.disjoint) {
                disjointPoints += x.sentence.points > 0;
                lmDisjointPoints += x.lmSentence.points > 0;
            }
            if (x.sentence.points > 0 && example.empty())
                example = r.source + " said \"" + r.text + "\" for \"" + x.target + "\" -> \"" +
                          x.heard + "\"";
        }
    }
    const char* const accuracyNames[4] = {"clean_sentences", "noisy_sentences", "clean_words",
                                          "noisy_words"};
    for (int k = 0; k < 4; ++k) {
        const auto& a = accuracy[k];
        const double words = double(std::max<std::size_t>(a.words, 1));
        state.counters[std::string(accuracyNames[k]) + "_accuracy"] = 1 - double(a.errors) / words;
        state.counters["lm_" + std::string(accuracyNames[k]) + "_accuracy"] =
            1 - double(a.lmErrors) / words;
    }
    const char* const kinds[2] = {"sentences", "words"};
    const char* const modes[2] = {"sentence_mode", "phrase_mode"};
    for (int k = 0; k < 2; ++k) {
        state.counters[std::string("wrong_") + kinds[k]] = double(wrong[k].count);
        for (int mode = 0; mode < 2; ++mode) {
            const std::string name = std::string(kinds[k]) + "_" + modes[mode];
            state.counters[name + "_points"] = double(wrong[k].points[mode]);
            state.counters[name + "_full"] = double(wrong[k].full[mode]);
            state.counters["lm_" + name + "_points"] = double(wrong[k].lmPoints[mode]);
            state.counters["lm_" + name + "_full"] = double(wrong[k].lmFull[mode]);
        }
    }
    state.counters["disjoint_points"] = double(disjointPoints);
    state.counters["lm_disjoint_points"] = double(lmDisjointPoints);
    state.counters["recordings"] = double(all.size());
    state.SetLabel(example.empty() ? "no wrong answer earned points" : "e.g. " + example);
}

BENCHMARK(BM_KeptApart)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
