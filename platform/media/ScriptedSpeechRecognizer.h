#pragma once
// media::ScriptedSpeechRecognizer: a recogniser whose callbacks tests decide, for exact cases
// (session limits, error codes, segments). Either call the emit...() operations directly, or set
// a script of timed steps that startListening() schedules on the main run loop's clock.
// It records the calls it receives.

#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "media/SpeechRecognizer.h"

namespace media {

class ScriptedSpeechRecognizer : public SpeechRecognizer,
                                 public std::enable_shared_from_this<ScriptedSpeechRecognizer> {
  public:
    enum class Event { BeginOfSpeech, EndOfSpeech, Result, Completed, Cancel };
    struct Step {
        double at;  // seconds after startListening()
        Event event;
        std::string text;  // Result: the heard words; Completed: the error text
        bool isLast = false;
        int code = 0;
    };

    ~ScriptedSpeechRecognizer() override;

    // Each startListening() plays the script from its beginning.
    void setScript(std::vector<Step> steps) { script_ = std::move(steps); }
    // What stopListening() does: by default a last result with `stopText` and completed(0).
    void setStopText(std::string text) { stopText_ = std::move(text); }

    bool startListening() override;
    void stopListening() override;
    void cancel() override;
    bool isListening() const override { return listening_; }

    void emitBeginOfSpeech();
    void emitEndOfSpeech();
    void emitResult(const std::string& text, bool isLast);
    void emitCompleted(int code, const std::string& text);  // also stops listening
    void emitCancel();

    int startCount() const { return starts_; }
    int stopCount() const { return stops_; }
    int cancelCount() const { return cancels_; }

  private:
    void clearScheduled();

    std::vector<Step> script_;
    std::vector<base::TaskId> scheduled_;
    std::string stopText_;
    bool listening_ = false;
    int starts_ = 0, stops_ = 0, cancels_ = 0;
};

}  // namespace media
