#include "media/PocketSphinxRecognizer.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/fe.h>
#include <sphinxbase/feat.h>
#include <sphinxbase/fsg_model.h>
#include <sphinxbase/ngram_model.h>

#include <stdio.h>

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <locale>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/OutsideWork.h"
#include "base/Settings.h"
#include "base/Value.h"

namespace media {

namespace {

constexpr char kDefaultModel[] = "/usr/share/pocketsphinx/model/en-us/en-us";
constexpr char kDefaultDictionary[] = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";
constexpr char kDefaultLanguageModel[] = "/usr/share/pocketsphinx/model/en-us/en-us.lm.bin";
constexpr char kNoModelText[] = "没有找到语音识别模型";
constexpr char kNoMicrophoneText[] = "无法打开麦克风";
constexpr char kNoSpeechText[] = "您好像没有说话";

enum SpeechEvent { kBegan = 1, kEnded = 2, kNothingHeard = 3 };

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
std::string modelPath() {
    return base::Settings::string("media.recognizerModel", kDefaultModel);
}
std::string dictionaryPath() {
    return base::Settings::string("media.recognizerDictionary", kDefaultDictionary);
}
// The general language model, for decoding with no target (benchmarks).
std::string languageModelPath() {
    return base::Settings::string("media.recognizerLanguageModel", kDefaultLanguageModel);
}

// The phones of the US-English model; each becomes one word of the garbage loop ("+" and the
// phone in lower case, a prefix no dictionary word has).
constexpr const char* kModelPhones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH",
                                        "EH", "ER", "EY", "F",  "G",  "HH", "IH", "IY", "JH", "K",
                                        "L",  "M",  "N",  "NG", "OW", "OY", "P",  "R",  "S",  "SH",
                                        "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH"};
constexpr char kGarbagePrefix = '+';
// The dictionary words added for a target word's British pronunciation are named after it with
// this mark and a number ("horse~1"); no dictionary word has it.
constexpr char kAlternativeMark = '~';
// The search of the phone loop alone (SphinxDecoder::fits).
constexpr char kLoopSearch[] = "phones";

// Grammar weights (before the decoder's language weight). A target word is far likelier than a
// phone of the garbage loop or another word, so a garbled but right word stays on the target; a
// wrong answer still costs less in the loop, or as the words it is, than forced onto target words
// it does not fit.
constexpr double kTarget = 0.9, kSkip = 0.05, kGarbage = 3e-5, kOtherWord = 1e-7;
// A single-word target is decoded once, with no other words (below), so its phone loop is the
// only way out and costs less.
constexpr double kGarbageSingleWord = 3e-3;
// Other words: the language model's most frequent words. A sentence of two to
// kMostWordsWithOthers words is decoded twice (SphinxDecoder::decodeWhole): once against its
// grammar as it is, and once more with these words offered in each slot. In the second pass a
// wrong sentence is heard as the words it is rather than as the target words that fit parts of it
// best ("thank you very" in "the cat is sleeping under the red table", "let us go to the" in "my
// mother is a doctor"): the phone loop alone fits speech worse than real words do. But the other
// words also take some words of a right answer, mostly short ones; so the second pass only
// confirms: if it still hears at least kConfirmedShare of the target's letters, the answer is
// what the first pass heard, and otherwise what the second heard.
// Longer targets leave little room for wrong answers (a wrong sentence misses most of their words)
// and would make a grammar too large to search quickly; a single word would too often lose a right
// but unclear answer to a frequent word ("apple" heard as "looked"). More other words took more
// words of right answers, and fewer let wrong answers through; a higher or a lower price for them
// did no better.
constexpr std::size_t kOtherWords = 400, kMostWordsWithOthers = 6;
constexpr double kConfirmedShare = 0.65;
// Silence or background noise, before and after the answer only (the grammar's own words; the
// decoder adds none of its own). One such word lasts as long as it likes at no further cost, so
// a cheap one would swallow whole words: a right "elephant" heard as silence alone, "where is
// your" of a wrong answer taken as the silence before a spotted "apple". At these prices the
// speech goes through the target words, the other words or the phone loop, while the quiet before
// and after it stays silence (dearer, the phone loop of a single word took that quiet and the
// word with it). Speech taken as silence or noise all the same is checked after decoding
// (SphinxDecoder::targetWordsHeard).
struct EdgeWord {
    const char* word;
    double price;
};
constexpr EdgeWord kEdgeWords[] = {{"<sil>", 1e-5}, {"[NOISE]", 1e-8}};
// Every answer is decoded with a faint noise floor added, this far below its own level: a
// synthetic or digitally silent recording has none, and against the model (trained on real
// recordings, which always have one) its quiet parts were heard as silence and its words missed.
constexpr double kNoiseFloorDb = 50;
// The check for speech that the target words do not explain (targetWordsHeard): frames louder
// than the answer's quiet level by kVoicedDb count as speech.
constexpr double kVoicedDb = 12;
// An answer whose speech went more to the edges' silence and noise than kEdgeShare of what went
// to target words, or more to anything but target words than kOtherShare of it (at least
// kLeastUnexplained frames in either case), had its target words spotted inside something else:
// it counts as nothing heard.
constexpr int kLeastUnexplained = 25;
constexpr double kEdgeShare = 0.6, kOtherShare = 1.5;
// The fit check (SphinxDecoder::fits): each target word heard is held against the best the
// model's phones alone can do on the same frames, a loop of phones at kLoopPhone each. A word
// said is explained by its own phones almost as well as by the free loop; a word forced onto other
// speech is not. A word whose acoustic score trails the loop's by more than kWordFit a frame (in
// the decoder's log units) counts as not heard: its frames go to the unexplained speech.
constexpr double kLoopPhone = 0.01;
// On speech_bench's seen and held-out voices a limit of 35 set aside about one in sixty target
// words of right answers (most of them said unclearly) and one in six target words spotted in
// wrong answers; a lower one took too many words of right answers.
constexpr double kWordFit = 35;
// The whole-answer check (SphinxDecoder::saidAsAWhole): the answer is also decoded as the
// target's words alone, all of them in order with the edges' silence and noise around them (a
// forced alignment), and held against the phone loop on the same frames. The loop pays for each
// phone it starts (kLoopPhone), so an answer that says the target fits its words better than the
// loop does, with every word in its place; another sentence or word forced onto them falls
// behind, or cannot be fitted at all. An answer is heard as nothing unless the forced path leads
// the loop by kAnswerFit a frame of speech (the whole path, negative: a lead) and trails it by no
// more than kAnswerWordsFit a frame on the target words' own frames.
// Chosen on speech_bench's recordings only (its seen and held-out voices, each decoded against
// its own text, the two texts after it in its list and texts sharing no word with it): with the
// answers whose target words cannot be fitted at all already heard as nothing, 40 of 2,215 wrong
// answers still earned points; these limits left 2, and lost 6 more of 2,152 target words of
// right answers. A limit of -8 lost 16 words to stop one more.
constexpr double kAnswerFit = -3, kAnswerWordsFit = 2;
constexpr int kFrameSamples = 160;  // the decoder's frame step at 16 kHz (100 frames a second)
constexpr int kQuietMargin = 30;    // frames of quiet kept around the speech (trimQuiet)

std::string garbageWordFor(const char* phone) {
    std::string word(1, kGarbagePrefix);
    for (const char* c = phone; *c; ++c) word.push_back(char(std::tolower((unsigned char)*c)));
    return word;
}

bool isEdgeWord(const std::string& word) {
    return std::find_if(std::begin(kEdgeWords), std::end(kEdgeWords), [&](const EdgeWord& edge) {
               return word == edge.word;
           }) != std::end(kEdgeWords);
}

// Lower-case words of letters and apostrophes, in order.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string current;
    for (unsigned char c : text) {
        if (std::isalpha(c) || c == '\'') {
            current.push_back(char(std::tolower(c)));
        } else if (!current.empty()) {
            words.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) words.push_back(current);
    return words;
}

// The target's words alone, all of them in order, with the edges' silence and noise before and
// after (kEdgeWords): the grammar of the whole-answer check (SphinxDecoder::saidAsAWhole).
// `alternatives[i]` are target word i said another way, as in grammarFor.
std::string forcedGrammarFor(const std::vector<std::string>& known,
                             const std::vector<std::vector<std::string>>& alternatives) {
    const std::size_t n = known.size();
    std::ostringstream g;
    g.imbue(std::locale::classic());
    g << "FSG_BEGIN forced\nN " << n + 1 << "\nS 0\nF " << n << "\n";
    for (std::size_t i = 0; i < n; ++i) {
        g << "T " << i << " " << i + 1 << " " << kTarget << " " << known[i] << "\n";
        if (i < alternatives.size())
            for (const auto& word : alternatives[i])
                g << "T " << i << " " << i + 1 << " " << kTarget << " " << word << "\n";
    }
    for (std::size_t state : {std::size_t(0), n})
        for (const auto& edge : kEdgeWords)
            g << "T " << state << " " << state << " " << edge.price << " " << edge.word << "\n";
    g << "FSG_END\n";
    return g.str();
}

// One PocketSphinx decoder. Not thread-safe: one thread uses it at a time.
class SphinxDecoder {
  public:
    // Without a language model the decoder searches a target's grammar; with one (a path), it
    // searches that model freely.
    static std::unique_ptr<SphinxDecoder> create(const std::string& languageModel = {}) {
        static std::once_flag quiet;
        std::call_once(quiet, [] { err_set_logfp(nullptr); });
        std::string hmm = modelPath(), dict = dictionaryPath();
        if (!exists(hmm) || !exists(dict)) return nullptr;
        if (!languageModel.empty() && !exists(languageModel)) return nullptr;
        // Beams wider than the defaults (1e-48): the grammar (grammarFor) keeps the search to the
        // target's next words and the phone loop, so a wide beam costs little, and a narrower one
        // loses the target's path wherever a synthetic or unclear voice strays from the model for
        // a word or two.
        // The decoder puts no fillers or silences of its own into the grammar ("-fsgusefiller"):
        // they could go anywhere, and one filler or silence word costs less than the few phones
        // of the garbage loop, so they would swallow the speech of a wrong answer and leave the
        // search free to spot a target word in what is left ("pencil" heard as "apple"). The
        // grammar has its own, dear silence and noise at either end (kEdgeWords).
        // Every frame is decoded ("-remove_silence no"): the check for unexplained speech counts
        // frames of the audio. The live pass has a front end of its own, with silence removal
        // on: its speech detector only works so.
        // With a language model the decoder keeps its own defaults throughout: it is the plain
        // reference.
        // No log file is named ("-logfn"): the library keeps one for the whole process, and a
        // decoder made on one thread would close it under another (err_set_logfp above keeps
        // the library quiet already).
        cmd_ln_t* config =
            languageModel.empty()
                ? cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(),
                              "-samprate", "16000", "-beam", "1e-60", "-pbeam", "1e-60", "-wbeam",
                              "1e-40", "-fsgusefiller", "no", "-remove_silence", "no", nullptr)
                : cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(),
                              "-samprate", "16000", nullptr);
        if (!config) return nullptr;
        ps_decoder_t* ps = ps_init(config);
        cmd_ln_free_r(config);
        if (!ps) return nullptr;
        auto decoder = std::unique_ptr<SphinxDecoder>(new SphinxDecoder(ps));
        if (!languageModel.empty()) {
            if (ps_set_lm_file(ps, "free", languageModel.c_str()) != 0 ||
                ps_set_search(ps, "free") != 0)
                return nullptr;
            decoder->free_ = true;
            return decoder;
        }
        for (const char* phone : kModelPhones) {
            const std::string word = garbageWordFor(phone);
            if (ps_add_word(ps, word.c_str(), phone, FALSE) >= 0) decoder->garbage_.push_back(word);
        }
        decoder->others_ = decoder->frequentWords();
        if (!decoder->addSearch(kLoopSearch, PocketSphinxRecognizer::grammarFor(
                                                 {}, decoder->garbage_, {}, {}, kLoopPhone)))
            return nullptr;
        cmd_ln_t* own = ps_get_config(ps);
        cmd_ln_set_boolean_r(own, "-remove_silence", TRUE);
        decoder->live_ = fe_init_auto_r(own);  // reads its settings now
        cmd_ln_set_boolean_r(own, "-remove_silence", FALSE);
        if (!decoder->live_) return nullptr;
        const auto width = std::size_t(fe_get_output_size(decoder->live_));
        decoder->liveFrames_.assign(std::size_t(kLiveFrames) * width, 0);
        for (std::size_t f = 0; f < std::size_t(kLiveFrames); ++f)
            decoder->liveRows_.push_back(decoder->liveFrames_.data() + f * width);
        return decoder;
    }
    ~SphinxDecoder() {
        if (live_) fe_free(live_);
        ps_free(ps_);
    }

    bool knows(const std::string& word) {
        char* pron = ps_lookup_word(ps_, word.c_str());
        bool known = pron != nullptr;
        ckd_free(pron);
        return known;
    }

    // Sets up the search for `target` and starts listening live (for the speech events).
    bool begin(const std::string& target) { return prepare(target) && startLive(); }
    // Sets up the search for `target` only; decodeWhole then decodes an answer in one piece.
    bool prepare(const std::string& target) {
        kept_.clear();
        if (free_) return true;
        std::vector<std::string> known;
        for (auto& w : wordsOf(target))
            if (knows(w)) known.push_back(w);
        target_.assign(known.begin(), known.end());
        std::vector<std::vector<std::string>> alternatives;
        for (const auto& w : known) alternatives.push_back(britishWordsFor(w));
        const std::string name = "answer" + std::to_string(++searches_);
        std::string confirming;
        if (!addSearch(name, PocketSphinxRecognizer::grammarFor(known, garbage_, {}, alternatives)))
            return false;
        const std::string forced = name + "=";  // the whole-answer check's (saidAsAWhole)
        if (!addSearch(forced, forcedGrammarFor(known, alternatives))) {
            ps_unset_search(ps_, name.c_str());
            return false;
        }
        if (known.size() >= 2 && known.size() <= kMostWordsWithOthers && !others_.empty()) {
            std::vector<std::string> others;
            for (const auto& w : others_)
                if (std::find(known.begin(), known.end(), w) == known.end()) others.push_back(w);
            confirming = name + "+";
            if (!addSearch(confirming, PocketSphinxRecognizer::grammarFor(known, garbage_, others)))
                confirming.clear();
        }
        if (ps_set_search(ps_, name.c_str()) != 0) {
            for (const auto& added : {name, forced, confirming})
                if (!added.empty()) ps_unset_search(ps_, added.c_str());
            return false;
        }
        // The searches of the target before, once the new one is in use.
        for (const auto& old : {search_, forced_, confirming_})
            if (!old.empty()) ps_unset_search(ps_, old.c_str());
        search_ = name;
        forced_ = forced;
        confirming_ = confirming;
        return true;
    }
    // The live pass: the audio as it comes, through the speech detector only, to tell when
    // speech begins and ends. The samples are kept for the decoding (end).
    bool process(const std::int16_t* samples, std::size_t count) {
        kept_.insert(kept_.end(), samples, samples + count);
        const std::int16_t* next = samples;
        std::size_t left = count;
        while (left > 0) {
            std::int32_t frames = kLiveFrames;
            const std::size_t before = left;
            if (fe_process_frames(live_, &next, &left, liveRows_.data(), &frames, nullptr) < 0)
                return false;
            if (left == before && frames == 0) break;
        }
        return fe_get_vad_state(live_) != 0;
    }
    // Ends the live pass and decodes the whole answer in one piece: its cepstral mean is then the
    // answer's own, so every answer is heard the same whatever came before it.
    std::string end() {
        std::vector<std::int16_t> answer = std::move(kept_);
        abandon();
        return decodeWhole(answer);
    }
    // Ends the live pass without decoding (a cancelled session).
    void abandon() {
        std::int32_t frames = 0;
        fe_end_utt(live_, liveRows_.front(), &frames);
        kept_.clear();
    }
    // Decodes a whole answer against the target's grammar, and a short sentence once more with
    // other words to confirm what was heard (kConfirmedShare).
    std::string decodeWhole(std::vector<std::int16_t> samples) {
        if (samples.empty()) return {};
        addNoiseFloor(samples);
        dither(samples);
        trimQuiet(samples);
        if (!decode(samples)) return {};
        if (free_) return freeText();
        const std::vector<bool> speech = speechFrames(samples);
        const std::vector<Segment> first = segments();
        if (!anyTarget(first)) return {};
        // The phone loop's scores, to hold the target words heard against (kWordFit).
        std::vector<double> loop;
        if (ps_set_search(ps_, kLoopSearch) == 0) {
            if (decode(samples)) loop = loopFrameScores();
            ps_set_search(ps_, search_.c_str());
        }
        if (!saidAsAWhole(samples, speech, loop)) return {};
        std::string heard = targetWordsHeard(first, speech, loop);
        if (heard.empty() || confirming_.empty()) return heard;
        // The second pass, with the other words (kConfirmedShare).
        if (ps_set_search(ps_, confirming_.c_str()) != 0) return heard;
        const bool decoded = decode(samples);
        const std::string confirmed =
            decoded ? targetWordsHeard(segments(), speech, loop) : std::string();
        ps_set_search(ps_, search_.c_str());
        if (!decoded) return heard;
        return letters(confirmed) >= kConfirmedShare * double(letters(target_)) ? heard : confirmed;
    }

  private:
    // The dictionary words for `word` said the British way, added the first time it is asked
    // for: one for each of its pronunciations that sounds different so (britishPronunciation).
    // The dictionary and the model are US English, but a student (and the app's own voices) may
    // say a word the British way: "horse" without its R, "basket" with the long "a". Such a word
    // was heard as the phone loop, and a single word then as nothing at all; the first pass
    // (prepare) now offers it both ways. The confirming pass keeps to the dictionary's own
    // pronunciations: with the shorter ones in it as well, a wrong "we are going to the zoo" was
    // confirmed as "where you live" for "where do you live".
    const std::vector<std::string>& britishWordsFor(const std::string& word) {
        auto found = british_.find(word);
        if (found != british_.end()) return found->second;
        std::vector<std::string> prons;  // the dictionary's, then the ones added
        for (int k = 1;; ++k) {
            const std::string entry = k == 1 ? word : word + "(" + std::to_string(k) + ")";
            char* pron = ps_lookup_word(ps_, entry.c_str());
            if (!pron) break;
            prons.emplace_back(pron);
            ckd_free(pron);
        }
        std::vector<std::string> added;
        for (std::size_t i = 0, dictionary = prons.size(); i < dictionary; ++i) {
            const std::string british = PocketSphinxRecognizer::britishPronunciation(prons[i]);
            if (british.empty() || std::find(prons.begin(), prons.end(), british) != prons.end())
                continue;
            const std::string entry = word + kAlternativeMark + std::to_string(added.size() + 1);
            if (ps_add_word(ps_, entry.c_str(), british.c_str(), FALSE) < 0) continue;
            prons.push_back(british);
            added.push_back(entry);
        }
        return british_.emplace(word, std::move(added)).first->second;
    }
    // Adds the grammar `text` as the search `name`.
    bool addSearch(const std::string& name, std::string text) {
        FILE* in = fmemopen(text.data(), text.size(), "r");
        if (!in) return false;
        fsg_model_t* fsg = fsg_model_read(in, ps_get_logmath(ps_),
                                          float(cmd_ln_float32_r(ps_get_config(ps_), "-lw")));
        fclose(in);
        if (!fsg) return false;
        const int set = ps_set_fsg(ps_, name.c_str(), fsg);
        fsg_model_free(fsg);
        return set == 0;
    }
    // Decodes a whole answer with the search set now. A new stream for each decoding: the front
    // end's noise estimate (and its frame count) would otherwise carry over from the answers
    // decoded before, so the same recording could be heard differently the second time. The
    // cepstral mean is set back to the model's too, so that no earlier decoding's mean (once the
    // live pass's, dragged far off by a stretch of digital silence) carries over.
    bool decode(const std::vector<std::int16_t>& samples) {
        restoreMean();
        if (ps_start_stream(ps_) != 0 || ps_start_utt(ps_) != 0) return false;
        ps_process_raw(ps_, samples.data(), samples.size(), FALSE, TRUE);
        ps_end_utt(ps_);
        return true;
    }
    static std::size_t letters(const std::vector<std::string>& words) {
        std::size_t count = 0;
        for (const auto& w : words) count += w.size();
        return count;
    }
    static std::size_t letters(const std::string& text) { return letters(wordsOf(text)); }

    // The language model's kOtherWords most frequent words that the dictionary knows (none
    // without the language model).
    std::vector<std::string> frequentWords() {
        const std::string path = languageModelPath();
        if (!exists(path)) return {};
        ngram_model_t* model =
            ngram_model_read(nullptr, path.c_str(), NGRAM_AUTO, ps_get_logmath(ps_));
        if (!model) return {};
        std::vector<std::pair<std::int32_t, std::int32_t>> byScore;  // unigram score, word id
        const std::uint32_t count = ngram_model_get_counts(model)[0];
        for (std::uint32_t id = 0; id < count; ++id) {
            std::int32_t used = 0;
            byScore.emplace_back(ngram_ng_score(model, std::int32_t(id), nullptr, 0, &used),
                                 std::int32_t(id));
        }
        std::sort(byScore.begin(), byScore.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::string> words;
        std::size_t taken = 0;
        for (const auto& entry : byScore) {
            if (taken == kOtherWords) break;
            const char* word = ngram_word(model, entry.second);
            if (!word || !*word || word[0] == '<') continue;  // sentence marks, unknown word
            ++taken;
            if (knows(word)) words.push_back(word);
        }
        ngram_model_free(model);
        return words;
    }

    // The language model's hypothesis without fillers and silences.
    std::string freeText() {
        std::int32_t score = 0;
        const char* hyp = ps_get_hyp(ps_, &score);
        std::istringstream in(hyp ? hyp : "");
        std::string word, out;
        while (in >> word) {
            if (word.front() == '<' || word.front() == '[') continue;
            if (!out.empty()) out += ' ';
            out += word;
        }
        return out;
    }

    // One word of the best path: its name (without a pronunciation's number or mark), its frames
    // and its acoustic score.
    struct Segment {
        std::string word;
        int first = 0, last = -1;
        std::int32_t acoustic = 0;
    };
    std::vector<Segment> segments() {
        std::vector<Segment> out;
        for (ps_seg_t* seg = ps_seg_iter(ps_); seg; seg = ps_seg_next(seg)) {
            Segment s;
            s.word = ps_seg_word(seg);
            s.word.erase(std::min(s.word.find('('), s.word.size()));  // "and(2)"
            s.word.erase(std::min(s.word.find(kAlternativeMark), s.word.size()));
            ps_seg_frames(seg, &s.first, &s.last);
            std::int32_t language = 0, back = 0;
            ps_seg_prob(seg, &s.acoustic, &language, &back);
            if (!s.word.empty()) out.push_back(std::move(s));  // "(NULL)": a step of the grammar
        }
        return out;
    }
    bool isTarget(const std::string& word) const {
        return std::find(target_.begin(), target_.end(), word) != target_.end();
    }
    bool anyTarget(const std::vector<Segment>& path) const {
        return std::any_of(path.begin(), path.end(),
                           [this](const Segment& s) { return isTarget(s.word); });
    }
    // The phone loop's best path as an acoustic score per frame (each phone's spread evenly over
    // its frames).
    std::vector<double> loopFrameScores() {
        std::vector<double> frames;
        for (const auto& s : segments()) {
            if (s.last < s.first || s.first < 0) continue;
            if (frames.size() < std::size_t(s.last) + 1) frames.resize(std::size_t(s.last) + 1, 0);
            const double each = double(s.acoustic) / double(s.last - s.first + 1);
            for (int f = s.first; f <= s.last; ++f) frames[std::size_t(f)] = each;
        }
        return frames;
    }

    // The target words on the grammar's best path `path`, in order; the phone loop's words, other
    // words and the edges' silence and noise are not reported, nor a target word the phone loop
    // (`loop`, loopFrameScores) explains much better (kWordFit). Nothing at all when the answer's
    // speech went mostly elsewhere (the constants at kLeastUnexplained); `speech` holds the
    // answer's speech frames (speechFrames).
    std::string targetWordsHeard(const std::vector<Segment>& path, const std::vector<bool>& speech,
                                 const std::vector<double>& loop) {
        int toTarget = 0, toEdges = 0, toOthers = 0;
        std::string out;
        for (const auto& seg : path) {
            int frames = 0;
            for (int f = std::max(seg.first, 0); f <= seg.last && f < int(speech.size()); ++f)
                frames += speech[std::size_t(f)];
            if (isEdgeWord(seg.word)) {
                toEdges += frames;
            } else if (isTarget(seg.word) && fits(seg, loop)) {
                toTarget += frames;
                if (!out.empty()) out += ' ';
                out += seg.word;
            } else {
                toOthers += frames;
            }
        }
        const int unexplained = toEdges + toOthers;
        if ((toEdges >= kLeastUnexplained && toEdges >= kEdgeShare * toTarget) ||
            (unexplained >= kLeastUnexplained && unexplained >= kOtherShare * toTarget))
            return {};
        return out;
    }
    // The whole-answer check (kAnswerFit, kAnswerWordsFit): the answer decoded as the target's
    // words alone, in order (the forced search), held against the phone loop's scores (`loop`) on
    // the same frames. True when there is no loop to hold it against.
    bool saidAsAWhole(const std::vector<std::int16_t>& samples, const std::vector<bool>& speech,
                      const std::vector<double>& loop) {
        if (loop.empty() || forced_.empty() || ps_set_search(ps_, forced_.c_str()) != 0)
            return true;
        const bool decoded = decode(samples);
        const std::vector<Segment> path = decoded ? segments() : std::vector<Segment>{};
        ps_set_search(ps_, search_.c_str());
        if (!decoded) return true;
        auto loopOn = [&loop](const Segment& seg) {
            double sum = 0;
            for (int f = std::max(seg.first, 0); f <= seg.last && std::size_t(f) < loop.size(); ++f)
                sum += loop[std::size_t(f)];
            return sum;
        };
        std::size_t said = 0;
        double behind = 0, wordsBehind = 0;
        int wordFrames = 0;
        for (const auto& seg : path) {
            if (seg.last < seg.first) continue;
            const double trails = loopOn(seg) - double(seg.acoustic);
            behind += trails;
            if (isEdgeWord(seg.word)) continue;
            said += isTarget(seg.word);
            wordsBehind += trails;
            wordFrames += seg.last - seg.first + 1;
        }
        // The search could not fit every target word in: the answer is something else.
        if (said < target_.size() || wordFrames == 0) return false;
        const auto speechFrames =
            std::max<std::ptrdiff_t>(1, std::count(speech.begin(), speech.end(), true));
        return behind / double(speechFrames) <= kAnswerFit &&
               wordsBehind / double(wordFrames) <= kAnswerWordsFit;
    }
    // Whether a target word's acoustic score comes within kWordFit a frame of the phone loop's
    // on the same frames (true when there is no loop to hold it against).
    static bool fits(const Segment& seg, const std::vector<double>& loop) {
        if (loop.empty() || seg.last < seg.first || seg.first < 0) return true;
        double best = 0;
        for (int f = seg.first; f <= seg.last; ++f)
            best += std::size_t(f) < loop.size() ? loop[std::size_t(f)] : 0;
        const double frames = double(seg.last - seg.first + 1);
        const double behind = (best - double(seg.acoustic)) / frames;
        return behind <= kWordFit;
    }

    // Leaves at most kQuietMargin frames of quiet before the first frame of speech and after the
    // last: every frame is decoded, and a long quiet stretch (a session's last second and a half
    // after the answer) pulled the whole answer's cepstral mean towards it.
    static void trimQuiet(std::vector<std::int16_t>& samples) {
        const std::vector<bool> speech = speechFrames(samples);
        const auto first = std::find(speech.begin(), speech.end(), true);
        if (first == speech.end()) return;
        const auto last = std::find(speech.rbegin(), speech.rend(), true);
        const std::size_t from = std::size_t(
            std::max<std::ptrdiff_t>(0, std::ptrdiff_t(first - speech.begin()) - kQuietMargin));
        const std::size_t to = std::size_t(speech.rend() - last) + std::size_t(kQuietMargin);
        const std::size_t end = std::min(samples.size(), (to + 1) * kFrameSamples);
        samples = std::vector<std::int16_t>(samples.begin() + std::ptrdiff_t(from * kFrameSamples),
                                            samples.begin() + std::ptrdiff_t(end));
    }

    // Which decoder frames hold speech: those kVoicedDb louder than the answer's quiet level (the
    // level a tenth of its frames stay under).
    static std::vector<bool> speechFrames(const std::vector<std::int16_t>& samples) {
        std::vector<double> level;
        for (std::size_t i = 0; i + kFrameSamples <= samples.size(); i += kFrameSamples) {
            double power = 0;
            for (std::size_t k = i; k < i + kFrameSamples; ++k)
                power += double(samples[k]) * double(samples[k]);
            level.push_back(10 * std::log10(power / kFrameSamples + 1));
        }
        std::vector<bool> speech(level.size(), false);
        if (level.empty()) return speech;
        std::vector<double> sorted = level;
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 10),
                         sorted.end());
        const double quiet = sorted[sorted.size() / 10];
        for (std::size_t f = 0; f < level.size(); ++f) speech[f] = level[f] > quiet + kVoicedDb;
        return speech;
    }

    explicit SphinxDecoder(ps_decoder_t* ps) : ps_(ps) {
        const feat_t* feat = ps_get_feat(ps);
        if (!feat || !feat->cmn_struct) return;
        const cmn_t* cmn = feat->cmn_struct;
        mean_.assign(cmn->cmn_mean, cmn->cmn_mean + cmn->veclen);
        sum_.assign(cmn->sum, cmn->sum + cmn->veclen);
        frames_ = cmn->nframe;
    }
    // Puts back the cepstral mean the decoder started with.
    void restoreMean() {
        feat_t* feat = ps_get_feat(ps_);
        if (!feat || !feat->cmn_struct || mean_.empty()) return;
        cmn_t* cmn = feat->cmn_struct;
        std::copy(mean_.begin(), mean_.end(), cmn->cmn_mean);
        std::copy(sum_.begin(), sum_.end(), cmn->sum);
        cmn->nframe = frames_;
    }
    bool startLive() { return fe_start_utt(live_) == 0; }
    // Adds white noise kNoiseFloorDb below the answer's own level, from a fixed seed so that an
    // answer is always heard the same.
    static void addNoiseFloor(std::vector<std::int16_t>& samples) {
        double power = 0;
        for (auto s : samples) power += double(s) * double(s);
        const double level =
            std::sqrt(power / double(samples.size())) * std::pow(10.0, -kNoiseFloorDb / 20);
        std::uint32_t state = 7;
        auto uniform = [&state] {
            state = state * 1664525u + 1013904223u;
            return (double(state) + 0.5) / 4294967296.0;
        };
        for (auto& s : samples) {
            const double noise =
                std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform()) * level;
            s = std::int16_t(std::clamp(double(s) + noise, -32768.0, 32767.0));
        }
    }
    // Stretches of exact digital silence (a sound file as the microphone, a muted input) have
    // no energy at all, and one such stretch skews the cepstral mean of the whole answer so far
    // that the right words are lost: a quarter of the samples go up by one, as the decoder's own
    // dither does, but from a fixed seed so that an answer is always heard the same. (The live
    // pass is left as it is: its speech detector would take the dither for a voice.)
    static void dither(std::vector<std::int16_t>& samples) {
        std::uint32_t state = 1;
        for (auto& s : samples) {
            state = state * 1664525u + 1013904223u;
            if ((state >> 30) == 0 && s < INT16_MAX) ++s;
        }
    }

    ps_decoder_t* ps_;
    fe_t* live_ = nullptr;  // the live pass's front end (grammar decoders only)
    static constexpr int kLiveFrames = 64;
    std::vector<mfcc_t> liveFrames_;  // kLiveFrames frames of the live pass's output, unused
    std::vector<mfcc_t*> liveRows_;
    bool free_ = false;
    std::vector<std::int16_t> kept_;  // the live pass's audio
    std::vector<std::string> garbage_;
    std::vector<std::string> others_;  // frequentWords
    std::vector<std::string> target_;  // the target words of the search set up last
    std::map<std::string, std::vector<std::string>> british_;  // britishWordsFor
    std::vector<mfcc_t> mean_, sum_;  // the cepstral mean as the model set it (restoreMean)
    std::int32_t frames_ = 0;
    int searches_ = 0;
    std::string search_, forced_, confirming_;  // the target's searches (prepare); none: ""
};

}  // namespace

