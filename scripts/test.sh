#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (headless, plus one real window under Xvfb).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
"$here/scripts/install-deps.sh" --tests
BUILD_DIR="$build" "$here/scripts/build.sh" -DTESSAN_BUILD_TESTS=ON -DTESSAN_BUILD_BENCH=ON
export QT_QPA_PLATFORM=offscreen
# The independent readers are installed above: a missing one is a failure here, not a skip.
export TESSAN_REQUIRE_ORACLES=1
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
