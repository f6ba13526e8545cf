#!/usr/bin/env bash
# Writes the bundle sounds the app plays by name into assets/sounds/: the spoken praise words and
# the download screen's slide phrases (espeak-ng), its soft background music (sox, AAC in M4A
# through ffmpeg), the start and end prompts of a recording, the right and wrong answer sounds, the
# drum, the mascot's bubble pop, the keyboard click, the countdown clock's tick and ring and the
# reward sounds of the score board and the medal, the first-login gift's falling coins and the
# result page's score count-up (sox synthesis; the medal's cheer is spoken by
# espeak-ng). MP3 files are encoded with lame. The output is committed; run this again only to
# change a sound: assets/tools/generate_sounds.sh
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
OUT="$HERE/../sounds"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$OUT"

to_mp3() {  # wav file, output name
  lame --quiet --preset voice -m m "$1" "$OUT/$2"
  echo "wrote $2"
}

say() {  # text, output name
  espeak-ng -v en-us -s 150 -w "$TMP/raw.wav" "$1"
  sox "$TMP/raw.wav" -r 22050 -c 1 -b 16 "$TMP/word.wav" silence 1 0.01 1% reverse silence 1 0.01 1% reverse pad 0.05 0.1
  to_mp3 "$TMP/word.wav" "$2"
}

# Praise words: the perfect list and the great list.
for word in "Awesome" "Excellent" "Fantastic" "Perfect" "Splendid" "Wonderful" "You are the bomb" \
            "Beautiful" "Decent" "Good job" "Good" "Great" "Pretty good" "Well done"; do
  say "$word!" "$word.mp3"
done

# The download screen's built-in slides: one spoken phrase each.
for phrase in "a cameraman" "delicious cakes" "a camping trip" "San Francisco" "a cute doggy" \
              "a happy child" "a moving story" "a wizard" "by bus" "outside"; do
  say "$phrase" "$phrase.mp3"
done

# The download screen's background music: a slow, quiet major arpeggio that loops cleanly.
notes=(523.25 659.25 783.99 659.25 587.33 698.46 880.00 698.46)
parts=()
for f in "${notes[@]}"; do parts+=(synth 0.5 sine "$f" fade 0.02 0.5 0.3 :); done
unset 'parts[${#parts[@]}-1]'
sox -n -r 22050 -c 1 -b 16 "$TMP/bgm.wav" "${parts[@]}" vol 0.5
ffmpeg -loglevel error -y -i "$TMP/bgm.wav" -c:a aac -b:a 64k "$OUT/download-bgm1.m4a"
echo "wrote download-bgm1.m4a"

# Recording prompts: a rising and a falling pair of short beeps.
sox -n -r 22050 -c 1 -b 16 "$TMP/start.wav" synth 0.09 sine 660 fade 0.005 0.09 0.02 : synth 0.12 sine 990 fade 0.005 0.12 0.03
to_mp3 "$TMP/start.wav" "speaking_start.mp3"
sox -n -r 22050 -c 1 -b 16 "$TMP/end.wav" synth 0.09 sine 990 fade 0.005 0.09 0.02 : synth 0.12 sine 660 fade 0.005 0.12 0.03
to_mp3 "$TMP/end.wav" "speaking_end.mp3"

# Answer sounds: a bright major arpeggio for right, a low buzz for wrong.
sox -n -r 22050 -c 1 -b 16 "$TMP/right.wav" synth 0.1 sine 784 fade 0.005 0.1 0.02 : synth 0.1 sine 988 fade 0.005 0.1 0.02 : synth 0.25 sine 1175 fade 0.005 0.25 0.15 vol 0.7
to_mp3 "$TMP/right.wav" "wordTestRight.mp3"
sox -n -r 22050 -c 1 -b 16 "$TMP/wrong.wav" synth 0.35 square 140 fade 0.005 0.35 0.1 vol 0.4
to_mp3 "$TMP/wrong.wav" "wordTestWrong.mp3"

# A drum hit: a falling low sine with a fast decay, plus a little noise.
sox -n -r 22050 -c 1 -b 16 "$OUT/drum.wav" synth 0.35 sine 120-45 synth 0.35 pinknoise mix fade 0.002 0.35 0.3 vol 0.8
echo "wrote drum.wav"

# The mascot's bubble: a short rising pop.
sox -n -r 22050 -c 1 -b 16 "$OUT/popup.aif" synth 0.08 sine 500-1400 fade 0.002 0.08 0.05 vol 0.7
echo "wrote popup.aif"