// The decoding thread. Tasks run in order; the decoder is made there on first use and kept.
// Each task counts as outside work (base::OutsideWork) from the moment it is handed over until
// it has run, and with it whatever it posted back to the main loop (a speech event, a take's
// final result): a test driver that waits for the app to answer waits for the decoding of the
// audio handed over so far, so recognition keeps pace with a manual clock however busy the
// machine is.
struct PocketSphinxRecognizer::Worker {
    Worker() : thread([this] { loop(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        cv.notify_one();
        thread.join();
    }
    void post(std::function<void(Worker&)> task) {
        {
            std::lock_guard lock(mutex);
            tasks.push_back({std::move(task), base::OutsideWork::begin()});
        }
        cv.notify_one();
    }
    void loop() {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex);
                cv.wait(lock, [this] { return quit || !tasks.empty(); });
                if (quit) return;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task.run(*this);
            // The task's outside work ends here, after what it posted to the main loop.
        }
    }
    SphinxDecoder* decoder() {
        if (!triedDecoder) {
            triedDecoder = true;
            decoderPtr = SphinxDecoder::create();
        }
        return decoderPtr.get();
    }

    struct Task {
        std::function<void(Worker&)> run;
        std::shared_ptr<void> outsideWork;
    };
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Task> tasks;
    bool quit = false;
    // Worker-thread state of the session being decoded.
    bool triedDecoder = false;
    std::unique_ptr<SphinxDecoder> decoderPtr;
    bool active = false;
    bool spoke = false;
    bool reported = false;
    std::uint64_t heard = 0;         // samples processed this session
    std::uint64_t silenceSince = 0;  // sample index where the current silence began
    std::uint64_t bosSamples = 0, eosSamples = 0;
    std::thread thread;  // last: starts after the members above exist
};

