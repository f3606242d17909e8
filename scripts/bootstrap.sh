#!/usr/bin/env bash
# Idempotent set-up of a fresh Debian 12 machine (run as root): Debian packages, then npm ci.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin qt6-tools-dev-tools
  libbrotli-dev libsodium-dev libssl-dev libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev
  libcairo2-dev libpango1.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-tidy-22 faketime libfaketime
  chromium xvfb xauth xdotool x11-utils xclip poppler-utils pulseaudio minisign wrk fonts-dejavu-core curl
  fonts-lohit-deva zbar-tools sqlite3
  libpocketsphinx-dev pocketsphinx-en-us libopus-dev libwebm-dev espeak-ng
  cups cups-client cups-bsd printer-driver-cups-pdf libcups2-dev
  qt6-speech-dev libqt6texttospeech6 qt6-speech-speechd-plugin speech-dispatcher sox
  speech-dispatcher-espeak-ng speech-dispatcher-audio-plugins
)

# One dpkg query for all (a query per package costs seconds on every `make run`).
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null |
  awk '/ install ok installed$/ { print $1 }' || true)
missing=()
for p in "${PACKAGES[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another install on the machine may hold dpkg's lock for a while: wait for it instead of failing.
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when the lock file changed since the last install.
stamp=node_modules/.bootstrap-stamp
if [[ ! -f $stamp ]] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund
  cp package-lock.json "$stamp"
fi
