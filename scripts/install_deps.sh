#!/usr/bin/env bash
# Installs the packages of scripts/packages.txt that are missing, with
# apt-get: as root, or through sudo when it needs no password. Does nothing
# when all are there. Where it cannot install, it names what is missing and
# fails; on a system without dpkg it only names what the build needs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

packages=()
while read -r line; do
  read -ra words <<<"${line%%#*}"
  packages+=("${words[@]}")
done <"$here/packages.txt"

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "No dpkg here to check packages with; the build needs: ${packages[*]}" >&2
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo)
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them as root, then run this again: apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing the missing packages: ${missing[*]}" >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  "${missing[@]}"
