#include "media/PocketSphinxRecognizer.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/fsg_model.h>

#include <stdio.h>

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <locale>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/Settings.h"
#include "base/Value.h"

namespace media {

namespace {

constexpr char kDefaultModel[] = "/usr/share/pocketsphinx/model/en-us/en-us";
constexpr char kDefaultDictionary[] = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";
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

// One PocketSphinx decoder. Not thread-safe: one thread uses it at a time.
class SphinxDecoder {
  public:
    static std::unique_ptr<SphinxDecoder> create() {
        static std::once_flag quiet;
        std::call_once(quiet, [] { err_set_logfp(nullptr); });
        std::string hmm = modelPath(), dict = dictionaryPath();
        if (!exists(hmm) || !exists(dict)) return nullptr;
        // Beams wider than the defaults (1e-48): the grammar (grammarFor) keeps the search to the
        // target's next words and a few dozen distractors, so a wide beam costs little, and a
        // narrower one loses the target's path wherever a synthetic or unclear voice strays from
        // the model for a word or two.
        cmd_ln_t* config =
            cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(),
                        "-samprate", "16000", "-beam", "1e-60", "-pbeam", "1e-60", "-wbeam",
                        "1e-40", "-logfn", "/dev/null", nullptr);
        if (!config) return nullptr;
        ps_decoder_t* ps = ps_init(config);
        cmd_ln_free_r(config);
        if (!ps) return nullptr;
        return std::unique_ptr<SphinxDecoder>(new SphinxDecoder(ps));
    }
    ~SphinxDecoder() { ps_free(ps_); }

    bool knows(const std::string& word) {
        char* pron = ps_lookup_word(ps_, word.c_str());
        bool known = pron != nullptr;
        ckd_free(pron);
        return known;
    }

    bool begin(const std::string& target) {
        std::vector<std::string> known, distractors;
        for (auto& w : wordsOf(target))
            if (knows(w)) known.push_back(w);
        for (auto& w : PocketSphinxRecognizer::distractorWords())
            if (knows(w) && std::find(known.begin(), known.end(), w) == known.end())
                distractors.push_back(w);
        std::string text = PocketSphinxRecognizer::grammarFor(target, known, distractors);
        std::string name = "answer" + std::to_string(++searches_);
        FILE* in = fmemopen(text.data(), text.size(), "r");
        if (!in) return false;
        fsg_model_t* fsg = fsg_model_read(in, ps_get_logmath(ps_),
                                          float(cmd_ln_float32_r(ps_get_config(ps_), "-lw")));
        fclose(in);
        if (!fsg) return false;
        const int set = ps_set_fsg(ps_, name.c_str(), fsg);
        fsg_model_free(fsg);
        if (set != 0) return false;
        if (ps_set_search(ps_, name.c_str()) != 0) return false;
        if (!lastSearch_.empty()) ps_unset_search(ps_, lastSearch_.c_str());
        lastSearch_ = name;
        return ps_start_utt(ps_) == 0;
    }
    bool process(const std::int16_t* samples, std::size_t count) {
        if (ps_process_raw(ps_, samples, count, FALSE, FALSE) < 0) return false;
        return ps_get_in_speech(ps_) != 0;
    }
    std::string end() {
        ps_end_utt(ps_);
        std::int32_t score = 0;
        const char* hyp = ps_get_hyp(ps_, &score);
        std::string text = hyp ? hyp : "";
        // Fillers and silences the decoder may report.
        std::istringstream in(text);
        std::string word, out;
        while (in >> word) {
            if (word.front() == '<' || word.front() == '[' || word.front() == '+') continue;
            if (!out.empty()) out += ' ';
            out += word;
        }
        return out;
    }

  private:
    explicit SphinxDecoder(ps_decoder_t* ps) : ps_(ps) {}
    ps_decoder_t* ps_;
    int searches_ = 0;
    std::string lastSearch_;
};

}  // namespace

