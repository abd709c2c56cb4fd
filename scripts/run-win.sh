#!/bin/bash
# Usage: run-win.sh [ARGUMENT...]
# Opens the magazine in dist/ under Wine. The prefix, and so the settings, are in build/wine.
set -euo pipefail
source "$(dirname "$0")/common.sh"

export WINEPREFIX=$PWD/build/wine WINEDEBUG=${WINEDEBUG:--all}
scripts/wine-prefix.sh "$WINEPREFIX"

say "Opening the magazine"
cd dist
exec wine vornwin.exe "$@"
