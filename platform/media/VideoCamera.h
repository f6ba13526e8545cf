#pragma once
// media::VideoCamera: the desktop's camera through FFmpeg's video-device input. The input is the
// setting "media.cameraInput", else $PELINOR_CAMERA, else "/dev/video0": a V4L2 device path, or
// "lavfi:<graph>" for one of FFmpeg's generated sources (tests and demos use
// "lavfi:testsrc=size=320x240:rate=25" in place of a device). A machine without the device has
// no camera: isAvailable() is false, a picture is nullptr and a recording fails at once, and
// callers take their "no camera" road.
//
// The view finder is a live stream: startPreview hands the main thread the camera's pictures
// (about 15 a second, a late one dropped) until the session it returns is let go. Pictures are
// taken on the calling thread (one frame; while the view finder runs, the picture it shows).
// Films are recorded on a worker until stopRecording, the source's end or the length limit, and
// written as the chat sends films: an MP4 (H.264, 4:2:0, moov at the front for streaming) at most
// 640 pixels wide, with the sound input's sound as AAC beside the picture when there is a sound
// input and silent when there is none. The sound input is the setting "media.soundInput" (an
// FFmpeg input device and its device, "pulse:default" or "alsa:hw:1", "lavfi:<graph>" for a
// generated one, or "none"), else the desktop's default input through PulseAudio, else ALSA.
// While a film records, its worker feeds the view finder. The completion runs on the main run
// loop with the file's path, or an empty path on failure. install() makes this the camera of
// ui::ImagePickerController.

#include <functional>
#include <memory>
#include <string>

#include "gfx/Image.h"

namespace media {

class VideoCamera {
  public:
    static constexpr double kMaxFilmSeconds = 60;
    static constexpr int kMaxFilmWidth = 640;
    using Recorded = std::function<void(const std::string& mp4Path)>;

    static std::string inputName();
    static bool isAvailable();
    static gfx::ImagePtr takePicture();

    // Starts the view finder's stream into `sink` (main thread); it runs while the returned
    // session is held. A newer session replaces the sink of an older one.
    using PreviewSink = std::function<void(gfx::ImagePtr)>;
    static std::shared_ptr<void> startPreview(PreviewSink sink);

    // Starts a film into `mp4Path`; false (and no completion) when one is already recording.
    static bool startRecording(const std::string& mp4Path, Recorded completion,
                               double maxSeconds = kMaxFilmSeconds);
    static void stopRecording();
    static bool isRecording();

    static void install();
};

}  // namespace media