const std::vector<std::string>& PocketSphinxRecognizer::garbageWords() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> list;
        for (const char* phone : kModelPhones) list.push_back(garbageWordFor(phone));
        return list;
    }();
    return words;
}

std::string PocketSphinxRecognizer::grammarFor(
    const std::vector<std::string>& known, const std::vector<std::string>& garbage,
    const std::vector<std::string>& others,
    const std::vector<std::vector<std::string>>& alternatives, double loopPrice) {
    // State i (0 to n) is "before target word i", n the end. In slot i the learner says the
    // word (kTarget), nothing (kSkip), or something else: one or more phones (kGarbage each) or
    // other words (kOtherWord each) through the slot's own loop state n + 1 + i, which then leads
    // on to state i + 1. A loop shared by all slots could not lead back to the right place in the
    // target. Before and after the answer only silence or noise is heard (kEdgeWords, loops on
    // the first and the last state): garbage there would let a single target word be spotted
    // inside a different, longer answer.
    const std::size_t n = known.size();
    const double garbagePrice = n == 1 ? kGarbageSingleWord : kGarbage;
    std::ostringstream g;
    g.imbue(std::locale::classic());  // the reader takes "0.9" whatever the process's locale
    auto edges = [&g](std::size_t state) {
        for (const auto& edge : kEdgeWords)
            g << "T " << state << " " << state << " " << edge.price << " " << edge.word << "\n";
    };
    if (n == 0) {
        // Without a target anything said is garbage.
        g << "FSG_BEGIN answer\nN 1\nS 0\nF 0\n";
        edges(0);
        for (const auto& phone : garbage) g << "T 0 0 " << loopPrice << " " << phone << "\n";
        g << "FSG_END\n";
        return g.str();
    }
    g << "FSG_BEGIN answer\nN " << (garbage.empty() ? n + 1 : 2 * n + 1) << "\nS 0\nF " << n
      << "\n";
    for (std::size_t i = 0; i < n; ++i) {
        g << "T " << i << " " << i + 1 << " " << kTarget << " " << known[i] << "\n";
        if (i < alternatives.size())
            for (const auto& word : alternatives[i])
                g << "T " << i << " " << i + 1 << " " << kTarget << " " << word << "\n";
        g << "T " << i << " " << i + 1 << " " << kSkip << "\n";
        if (garbage.empty()) continue;
        const std::size_t loop = n + 1 + i;
        for (const auto& phone : garbage) {
            g << "T " << i << " " << loop << " " << garbagePrice << " " << phone << "\n";
            g << "T " << loop << " " << loop << " " << garbagePrice << " " << phone << "\n";
        }
        for (const auto& word : others) {
            g << "T " << i << " " << loop << " " << kOtherWord << " " << word << "\n";
            g << "T " << loop << " " << loop << " " << kOtherWord << " " << word << "\n";
        }
        g << "T " << loop << " " << i + 1 << " 1\n";
    }
    edges(0);
    edges(n);
    g << "FSG_END\n";
    return g.str();
}

