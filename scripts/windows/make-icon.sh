#!/usr/bin/env bash
# Makes packaging/windows/velkaro.ico, the icon of the Windows program, its shortcuts and its
# installer, from the program's drawn sizes in packaging/icons. The .ico is kept in the
# repository so that building for Windows needs no icon tool; run this after the artwork changes.
# Needs icotool (the Debian package icoutils).
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v icotool >/dev/null || { echo "icotool is missing: apt-get install icoutils" >&2; exit 1; }
icons=packaging/icons
# 16 to 48 as bitmaps, which every Windows version draws; 256 as PNG, the form Windows takes
# for its large size (a bitmap that size would be 256 KB).
icotool --create --output=packaging/windows/velkaro.ico \
    "$icons/velkaro-16.png" "$icons/velkaro-32.png" "$icons/velkaro-48.png" \
    --raw="$icons/velkaro-256.png"
icotool --list packaging/windows/velkaro.ico
