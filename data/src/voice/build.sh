#!/bin/sh
# Rebuilds the voice clips of the data set from clips.txt: espeak-ng speaks each line in Hebrew and
# clipbuild turns the speech into a one-bit clip.
#   data/src/voice/build.sh BUILD/tools/clipbuild
set -eu
clipbuild=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
data=$(realpath "$here/../..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep -v '^#' "$here/clips.txt" | while read -r name words; do
  espeak-ng -v he -s 150 -w "$work/$name.wav" "$words"
  "$clipbuild" encode "$work/$name.wav" "$data/$name.dts"
done
