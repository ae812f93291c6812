#!/usr/bin/env bash
# Lays out the C++ sources by .clang-format (QOR_LIB/ and velmora/ have their
# own, with longer lines).
#   scripts/format.sh               formats every tracked .cpp and .h in place
#   scripts/format.sh --check       changes nothing; lists the files that would
#                                   change and fails when there are any
#   scripts/format.sh FILE...       formats only these files
# Needs clang-format (Debian: clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is missing (Debian: apt-get install clang-format)." >&2
  exit 1
fi

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi

if [ "$check" -eq 1 ]; then
  status=0
  for file in "${files[@]}"; do
    if ! clang-format "$file" | cmp -s - "$file"; then
      echo "$file"
      status=1
    fi
  done
  exit "$status"
fi
clang-format -i "${files[@]}"
