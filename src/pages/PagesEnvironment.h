#pragma once
// PagesEnvironment: what the course screen asks of the word statistics above it, as a hook the
// statistics set at launch through their own
// registration (AppDelegate::registerSubsystems; tests set the ones they need). Until a hook is
// set it gives the safe answer written beside it. Main thread.

#include <functional>

class PagesEnvironment {
  public:
    // stats (taught-words recorder): forgets the words recorded for the current class, when a
    // record exists; unset: nothing.
    static void setDeleteWordsRecorder(std::function<void()> hook);
    static void deleteWordsRecorder();

    // Forgets every hook.
    static void resetForTesting();
};