std::string PocketSphinxRecognizer::britishPronunciation(const std::string& phones) {
    static const char* const kVowels[] = {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER",
                                          "EY", "IH", "IY", "OW", "OY", "UH", "UW"};
    auto isVowel = [](const std::string& phone) {
        return std::find(std::begin(kVowels), std::end(kVowels), phone) != std::end(kVowels);
    };
    std::vector<std::string> us;
    std::istringstream in(phones);
    for (std::string phone; in >> phone;) us.push_back(phone);
    auto at = [&us](std::size_t i) { return i < us.size() ? us[i] : std::string(); };
    std::vector<std::string> british;
    for (std::size_t i = 0; i < us.size(); ++i) {
        const std::string& phone = us[i];
        const std::string next = at(i + 1), after = at(i + 2);
        if (phone == "R" && i > 0 && isVowel(us[i - 1]) && !isVowel(next))
            continue;  // "horse", "car": no R
        if (phone == "AE" && (next == "F" || next == "S" || next == "TH" ||
                              (next == "N" && (after == "T" || after == "S" || after == "CH"))))
            british.push_back("AA");  // "after", "basket", "bath", "dance"
        else if (phone == "AA" && next != "R")
            british.push_back("AO");  // "hot", "bottle"
        else
            british.push_back(phone);
    }
    if (british == us) return {};
    std::string text;
    for (const auto& phone : british) text += (text.empty() ? "" : " ") + phone;
    return text;
}

