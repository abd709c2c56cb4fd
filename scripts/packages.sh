#!/bin/bash
# Usage: packages.sh GROUP...
# Installs those Debian packages of the named groups that this machine lacks.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build="cmake ninja-build g++"
cross="$build dpkg-dev xz-utils"
declare -A groups=(
    [native]="$build pkgconf libfreetype-dev libjpeg62-turbo-dev libxmp-dev libgtest-dev
              libgmock-dev libbenchmark-dev libpixman-1-dev libpng-dev fonts-dejavu-core
              fonts-dejavu-extra fonts-liberation fonts-freefont-ttf fonts-opensymbol
              fonts-noto-color-emoji fonts-urw-base35 fonts-lyx fonts-ocr-a fonts-sixtyfour
              fonts-kacst"
    [bench]="libosmesa6-dev"
    [fuzz]="clang libclang-rt-14-dev llvm"
    [win]="$cross g++-mingw-w64-x86-64-win32 nasm"
    [wine]="wine wine64 fonts-wine" # not wine32, which some kernels cannot run
    [display]="x11-utils"
    [dos]="$cross g++-multilib newlib-source nasm"
    [dosbox]="dosbox"
    [e2e]="libx11-dev libxtst-dev xvfb wine wine64 pulseaudio pulseaudio-utils"
    [lint]="clang-format clang-tidy"
)

command -v dpkg-query >/dev/null || die "the build sets itself up on Debian 12 only"

wanted=""
for group; do
    wanted+=" ${groups[$group]?no such group of packages}"
done
installed=$(dpkg-query --show --showformat '${db:Status-Status} ${Package}\n' |
    sed -n 's/^installed //p')
lacking=$(comm -23 <(printf '%s\n' $wanted | sort -u) <(sort -u <<<"$installed") | xargs)
[[ $lacking ]] || exit 0

say "Installing the packages that this machine lacks: $lacking"
advice="as root, run: apt-get update && apt-get install --no-install-recommends $lacking"
apt=(env DEBIAN_FRONTEND=noninteractive apt-get --quiet -o DPkg::Lock::Timeout=300)
if ((EUID != 0)); then
    command -v sudo >/dev/null || die "sudo is not installed; $advice"
    apt=(sudo "${apt[@]}")
fi

# One broken source among several need not stop us: the installation has the last word.
"${apt[@]}" update >&2 || say "Some package lists could not be updated"
"${apt[@]}" install --yes --no-install-recommends $lacking >&2 ||
    die "the packages could not be installed; $advice"
