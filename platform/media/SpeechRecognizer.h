#pragma once
// media::SpeechRecognizer: the speech-recognition client the app's recognition session drives.
// Parameters are strings set by key ("domain" "iat", "sample_rate" "16000", "language" "en_us",
// "vad_bos"/"vad_eos" silence limits in milliseconds, "result_type" "json"); the app hands the
// text the learner is to say over under kTargetTextKey. startListening, stopListening, cancel and
// isListening drive one session at a time; every callback arrives on the main run loop.
//
// Results come as a list whose first element is a dictionary keyed by JSON texts of the form
// {"ws":[{"cw":[{"w":"apple "}]}]}: one "ws" element per word, the word's trailing space inside
// "w", so joining every "w" gives the heard text. A session ends with one last result followed by
// completed(0, ""): after stopListening, after the end-of-speech silence, or at kSessionLimit
// seconds (then without end-of-speech). A session that cannot run (no microphone, no model)
// completes with a non-zero code and a Chinese text at once. cancel() ends with cancelled() and
// nothing else.
//
// sharedInstance() is the offline recogniser (PocketSphinx, 16 kHz, on a worker thread: no voice
// leaves the machine). Tests install a ScriptedSpeechRecognizer with setSharedInstance().

#include <map>
#include <memory>
#include <string>

namespace base {
class Value;
}

namespace media {

class SpeechRecognizerDelegate {
  public:
    virtual ~SpeechRecognizerDelegate() = default;
    virtual void onBeginOfSpeech() {}
    virtual void onEndOfSpeech() {}
    virtual void onResults(const base::Value& results, bool isLast) { (void)results, (void)isLast; }
    virtual void onCompleted(int errorCode, const std::string& errorText) {
        (void)errorCode, (void)errorText;
    }
    virtual void onCancel() {}
};

class SpeechRecognizer {
  public:
    static constexpr const char* kTargetTextKey = "target_text";
    static constexpr double kSessionLimit = 60.0;
    static constexpr int kErrorNoMicrophone = 20006;
    static constexpr int kErrorNoModel = 21001;
    static constexpr int kErrorNoSpeech = 10118;
    static constexpr int kErrorBusy = 10114;

    virtual ~SpeechRecognizer() = default;

    static std::shared_ptr<SpeechRecognizer> sharedInstance();
    static void setSharedInstance(std::shared_ptr<SpeechRecognizer> recognizer);
    static void resetForTesting();

    void setDelegate(std::weak_ptr<SpeechRecognizerDelegate> delegate) { delegate_ = delegate; }
    std::shared_ptr<SpeechRecognizerDelegate> delegate() const { return delegate_.lock(); }

    bool setParameter(const std::string& value, const std::string& key);
    std::string parameter(const std::string& key) const;
    // A silence limit parameter in seconds (fallback when unset or not a number).
    double silenceLimit(const std::string& key, double fallback) const;

    virtual bool startListening() = 0;
    virtual void stopListening() = 0;
    virtual void cancel() = 0;
    virtual bool isListening() const = 0;

    // The results list for a heard text, as described above ("" gives an empty "ws").
    static base::Value resultsForText(const std::string& text);
    // The heard text of one JSON result text (every "w" of every "cw", joined).
    static std::string textOfResult(const std::string& json);

  protected:
    std::map<std::string, std::string> parameters_;
    std::weak_ptr<SpeechRecognizerDelegate> delegate_;
};

}  // namespace media