bool PocketSphinxRecognizer::modelAvailable() {
    return exists(modelPath()) && exists(dictionaryPath());
}

std::optional<std::string> PocketSphinxRecognizer::recognizeSamples(
    const std::vector<std::int16_t>& samples, const std::string& target) {
    // One decoder per thread: loading the model is the slow part. The answer is decoded as a
    // session's final decoding does it, in one piece.
    thread_local std::unique_ptr<SphinxDecoder> decoder = SphinxDecoder::create();
    if (!decoder || !decoder->prepare(target)) return std::nullopt;
    return decoder->decodeWhole(samples);
}

std::optional<std::string> PocketSphinxRecognizer::recognizeSamplesFreely(
    const std::vector<std::int16_t>& samples) {
    thread_local std::unique_ptr<SphinxDecoder> decoder =
        SphinxDecoder::create(languageModelPath());
    if (!decoder || !decoder->prepare({})) return std::nullopt;
    return decoder->decodeWhole(samples);
}

PocketSphinxRecognizer::PocketSphinxRecognizer() : worker_(std::make_shared<Worker>()) {}

PocketSphinxRecognizer::~PocketSphinxRecognizer() {
    if (capturing_) Microphone::shared().removeSink(this);
    if (limitTask_) base::RunLoop::main().cancel(limitTask_);
}

