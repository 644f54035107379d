#!/usr/bin/env bash
# The two commands of the README:
#   ./build.sh        builds everything and runs the main job
#   ./build.sh test   builds everything and runs every test
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
case "${1:-run}" in
  test)
    # Built only where the test libraries are installed.
    missing=$(sed -n 's/^AMBREL_TESTS_MISSING:INTERNAL=//p' build/CMakeCache.txt)
    if [[ -n "$missing" ]]; then
      echo "./build.sh test: the tests were not built, this machine lacks $missing (.ci/run installs it)." >&2
      exit 2
    fi
    # The binaries share nothing on disk, so they run side by side; the summary counts their cases
    # from the result files ctest and each binary write.
    results=$(sed -n 's/^AMBREL_TEST_RESULTS_DIR:INTERNAL=//p' build/CMakeCache.txt)
    rm -rf "$results"
    mkdir -p "$results"
    status=0
    ctest --test-dir build --output-on-failure -j "$jobs" --output-junit "$results/ctest.xml" || status=$?
    build/bin/test_summary "$results" || status=$(( status ? status : 1 ))
    exit "$status" ;;
  run) build/bin/ambrel run examples/scripts/hello.cs World ;;
  *) echo "usage: ./build.sh [run|test]" >&2; exit 2 ;;
esac
