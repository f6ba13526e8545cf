#pragma once
// The listening time a student page with a video adds to the run: what was heard of the video,
// counted once per showing of the page.

#include <cstdint>

class CourseRun;
class MoviePlayerView;

namespace video_listening_tally {

// What was heard: the part played now plus `plays` whole plays before it (`plays` is first held
// to at most `maxPlays`). No player: nothing.
double heardSeconds(MoviePlayerView* player, std::int64_t& plays, std::int64_t maxPlays);

// Adds `seconds` to the phrase listening time of `run` unless `counted` says it was added already.
void addOnce(CourseRun& run, bool& counted, double seconds);

}  // namespace video_listening_tally
