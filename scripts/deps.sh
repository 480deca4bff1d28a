#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lexmira need.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl1-mesa-dev
      libsqlcipher-dev sqlcipher libzip-dev python3-fonttools fonts-dejavu-core
      fonts-arphic-uming fonts-arphic-ukai fonts-wqy-microhei xvfb xauth
      libreoffice-writer-nogui libreoffice-calc-nogui poppler-utils dpkg-dev file desktop-file-utils appstream
      libespeak-ng-dev espeak-ng-data qt6-multimedia-dev libqt6multimedia6 pulseaudio)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
