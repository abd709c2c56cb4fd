#!/bin/bash
# Usage: wine-prefix.sh FOLDER
# Makes a Wine prefix for vornwin in the folder, unless an earlier run finished that. Its programs
# run in a virtual desktop, where they can change the display mode whatever the X server allows.
set -euo pipefail
prefix=$(realpath --canonicalize-missing "${1:?usage: wine-prefix.sh FOLDER}")
source "$(dirname "$0")/common.sh"

mkdir -p "$prefix"
exec 9<"$prefix"
flock 9
[[ ! -e $prefix/.done ]] || exit 0

# Wine keeps a folder for its server in the temporary folder, and leaves it there.
TMPDIR=$(mktemp -d)
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

# Without a display Wine shows no box of its own. Nor shall it offer to fetch .NET and a browser,
# or write into the user's menus.
unset DISPLAY
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

set_value() { wine reg add "HKCU\\Software\\Wine\\$1" /v "$2" /d "$3" /f; }

# Debian's Wine does not find its own fonts, and the dialogs take their size from them.
link_fonts() { ln -sf /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts"; }

say "Making a Wine prefix in $prefix (once; about 15 seconds)"
output=$({
    wine wineboot --init &&
        link_fonts &&
        set_value Explorer Desktop Default &&
        set_value 'Explorer\Desktops' Default 800x600 &&
        set_value DllOverrides winemenubuilder.exe "" &&
        wineserver --wait
} 2>&1 9<&-) || die "the Wine prefix could not be made:
$output"
touch "$prefix/.done"
