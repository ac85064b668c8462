#!/usr/bin/env bash
# Installs what is missing on a Debian machine, and only that. Without arguments: what building and running
# the programs needs. With --tests: also what the tests, the benchmarks and the fuzz build need (test
# frameworks, the independent readers the tests compare against, the real-window test's X server and window
# manager, clang).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

with_tests=0
case "${1:-}" in
  "") ;;
  --tests) with_tests=1 ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

packages=(
  # build
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
  # metafiles: WMF through libwmf, EMF through libemf2svg, both drawn as SVG by Qt SVG
  libwmf-dev libemf2svg-dev fonts-urw-base35
  # libwmf's pkg-config links these without its -dev package depending on them; it draws
  # text with the URW fonts, without which it refuses metafiles
  libexpat1-dev libjpeg-dev libfreetype-dev libpng-dev zlib1g-dev libx11-dev
  # fonts for the Chinese interface and their aliases
  fontconfig fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei fonts-wqy-microhei
  # Qt's own dialogs in the user's language; linked documents and help opened with the desktop's programs
  qt6-translations-l10n xdg-utils
  # an empty window title written to the X server as it is
  libxcb1-dev
)
if ((with_tests)); then
  packages+=(
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # real-window test and screenshots; openbox is the window manager of the real-window tests
    xvfb xauth x11-utils imagemagick xdotool openbox
    # independent Jet readers and RTF converter, used by tests and benchmarks
    mdbtools unrtf nodejs poppler-utils
    # fuzzing
    clang libclang-rt-14-dev
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with the machine's Node.js here; take Debian's only where there is none.
if ((with_tests)); then
  command -v npm >/dev/null 2>&1 || missing+=(npm)
fi

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The second independent Jet reader, pinned, for the tests.
if ((with_tests)) && [ -f "$here/tests/oracle/package.json" ] && [ ! -d "$here/tests/oracle/node_modules/mdb-reader" ]; then
  (cd "$here/tests/oracle" && npm ci --no-audit --no-fund --loglevel=error)
fi
