#!/bin/sh
# Runs the window tests of a test program that FILTER selects on a virtual X
# display and keeps the pictures they take (VELKO_SCREENSHOTS) in FOLDER, for a
# person to look at; fails when a test fails or one of the named pictures is
# missing. Leak checks stay with the offscreen run: the X libraries keep memory
# of their own until the program ends.
#   xvfb_screenshots.sh TEST_PROGRAM FOLDER FILTER PICTURE...
program=$1
folder=$2
filter=$3
shift 3
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (Debian package xvfb)"
  exit 77
fi
rm -rf "$folder" && mkdir -p "$folder" || exit 1
env -u QT_QPA_PLATFORM VELKO_SCREENSHOTS="$folder" ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --gtest_filter="$filter" || exit 1
for name in "$@"; do
  if [ ! -s "$folder/$name.png" ]; then
    echo "no picture $folder/$name.png"
    exit 1
  fi
done
echo "pictures in $folder"
