#!/bin/sh
# Runs a debug session on a virtual X display and keeps its pictures in
# FOLDER for a person to look at: the code editor stopped on a line and the
# whole screen with the running program's window. Fails when the test fails or
# a picture is missing. Leak checks stay with the offscreen run: the X
# libraries keep memory of their own until the program ends.
#   run_screenshots.sh TEST_PROGRAM FOLDER
program=$1
folder=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (Debian package xvfb)"
  exit 77
fi
rm -rf "$folder" && mkdir -p "$folder" || exit 1
env -u QT_QPA_PLATFORM VELKO_SCREENSHOTS="$folder" ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$program" \
  --gtest_filter='RunDebug.StopsAtABreakpointStepsContinuesAndEnds:RunDebug.ClosingDuringARunEndsTheProgram' || exit 1
for name in editor_stopped_on_a_line running_program; do
  if [ ! -s "$folder/$name.png" ]; then
    echo "no picture $folder/$name.png"
    exit 1
  fi
done
echo "pictures in $folder"
