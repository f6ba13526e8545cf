#pragma once
// AudioPlayerInfo: the picture names that make one look of the course pages' audio player (see
// PelinorAudioPlayer::getAudioPlayerInfoByType). A plain bag of names; an empty name means no
// picture for that part.

#include <string>

class AudioPlayerInfo {
  public:
    std::string playButtonImageName;   // on the button while playing (a pause symbol)
    std::string pauseButtonImageName;  // on the button while paused (a play symbol)
    std::string thumbNormolImageName;
    std::string thumbHighlightedImageName;
    std::string minimumTrackImageName;
    std::string maximumTrackImageName;
    std::string backImageName;  // stretched behind the slider
};
