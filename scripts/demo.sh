#!/usr/bin/env bash
# Sets up the machine, builds pairdemo and runs it.
#
# With a usable X display the demo opens its window in build/demo-run/, a
# folder holding the stereo pair it loads (left.bmp and right.bmp, rendered
# by duopanel-pairgen). Without one it writes a snapshot of every stereo mode,
# with stereo on, into out/ and lists the files.
#
#   scripts/demo.sh              window or snapshots, whichever the machine allows
#   scripts/demo.sh --snapshots  snapshots even when there is a display
#   scripts/demo.sh --build DIR  build in DIR instead of build/
#
# Arguments after `--` go to pairdemo's window (for example `-- --vsync-rate 100`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

force_snapshots=0
build=build
window_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --snapshots) force_snapshots=1 ;;
    --build)
      [ $# -ge 2 ] || { echo "demo.sh: --build needs a folder" >&2; exit 2; }
      build=$2; shift ;;
    --) shift; window_args=("$@"); break ;;
    *) echo "demo.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

scripts/setup.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target pairdemo duopanel-pairgen duopanel-vsync vireo-driver shutctl

case "$build" in
  /*) build_dir=$build ;;
  *) build_dir=$root/$build ;;
esac
run_dir="$build_dir/demo-run"
if [ ! -f "$run_dir/left.bmp" ] || [ ! -f "$run_dir/right.bmp" ]; then
  "$build_dir/bin/duopanel-pairgen" "$run_dir"
fi

# The glasses link starts the driver through "shutctl.exe off", found on PATH.
export PATH="$build_dir/bin:$PATH"
cd "$run_dir"

# pairdemo exits with 3 when no X display can be opened.
if [ "$force_snapshots" -eq 0 ] && [ -n "${DISPLAY:-}" ]; then
  status=0
  pairdemo "${window_args[@]}" || status=$?
  if [ "$status" -ne 3 ]; then
    exit "$status"
  fi
  echo "demo.sh: the display \"$DISPLAY\" cannot be used; writing snapshots instead"
fi

out="$root/out"
mkdir -p "$out"
written=()
for mode in "0 default" "1 interlaced" "2 over-under" "3 page-flipping" "4 blue-red" "5 left-right"; do
  number=${mode%% *}
  file="$out/mode-$number-${mode#* }.png"
  pairdemo --snapshot "$file" --mode "$number" --active
  written+=("$file")
done
echo "demo.sh: wrote the view of each stereo mode with stereo on:"
printf '  %s\n' "${written[@]}"
