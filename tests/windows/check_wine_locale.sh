#!/usr/bin/env bash
# Fails unless Wine gives its Windows programs the user locale WINDOWS_NAME when started under
# the Linux locale LOCALE: Wine takes it from LC_ALL, and a rerun of the tests that was meant to
# be Greek would otherwise run in English and prove nothing.
#
# usage: check_wine_locale.sh STATE_DIR LOCALE WINDOWS_NAME   (STATE_DIR as for run_test.sh)
set -uo pipefail
[[ $# -eq 3 ]] || { echo "usage: $0 STATE_DIR LOCALE WINDOWS_NAME" >&2; exit 2; }
state=$1
wanted=$2
name=$3
[[ -f $state/wine/system.reg ]] || { echo "no Wine prefix in $state: the wine_prefix test makes it" >&2; exit 1; }
export WINEPREFIX=$state/wine WINEDEBUG=-all WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=;mshtml='
# Wine writes the user locale it starts with into the user's registry, where programs read it.
got=$(LC_ALL=$wanted wine reg query 'HKCU\Control Panel\International' /v LocaleName </dev/null 2>/dev/null |
    tr -d '\r' | awk '$1 == "LocaleName" { print $3 }')
if [[ $got != "$name" ]]; then
    echo "Under LC_ALL=$wanted Wine's user locale is '${got:-unknown}', not $name." >&2
    exit 1
fi
echo "Under LC_ALL=$wanted Wine's user locale is $name."