void PocketSphinxRecognizer::failSoon(int code, const std::string& text) {
    std::weak_ptr<PocketSphinxRecognizer> weak = weak_from_this();
    base::RunLoop::main().post([weak, code, text] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate()) d->onCompleted(code, text);
    });
}

bool PocketSphinxRecognizer::startListening() {
    if (listening_) return false;
    if (!modelAvailable()) {
        failSoon(kErrorNoModel, kNoModelText);
        return false;
    }
    if (!Microphone::shared().isAvailable()) {
        failSoon(kErrorNoMicrophone, kNoMicrophoneText);
        return false;
    }
    std::uint64_t session = ++session_;
    std::string target = parameter(kTargetTextKey);
    auto bos = std::uint64_t(silenceLimit("vad_bos", 4.0) * kSampleRate);
    auto eos = std::uint64_t(silenceLimit("vad_eos", 1.5) * kSampleRate);
    std::weak_ptr<PocketSphinxRecognizer> weak = weak_from_this();
    worker_->post([target, bos, eos](Worker& w) {
        w.active = false;
        auto* decoder = w.decoder();
        if (!decoder || !decoder->begin(target)) return;
        w.active = true;
        w.spoke = w.reported = false;
        w.heard = w.silenceSince = 0;
        w.bosSamples = bos;
        w.eosSamples = eos;
    });
    listening_ = capturing_ = true;
    if (!Microphone::shared().addSink(this)) {
        listening_ = capturing_ = false;
        failSoon(kErrorNoMicrophone, kNoMicrophoneText);
        return false;
    }
    limitTask_ = base::RunLoop::main().postDelayed(kSessionLimit, [weak, session] {
        auto self = weak.lock();
        if (self && self->session_ == session && self->capturing_) {
            self->limitTask_ = 0;
            self->endCapture(Ending::SessionLimit);
        }
    });
    return true;
}

