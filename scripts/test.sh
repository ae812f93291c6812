#!/usr/bin/env bash
# Builds the project (scripts/build.sh: installs missing packages first) and
# runs every test.
#   scripts/test.sh                 the normal build, in build/
#   scripts/test.sh --sanitize      with AddressSanitizer and UBSan, in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh "$@"

build_dir=build
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-sanitize
fi
jobs=$(nproc 2>/dev/null || echo 2)
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
