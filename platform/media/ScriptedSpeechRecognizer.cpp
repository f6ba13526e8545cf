/*
 * Plays a list of timed speech events, or single events called by hand, to the delegate as a
 * recogniser would. startListening posts one delayed task per step, and each task ends in the
 * matching emit method. A completion or a cancel ends the session and drops the steps still
 * waiting, so no later step of the script follows it.
 */
#include "media/ScriptedSpeechRecognizer.h"

#include "base/Value.h"

namespace media {

ScriptedSpeechRecognizer::~ScriptedSpeechRecognizer() {
    clearScheduled();
}

void ScriptedSpeechRecognizer::clearScheduled() {
    for (auto id : scheduled_) base::RunLoop::main().cancel(id);
    scheduled_.clear();
}

bool ScriptedSpeechRecognizer::startListening() {
    if (listening_) return false;
    ++starts_;
    listening_ = true;
    clearScheduled();
    // The weak pointer lets the object go while steps wait. It needs a shared_ptr owner: without
    // one weak_from_this is empty and the steps do nothing.
    std::weak_ptr<ScriptedSpeechRecognizer> weak = weak_from_this();
    for (const auto& step : script_) {
        scheduled_.push_back(base::RunLoop::main().postDelayed(step.at, [weak, step] {
            auto self = weak.lock();
            if (!self) return;
            switch (step.event) {
                case Event::BeginOfSpeech:
                    self->emitBeginOfSpeech();
                    break;
                case Event::EndOfSpeech:
                    self->emitEndOfSpeech();
                    break;
                case Event::Result:
                    self->emitResult(step.text, step.isLast);
                    break;
                case Event::Completed:
                    self->emitCompleted(step.code, step.text);
                    break;
                case Event::Cancel:
                    self->emitCancel();
                    break;
            }
        }));
    }
    return true;
}

void ScriptedSpeechRecognizer::stopListening() {
    if (!listening_) return;
    ++stops_;
    clearScheduled();
    emitResult(stopText_, true);
    emitCompleted(0, "");
}

void ScriptedSpeechRecognizer::cancel() {
    ++cancels_;
    if (!listening_) return;
    clearScheduled();
    emitCancel();
}

void ScriptedSpeechRecognizer::emitBeginOfSpeech() {
    if (auto d = delegate()) d->onBeginOfSpeech();
}
void ScriptedSpeechRecognizer::emitEndOfSpeech() {
    if (auto d = delegate()) d->onEndOfSpeech();
}
void ScriptedSpeechRecognizer::emitResult(const std::string& text, bool isLast) {
    if (auto d = delegate()) d->onResults(resultsForText(text), isLast);
}
void ScriptedSpeechRecognizer::emitCompleted(int code, const std::string& text) {
    // The state is cleared before the delegate hears of the end, so its callback can call
    // startListening at once; clearing afterwards would cancel the new session's steps.
    listening_ = false;
    clearScheduled();
    if (auto d = delegate()) d->onCompleted(code, text);
}
void ScriptedSpeechRecognizer::emitCancel() {
    listening_ = false;
    clearScheduled();
    if (auto d = delegate()) d->onCancel();
}

}  // namespace media
