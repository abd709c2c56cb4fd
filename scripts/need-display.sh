#!/bin/bash
# Usage: need-display.sh
# Fails, and says why, unless a program could open a window.
set -euo pipefail
source "$(dirname "$0")/common.sh"

advice="Run this on a desktop or through ssh -X; or run make dist and take dist/ elsewhere."

[[ ${DISPLAY:-} ]] || die "there is no display to show the magazine on (DISPLAY is not set).
$advice"
scripts/packages.sh display
xdpyinfo &>/dev/null || die "the display $DISPLAY cannot be opened.
$advice"
