#!/usr/bin/env bash
# Runs one cross-built test program under Wine, as CTest's emulator for the Windows build.
#
#   run_test.sh --prepare STATE_DIR MINGW_PREFIX
#       makes the Wine prefix and the folder of the compiler's runtime DLLs in STATE_DIR, once
#       for all the tests (a CTest fixture), since Wine must not make one prefix from several
#       processes at once.
#   run_test.sh STATE_DIR MINGW_PREFIX PROGRAM [ARGUMENTS...]
#       runs PROGRAM. QtTest's plain logger writes to the debugger's channel on Windows, so the
#       log goes to a file that is printed afterwards.
#
# The test's exit code is the program's: CTest reads skips and failures from it as on Linux.
set -uo pipefail

usage() {
    echo "usage: $0 --prepare STATE_DIR MINGW_PREFIX | STATE_DIR MINGW_PREFIX PROGRAM [ARGUMENTS...]" >&2
    exit 2
}

environment() {
    local state=$1 prefix=$2
    export WINEPREFIX=$state/wine WINEDEBUG=-all
    export WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=;mshtml='
    # Debian's Wine loads the sysroot's zlib1.dll itself; offered once more on WINEPATH it stops
    # Wine from loading kernel32, so the compiler's runtime comes from a folder of its own.
    export WINEPATH="$state/runtime;$prefix/bin"
}

if [[ ${1:-} == --prepare ]]; then
    [[ $# -eq 3 ]] || usage
    state=$2
    prefix=$3
    rm -rf "$state"
    mkdir -p "$state/runtime"
    runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
    ln -sf "$runtime"/*.dll /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$state/runtime"/
    environment "$state" "$prefix"
    wineboot --init >/dev/null 2>&1
    wineserver --wait
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
        echo "Wine made no prefix in $WINEPREFIX" >&2
        exit 1
    fi
    # Wine hands no QT_ variable to a Windows process: the offscreen platform every test and
    # every program it starts runs on comes from the user's environment in the registry.
    wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1
    # That platform of a Windows Qt reads its fonts from one folder, QT_QPA_FONTDIR (it has no
    # fontconfig, and its default folder in the Qt prefix is empty): the fonts fontconfig gives
    # the Linux tests for the program's Tahoma, so that both builds lay out the same widths.
    # Wine's own Tahoma (fonts-wine) has no Greek letters.
    mkdir -p "$state/fonts"
    for style in "" :weight=bold :slant=italic :weight=bold:slant=italic; do
        font=$(fc-match -f '%{file}' "Tahoma$style")
        [[ -f $font ]] || { echo "fontconfig has no font for Tahoma$style" >&2; exit 1; }
        ln -sf "$font" "$state/fonts/"
    done
    wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "Z:${state//\//\\}\\fonts" /f >/dev/null 2>&1
    wineserver --wait
    echo "Wine prefix ready in $WINEPREFIX"
    exit 0
fi

[[ $# -ge 3 ]] || usage
state=$1
prefix=$2
program=$3
shift 3
[[ -f $state/wine/system.reg ]] || { echo "no Wine prefix in $state: the wine_prefix test makes it" >&2; exit 1; }
environment "$state" "$prefix"

log=$(mktemp "$state/log-$(basename "$program" .exe)-XXXXXX.txt")
output=$(mktemp "$state/output-$(basename "$program" .exe)-XXXXXX.txt")
trap 'rm -f "$log" "$output"' EXIT
# The first Wine process of the prefix starts the wineserver and Wine's services, which keep
# its standard error open until the last test of the prefix ends: given CTest's pipe, they would
# hold this test open that long. They get a file, printed afterwards.
# The Linux programs a test starts (its loopback servers) inherit this mark, by which those a
# test left running, as one that crashed does, end with it. Wine's own processes, which the
# first test of the prefix starts for all, carry it too and are spared.
export VELKARO_TEST_RUN="$$-$RANDOM"
# Wine's drive Z: is the root of this machine. While the prefix's services start, under the
# load of many tests starting at once, Wine now and then fails to start a program at all
# ("Application could not be started"): that start, which ran no test, is tried again.
for attempt in 1 2 3; do
    wine "$program" -o "Z:${log//\//\\},txt" "$@" </dev/null >"$output" 2>&1
    rc=$?
    [[ $rc -ne 0 && ! -s $log ]] && grep -q "could not be started" "$output" || break
    echo "Wine did not start $(basename "$program") (attempt $attempt), trying again:" >&2
    cat "$output" >&2
    sleep 2
done
for process in /proc/[0-9]*; do
    [[ $(readlink "$process/exe" 2>/dev/null) == */wine/* ]] && continue
    if grep -qsxzF "VELKARO_TEST_RUN=$VELKARO_TEST_RUN" "$process/environ"; then
        kill -KILL "${process#/proc/}" 2>/dev/null
    fi
done
cat "$output" "$log"
exit $rc
