#!/usr/bin/env bash
# The start-up benchmark's own set-up: the two desktop viewers it is measured against. Not part of the tests.
set -euo pipefail
missing=()
for p in feh qimgv; do command -v "$p" >/dev/null 2>&1 || missing+=("$p"); done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  apt-get install -y --no-install-recommends "${missing[@]}"
else
  sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