void PocketSphinxRecognizer::consumeSamples(const std::int16_t* samples, std::size_t count) {
    std::vector<std::int16_t> chunk(samples, samples + count);
    std::uint64_t session = session_;
    std::weak_ptr<PocketSphinxRecognizer> weak = weak_from_this();
    worker_->post([chunk = std::move(chunk), session, weak](Worker& w) {
        // After the end of speech (or the begin-of-speech limit) the decoder takes no more audio:
        // what it decodes ends where the silence was detected, however late the main loop
        // gets round to closing the capture.
        if (!w.active || !w.decoderPtr || w.reported) return;
        bool inSpeech = w.decoderPtr->process(chunk.data(), chunk.size());
        w.heard += chunk.size();
        int event = 0;
        if (inSpeech) {
            w.silenceSince = w.heard;
            if (!w.spoke) {
                w.spoke = true;
                event = kBegan;
            }
        } else if (w.spoke && !w.reported && w.heard - w.silenceSince >= w.eosSamples) {
            w.reported = true;
            event = kEnded;
        } else if (!w.spoke && !w.reported && w.heard >= w.bosSamples) {
            w.reported = true;
            event = kNothingHeard;
        }
        if (event)
            base::RunLoop::main().post([weak, session, event] {
                if (auto self = weak.lock()) self->onSpeechEvent(session, event);
            });
    });
}

