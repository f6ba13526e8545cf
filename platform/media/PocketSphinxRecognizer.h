#pragma once
// media::PocketSphinxRecognizer: the offline recogniser behind SpeechRecognizer. It listens to
// the shared microphone at 16 kHz, decodes on its own worker thread with PocketSphinx and the
// US-English model, and reports on the main run loop. Nothing leaves the machine.
//
// The search is a grammar built from the target text (kTargetTextKey): the target's words in
// order, each of which may be heard, left out, or said as something else. "Something else" is a
// loop of the model's phones, so a wrong answer has a path of its own and comes out as no target
// word instead of being forced onto the target; only target words reach the heard text. Each
// phone costs far more than a target word's path, so an unclear but right word stays on the
// target while a different word or sentence, which the target's words fit badly, goes to the
// loop. A sentence of a few words is decoded once more with the language's most frequent words in
// the loop too, to confirm that the target words still explain most of it; if not, what that
// pass heard stands. An answer whose speech the target words explain too little of (it went to
// the silence around the answer or to the loop) is heard as nothing. Each target word heard is
// also held against the model's phones alone on the same frames: one the free phone loop explains
// far better was spotted in other speech and counts as not heard. The answer as a whole is held
// against the loop too: decoded as the target's words alone, all of them in order, it must fit
// better than the loop on the whole answer and not much worse on the words' own frames, or it is
// heard as nothing (another sentence or word said for the target fits them badly, or not at
// all). Without a target the loop alone is the grammar. Words the dictionary lacks are left out.
// The dictionary is US English; a target word that sounds different said the British way is
// listened for both ways in the first decoding (britishPronunciation), the confirming one keeps to
// the dictionary.
//
// Silence limits ("vad_bos", "vad_eos", milliseconds) are counted in audio time, so with the
// manual clock a test's timing is exact; the session limit is kSessionLimit clock seconds.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "media/Microphone.h"
#include "media/SpeechRecognizer.h"

namespace media {

class PocketSphinxRecognizer : public SpeechRecognizer,
                               public std::enable_shared_from_this<PocketSphinxRecognizer>,
                               private MicrophoneSink {
  public:
    static constexpr int kSampleRate = 16000;

    PocketSphinxRecognizer();
    ~PocketSphinxRecognizer() override;

    bool startListening() override;
    void stopListening() override;
    void cancel() override;
    bool isListening() const override { return listening_; }

    // Whether the acoustic model and dictionary are installed (setting "media.recognizerModel"
    // names another model folder; "media.recognizerDictionary" another dictionary).
    static bool modelAvailable();
    // The grammar for a target, given the target words the dictionary knows, the phone words of
    // the garbage loop and the other words a wrong answer may be heard as: a finite-state
    // grammar in the recogniser's text form (FSG_BEGIN, N states, S start, F final, then one
    // "T from to probability [word]" line per transition, FSG_END). `alternatives[i]`, where
    // given, names dictionary words that stand for target word i said another way (its British
    // pronunciation); they take the word's place at the word's price. With no target words the
    // grammar is the loop alone, each phone at `loopPrice`.
    static std::string grammarFor(const std::vector<std::string>& knownTargetWords,
                                  const std::vector<std::string>& garbageWords,
                                  const std::vector<std::string>& otherWords = {},
                                  const std::vector<std::vector<std::string>>& alternatives = {},
                                  double loopPrice = 3e-5);
    // The British way of saying a word the dictionary spells in US phones ("HH AO R S" for
    // "horse" becomes "HH AO S"): no R after a vowel unless a vowel follows, the long "a" of
    // "basket" and "after" (AA for AE before F, S, TH and N with T, S or CH), and the rounded
    // vowel of "hot" (AO for AA not before R). "" when it comes out the same.
    static std::string britishPronunciation(const std::string& phones);
    // The pseudo-words of the garbage loop, one per phone of the model ("+aa", "+ae", ...).
    static const std::vector<std::string>& garbageWords();
    // Recognises 16 kHz mono samples against the grammar of `target`, on the calling thread
    // (benchmarks, batch checks). nullopt when the model is missing.
    static std::optional<std::string> recognizeSamples(const std::vector<std::int16_t>& samples,
                                                       const std::string& target);
    // The same with the model's general US-English language model instead of a grammar: what
    // the recogniser hears with no target at all (the reference benchmarks compare with).
    // nullopt when the model or the language model is missing.
    static std::optional<std::string> recognizeSamplesFreely(
        const std::vector<std::int16_t>& samples);

    // Blocks until the worker has decoded everything handed to it so far; what it reported is
    // then posted to the main loop. Tests use it to keep decoding in step with the manual clock.
    void waitForWorker();

    struct Worker;

  private:
    enum class Ending { Stopped, EndOfSpeech, NoSpeech, SessionLimit };
    int sinkSampleRate() const override { return kSampleRate; }
    void consumeSamples(const std::int16_t* samples, std::size_t count) override;
    void failSoon(int code, const std::string& text);
    void endCapture(Ending ending);
    void onSpeechEvent(std::uint64_t session, int event);
    void onFinal(std::uint64_t session, const std::string& text, Ending ending);

    std::shared_ptr<Worker> worker_;
    std::uint64_t session_ = 0;
    bool listening_ = false;
    bool capturing_ = false;
    base::TaskId limitTask_ = 0;
};

}  // namespace media
