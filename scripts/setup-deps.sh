#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Only what is missing is installed; running it twice is harmless.
set -euo pipefail

pkgs=(
  build-essential cmake ninja-build pkg-config ccache clang lld libclang-rt-14-dev
  qt6-base-dev libgl-dev
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libsqlite3-dev libpq-dev zlib1g-dev libsodium-dev
  postgresql
  libgtest-dev libgmock-dev googletest libbenchmark-dev librapidcheck-dev
  libxml2-dev
  fonts-noto-cjk qt6-translations-l10n
  python3 sqlite3
  xvfb xauth xdotool xdg-utils file
  poppler-utils
)

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "setup-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
