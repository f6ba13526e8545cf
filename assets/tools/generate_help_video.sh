#!/usr/bin/env bash
# Writes the help film assets/videos/study_help.mp4: a few stills made from the app's own drawn
# pictures (the course-cover background with a course-type badge, the study section, the red flag
# and a coin, the start button), each held while a synthesised voice (espeak-ng) says its line.
# H.264 and AAC in MP4, 360 x 640 portrait, encoded bit-exact so that a rerun gives the same file.
# The output is committed; run this again only to change the film:
# assets/tools/generate_help_video.sh
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
IMAGES="$HERE/../images"
OUT="$HERE/../videos"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$OUT"

FFMPEG=(ffmpeg -hide_banner -loglevel error -y)
BITEXACT=(-map_metadata -1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact)
W=360
H=640

# still NAME PICTURE [PICTURE2]: the background with the picture(s) centred, side by side.
still() {
  local name="$1"; shift
  local inputs=(-i "$IMAGES/course_cover_background_iPhone.jpg")
  local filter="[0]scale=$W:$H[bg]"
  local n=1 last="bg" count=$#
  for picture in "$@"; do
    inputs+=(-i "$IMAGES/$picture")
    local x="(W-w)/2" box="300:220"
    if [ "$count" -eq 2 ]; then
      x=$([ "$n" -eq 1 ] && echo "W/4-w/2" || echo "3*W/4-w/2")
      box="150:150"
    fi
    filter="$filter;[$n]scale=$box:force_original_aspect_ratio=decrease[p$n];[$last][p$n]overlay=x=$x:y=(H-h)/2[s$n]"
    last="s$n"
    n=$((n + 1))
  done
  "${FFMPEG[@]}" "${inputs[@]}" -filter_complex "$filter" -map "[$last]" -frames:v 1 "$TMP/$name.png"
}

# segment NAME TEXT: the still held for as long as its spoken line, plus a short pause.
segment() {
  espeak-ng -v en-us -s 140 -w "$TMP/$1.raw.wav" "$2"
  "${FFMPEG[@]}" -i "$TMP/$1.raw.wav" -af "apad=pad_dur=0.6" -ar 44100 -ac 1 "$TMP/$1.wav"
  "${FFMPEG[@]}" -loop 1 -framerate 25 -i "$TMP/$1.png" -i "$TMP/$1.wav" -shortest \
    -c:v libx264 -preset veryfast -tune stillimage -pix_fmt yuv420p -threads 1 \
    -c:a aac -b:a 64k "${BITEXACT[@]}" "$TMP/$1.mp4"
  echo "file '$TMP/$1.mp4'" >> "$TMP/list.txt"
}

still s1 recommend_course_cihui_iPhone.png
still s2 student_section_study_iPhone.png
still s3 red-flag-ipad.png coin_coin_iPhone.png
still s4 study_cover_start_button_iPhone.png
: > "$TMP/list.txt"
segment s1 "Welcome! Every day, your study line offers you a lesson."
segment s2 "Begin with the study part. Listen, look, and speak."
segment s3 "Finish each part to earn a red flag, and gold coins."
segment s4 "Ready? Tap start, and enjoy your lesson!"

"${FFMPEG[@]}" -f concat -safe 0 -i "$TMP/list.txt" -c:v libx264 -preset veryfast -pix_fmt yuv420p \
  -threads 1 -c:a aac -b:a 64k -movflags +faststart "${BITEXACT[@]}" "$OUT/study_help.mp4"
echo "wrote study_help.mp4"
