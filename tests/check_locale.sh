#!/usr/bin/env bash
# Fails when the C library cannot load LOCALE. A test run under a locale the system lacks runs
# in the C locale without a word, and passes where it should show what that locale breaks
# (Qt still reads the language from the environment, the C library does not).
#
# usage: check_locale.sh LOCALE
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 LOCALE" >&2; exit 2; }
wanted=$1
# "locale" warns on standard error and falls back to ASCII for a locale it cannot load.
charmap=$(LC_ALL=$wanted locale charmap 2>/dev/null || true)
if [[ $charmap != UTF-8 ]]; then
    echo "The locale $wanted is not on this system (locale -a: $(locale -a | tr '\n' ' '))." >&2
    echo "Make it with: bash scripts/deps.sh test" >&2
    exit 1
fi
echo "The locale $wanted is on this system."
