#!/usr/bin/env bash
# Runs an example upload on a fresh embedded store and shows its results.
#
#   bash examples/run_example.sh [build-folder] [data-file] [out-folder] [argument ...]
#
# Without a build folder it uses build/ and first brings it up to date with
# scripts/build.sh, which installs missing packages and builds when needed;
# a build folder given is used as it is. The data file defaults to
# examples/items.txt. Everything the run makes goes into the out folder,
# examples/out/ unless given, which is emptied first: the store, the data
# file's copy, the output log, the repeat file. The administrator's
# password is made up for this run and handed to the store's
# administration command through the environment; it is never printed or
# written down. Arguments after the out folder go to the upload as they
# are (the mode of a BOM file: -m=BOM -bf=parent_child).
#
# An example that works on objects made before (relations, workflow
# processes) names, in EXAMPLE_FIRST, a data file to upload first in the
# items mode on the same fresh store, with the same administrator:
#   EXAMPLE_FIRST=examples/items.txt bash examples/run_example.sh build \
#       examples/relations.txt examples/out -m=RELATIONS
# That run's output goes to <out-folder>/first_upload.out; when it does not
# end with exit code 0 the example stops there with its exit code.
#
# An example whose mode needs schema data that a fresh store lacks
# (classification classes, identifier contexts) names, in EXAMPLE_SCHEMA, a
# file of "object <Class> | attr=value ..." lines that "velmora_admin
# load-schema" loads into the fresh store before any upload:
#   EXAMPLE_SCHEMA=examples/kivra_setup.txt bash examples/run_example.sh \
#       build examples/kivra.txt examples/out -m=KIVRA
# Both variables may be given; the schema is loaded first.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ -z "${1:-}" ]; then
  echo "=== Build (scripts/build.sh)"
  bash "$here/../scripts/build.sh"
  echo
fi
build="$(cd "${1:-$here/../build}" && pwd)"
data="$(cd "$(dirname "${2:-$here/items.txt}")" && pwd)/$(basename "${2:-$here/items.txt}")"
admin="$build/velmora/velmora_admin"
upload="$build/qor_upl/qor_data_upload"
for program in "$admin" "$upload"; do
  if [ ! -x "$program" ]; then
    echo "Missing $program: build that folder first (bash scripts/build.sh)." >&2
    exit 1
  fi
done

out="${3:-$here/out}"
rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
name="$(basename "$data")"
cp "$data" "$out/$name"

export VELMORA_STORE="$out/example.db"
export VELMORA_ERROR_LOG="$out/velmora_error.log"
password="$(od -An -N18 -tx1 /dev/urandom | tr -d ' \n')"
VELMORA_PASSWORD="$password" "$admin" create admin >/dev/null
# A volume for the files a datasets upload imports; the other examples
# leave it empty. The example files are copied next to the data file.
mkdir -p "$out/volume"
"$admin" add-volume example "$out/volume" >/dev/null
"$admin" default-volume user admin example >/dev/null
for example in "$here"/*.txt; do [ -e "$out/$(basename "$example")" ] || cp "$example" "$out/"; done

if [ -n "${EXAMPLE_SCHEMA:-}" ]; then
  echo "=== Schema data of $(basename "$EXAMPLE_SCHEMA") loaded with velmora_admin load-schema"
  "$admin" load-schema "$EXAMPLE_SCHEMA"
  echo
fi

if [ -n "${EXAMPLE_FIRST:-}" ]; then
  first="$(cd "$(dirname "$EXAMPLE_FIRST")" && pwd)/$(basename "$EXAMPLE_FIRST")"
  [ -e "$out/$(basename "$first")" ] || cp "$first" "$out/"
  echo "=== First upload of $(basename "$first") (items mode), output in $out/first_upload.out"
  first_status=0
  (cd "$out" && "$upload" -u=admin -p="$password" -i="$(basename "$first")") \
    >"$out/first_upload.out" 2>&1 || first_status=$?
  echo "=== Exit code: $first_status"
  echo
  [ "$first_status" -eq 0 ] || exit "$first_status"
fi

echo "=== Upload of $name (standard output: settings, result rows, summary, totals)"
status=0
(cd "$out" && "$upload" -u=admin -p="$password" -i="$name" "${@:4}") || status=$?
echo
echo "=== Exit code: $status"

base="${name%.*}"
echo
echo "=== Output log: $out/$base.log"
cat "$out/$base.log"
if [ -f "$out/$base.rep" ]; then
  echo
  echo "=== Repeat file (the lines that failed): $out/$base.rep"
  cat "$out/$base.rep"
fi
exit "$status"
