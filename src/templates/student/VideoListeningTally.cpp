/*
 * Works out how long a video was heard from its position and count of whole plays, and adds
 * seconds to a run once per flag.
 */
#include "src/templates/student/VideoListeningTally.h"

#include <algorithm>

#include "src/exam/run/CourseRun.h"
#include "src/media/MoviePlayerView.h"

namespace video_listening_tally {

double heardSeconds(MoviePlayerView* player, std::int64_t& plays, std::int64_t maxPlays) {
    // The cap is written back to the caller's counter, even without a player: 7 plays with a
    // maximum of 5 leave 5.
    plays = std::min(plays, maxPlays);
    if (!player) return 0;
    return player->getRealListenedDuration() + double(plays) * player->duration();
}

void addOnce(CourseRun& run, bool& counted, double seconds) {
    if (counted) return;
    counted = true;
    run.setPhraseListeningDuration(run.phraseListeningDuration() + seconds);
}

}  // namespace video_listening_tally
