#!/usr/bin/env bash
# Sets up the machine, builds duopanel and runs every test.
#
#   scripts/test.sh              normal build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer in build-sanitize/
#   scripts/test.sh --tsan       ThreadSanitizer in build-tsan/: the test programs whose code
#                                runs on several threads (flip thread, message queues, kernel
#                                objects, surfaces shared between threads)
#
# Extra arguments after `--` go to ctest (for example `-- -R gdi`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

variant=normal
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) variant=sanitize ;;
    --tsan) variant=tsan ;;
    --) shift; ctest_args=("$@"); break ;;
    *) echo "test.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

scripts/setup.sh

cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUOPANEL_WERROR=ON)
case "$variant" in
  normal)   build=build ;;
  sanitize) build=build-sanitize; cmake_args+=(-DDUOPANEL_SANITIZE=address,undefined -DDUOPANEL_BENCH=OFF) ;;
  tsan)     build=build-tsan; cmake_args+=(-DDUOPANEL_SANITIZE=thread -DDUOPANEL_BENCH=OFF) ;;
esac

# The programs that exercise code shared between threads.
threaded_tests=(win32_kernel_tests win32_desktop_tests win32_gdi_tests win32_ipc_tests vcl_tests
                ddraw_tests raster_tests presenter_tests control_tests vsync_tests glasses_tests tools_tests)

cmake -S . -B "$build" "${cmake_args[@]}"
if [ "$variant" = tsan ]; then
  cmake --build "$build" --target "${threaded_tests[@]}"
  labels=$(IFS='|'; echo "^(${threaded_tests[*]})\$")
  ctest_args=(-L "$labels" "${ctest_args[@]}")
else
  cmake --build "$build"
fi

# Tests must not touch the user's own configuration or registry.
export DUOPANEL_TEST_HOME="$root/$build/test-home"
mkdir -p "$DUOPANEL_TEST_HOME"
export XDG_CONFIG_HOME="$DUOPANEL_TEST_HOME/config"
export XDG_RUNTIME_DIR="$DUOPANEL_TEST_HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# A test program ends what its tests left running and notes it here; the
# notes come last, where a reader of the run looks first.
leftovers="$DUOPANEL_TEST_HOME/leftover-processes.log"
rm -f "$leftovers"
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${ctest_args[@]}" || status=$?
if [ -s "$leftovers" ]; then
  echo "Processes that tests left running (their test programs ended them):"
  cat "$leftovers"
fi
exit "$status"