# The keyboard click.
sox -n -r 22050 -c 1 -b 16 "$OUT/Tock.aiff" synth 0.03 sine 1800 fade 0 0.03 0.028 vol 0.6
echo "wrote Tock.aiff"

# The page engine's turns: a paper rustle for the page curl, a falling swish for leaving a course.
sox -n -r 22050 -c 1 -b 16 "$OUT/pageturn.wav" synth 0.45 sine 300-120 synth 0.45 brownnoise mix fade 0.02 0.45 0.3 vol 0.5
echo "wrote pageturn.wav"
sox -n -r 22050 -c 1 -b 16 "$OUT/whoosh.wav" synth 0.6 pinknoise band 1000 600 fade 0.05 0.6 0.35 vol 0.6
echo "wrote whoosh.wav"

# The countdown clock: a dry tick for each step of the second hand, and a bright double ring when
# time runs out.
sox -n -r 22050 -c 1 -b 16 "$OUT/clocktick.wav" synth 0.025 square 2600 synth 0.025 whitenoise mix fade 0 0.025 0.022 vol 0.5
echo "wrote clocktick.wav"
sox -n -r 22050 -c 1 -b 16 "$OUT/timeout.wav" synth 0.35 sine 1320 sine 1760 fade 0.005 0.35 0.2 : synth 0.1 sine 0 : synth 0.5 sine 1320 sine 1760 fade 0.005 0.5 0.35 vol 0.6
echo "wrote timeout.wav"
# The mark panel's opening sound: a short rising slide.
sox -n -r 22050 -c 1 -b 16 "$OUT/slide-release.wav" synth 0.18 sine 520-880 fade 0.01 0.18 0.08 vol 0.5
echo "wrote slide-release.wav"
# A book's select click: two short clicks like a light switch.
sox -n -r 22050 -c 1 -b 16 "$OUT/light-switch.wav" synth 0.012 square 1800 synth 0.012 whitenoise mix fade 0 0.012 0.01 : synth 0.05 sine 0 : synth 0.015 square 1400 synth 0.015 whitenoise mix fade 0 0.015 0.012 vol 0.5
echo "wrote light-switch.wav"
# The rewards of a student's test page: the coin ding of the score board, the medal's arrow shot
# and cheer, and the rising "wooo" of its coin text.
sox -n -r 22050 -c 1 -b 16 "$OUT/coinsound.wav" synth 0.08 sine 1568 fade 0 0.08 0.04 : synth 0.3 sine 2093 fade 0 0.3 0.25 vol 0.6
echo "wrote coinsound.wav"
sox -n -r 22050 -c 1 -b 16 "$OUT/arrow-shot.wav" synth 0.25 pinknoise band 2500 1500 fade 0.02 0.25 0.1 : synth 0.12 square 110 fade 0 0.12 0.1 vol 0.5
echo "wrote arrow-shot.wav"
sox -n -r 22050 -c 1 -b 16 "$OUT/wooo.wav" synth 0.7 sine 400-900 fade 0.05 0.7 0.3 vol 0.5
echo "wrote wooo.wav"
say "Yay!" "yay.mp3"

# The first-login gift: coins falling into the box, a shower of short metallic clinks (two
# inharmonic partials each) at fixed, thinning times, each a little quieter than the last.
clinks=()
i=0
for at in 0.00 0.07 0.13 0.22 0.28 0.37 0.45 0.56 0.64 0.78 0.90 1.06 1.25 1.48; do
  f=$((2600 + (i * 373) % 1400))
  g=$((f * 27 / 10))
  v=$(awk "BEGIN { print 0.55 - $i * 0.03 }")
  sox -n -r 22050 -c 1 -b 16 "$TMP/clink$i.wav" synth 0.16 sine "$f" sine "$g" fade 0 0.16 0.15 vol "$v" pad "$at" 0
  clinks+=("$TMP/clink$i.wav")
  i=$((i + 1))
done
sox -m "${clinks[@]}" "$TMP/goldsFall.wav" pad 0 0.1 norm -3
to_mp3 "$TMP/goldsFall.wav" "goldsFall.mp3"

# The result page's score count-up: a run of quick blips climbing a major scale.
parts=()
for f in 784 880 988 1047 1175 1319 1480 1568; do parts+=(synth 0.06 sine "$f" fade 0 0.06 0.04 : synth 0.03 sine 0 :); done
unset 'parts[${#parts[@]}-1]'
sox -n -r 22050 -c 1 -b 16 "$OUT/statistic_credits.wav" "${parts[@]}" vol 0.5
echo "wrote statistic_credits.wav"