void PocketSphinxRecognizer::onSpeechEvent(std::uint64_t session, int event) {
    if (session != session_ || !listening_) return;
    auto d = delegate();
    if (event == kBegan) {
        if (d) d->onBeginOfSpeech();
    } else if (event == kEnded && capturing_) {
        if (d) d->onEndOfSpeech();
        endCapture(Ending::EndOfSpeech);
    } else if (event == kNothingHeard && capturing_) {
        endCapture(Ending::NoSpeech);
    }
}

void PocketSphinxRecognizer::endCapture(Ending ending) {
    if (!capturing_) return;
    Microphone::shared().removeSink(this);  // delivers the last samples first
    capturing_ = false;
    if (limitTask_) base::RunLoop::main().cancel(limitTask_);
    limitTask_ = 0;
    std::uint64_t session = session_;
    std::weak_ptr<PocketSphinxRecognizer> weak = weak_from_this();
    worker_->post([weak, session, ending](Worker& w) {
        std::string text;
        if (w.active && w.decoderPtr) text = w.decoderPtr->end();
        w.active = false;
        base::RunLoop::main().post([weak, session, text, ending] {
            if (auto self = weak.lock()) self->onFinal(session, text, ending);
        });
    });
}

void PocketSphinxRecognizer::onFinal(std::uint64_t session, const std::string& text,
                                     Ending ending) {
    if (session != session_ || !listening_) return;
    listening_ = false;
    auto d = delegate();
    if (!d) return;
    d->onResults(resultsForText(text), true);
    if (ending == Ending::NoSpeech)
        d->onCompleted(kErrorNoSpeech, kNoSpeechText);
    else
        d->onCompleted(0, "");
}

void PocketSphinxRecognizer::waitForWorker() {
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    worker_->post([done](Worker&) { done->set_value(); });
    future.wait();
}

void PocketSphinxRecognizer::stopListening() {
    if (listening_) endCapture(Ending::Stopped);
}

void PocketSphinxRecognizer::cancel() {
    if (!listening_) return;
    if (capturing_) Microphone::shared().removeSink(this);
    capturing_ = listening_ = false;
    if (limitTask_) base::RunLoop::main().cancel(limitTask_);
    limitTask_ = 0;
    ++session_;  // late events of the cancelled session are dropped
    worker_->post([](Worker& w) {
        if (w.active && w.decoderPtr) w.decoderPtr->abandon();
        w.active = false;
    });
    std::weak_ptr<PocketSphinxRecognizer> weak = weak_from_this();
    base::RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate()) d->onCancel();
    });
}

}  // namespace media
