#!/usr/bin/env bash
# Installs what the build needs when it is missing (scripts/install_deps.sh),
# then configures and builds; a build that is up to date costs a few seconds.
#   scripts/build.sh                the normal build, in build/
#   scripts/build.sh --sanitize     with AddressSanitizer and UBSan, in build-sanitize/
# With CI set in the environment, warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_deps.sh

build_dir=build
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-sanitize
  cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON)
fi
if [ -n "${CI:-}" ]; then
  cmake_args+=(-DQOR_WERROR=ON)
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build_dir" "${cmake_args[@]}"
cmake --build "$build_dir" -j "$jobs"