// The decoding thread. Tasks run in order; the decoder is made there on first use and kept.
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
            tasks.push_back(std::move(task));
        }
        cv.notify_one();
    }
    void loop() {
        for (;;) {
            std::function<void(Worker&)> task;
            {
                std::unique_lock lock(mutex);
                cv.wait(lock, [this] { return quit || !tasks.empty(); });
                if (quit) return;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task(*this);
        }
    }
    SphinxDecoder* decoder() {
        if (!triedDecoder) {
            triedDecoder = true;
            decoderPtr = SphinxDecoder::create();
        }
        return decoderPtr.get();
    }

    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void(Worker&)>> tasks;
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

const std::vector<std::string>& PocketSphinxRecognizer::distractorWords() {
    // Common words a learner might say instead. No one-vowel words ("a", "i"): they soak up a
    // breath or the first syllable of a target word ("a" + "blue" for "apple") and split it.
    static const std::vector<std::string> words = {
        "the",  "is",    "it",    "yes",    "no",     "one",   "two",   "three", "four",
        "five", "hello", "good",  "bad",    "cat",    "dog",   "red",   "blue",  "green",
        "book", "pen",   "apple", "banana", "orange", "water", "happy", "hand",  "house",
        "car",  "tree",  "sun",   "day",    "name",   "boy",   "girl",  "and",   "you",
        "what", "this",  "that",  "my",     "fish",   "milk",  "egg",   "bird",  "school",
        "big",  "small", "run",   "go",     "see",    "we",    "they"};
    return words;
}

std::string PocketSphinxRecognizer::grammarFor(const std::string& target,
                                               const std::vector<std::string>& known,
                                               const std::vector<std::string>& distractors) {
    (void)target;
    // State i is "before target word i"; the last state, after every word, leads to the end.
    // Each word of the target is heard (kTarget), in its place another word (kDistractor, shared
    // by the distractors) or nothing (kSkip); before and after the answer any number of
    // distractors (kAround each). Without weights every path would be as likely as the target's,
    // and the short distractors would win wherever the voice is unclear.
    constexpr double kTarget = 0.9, kDistractor = 0.05, kSkip = 0.05, kAround = 0.02;
    const std::size_t n = known.size();
    std::ostringstream g;
    g.imbue(std::locale::classic());  // the reader takes "0.9" whatever the process's locale
    g << "FSG_BEGIN answer\nN " << n + 2 << "\nS 0\nF " << n + 1 << "\n";
    const double around = distractors.empty() ? 0 : kAround / double(distractors.size());
    const double instead = distractors.empty() ? 0 : kDistractor / double(distractors.size());
    for (const auto& d : distractors) g << "T 0 0 " << around << " " << d << "\n";
    for (std::size_t i = 0; i < n; ++i) {
        g << "T " << i << " " << i + 1 << " " << kTarget << " " << known[i] << "\n";
        for (const auto& d : distractors)
            g << "T " << i << " " << i + 1 << " " << instead << " " << d << "\n";
        g << "T " << i << " " << i + 1 << " " << kSkip << "\n";
    }
    if (n > 0)
        for (const auto& d : distractors)
            g << "T " << n << " " << n << " " << around << " " << d << "\n";
    g << "T " << n << " " << n + 1 << " 1\nFSG_END\n";
    return g.str();
}

bool PocketSphinxRecognizer::modelAvailable() {
    return exists(modelPath()) && exists(dictionaryPath());
}

std::optional<std::string> PocketSphinxRecognizer::recognizeSamples(
    const std::vector<std::int16_t>& samples, const std::string& target) {
    // One decoder per thread: loading the model is the slow part.
    thread_local std::unique_ptr<SphinxDecoder> decoder = SphinxDecoder::create();
    if (!decoder || !decoder->begin(target)) return std::nullopt;
    constexpr std::size_t kChunk = 1600;
    for (std::size_t at = 0; at < samples.size(); at += kChunk)
        decoder->process(samples.data() + at, std::min(kChunk, samples.size() - at));
    return decoder->end();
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
        if (w.active && w.decoderPtr) w.decoderPtr->end();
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
