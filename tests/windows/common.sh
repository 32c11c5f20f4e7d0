# Shared by the Windows trials: skipping, failing, and a Wine prefix of their own.
# shellcheck shell=bash

skip() {
    echo "Skipped: $*"
    exit 77
}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is missing (Debian packages: g++-mingw-w64-x86-64-posix, nsis, wine, wine64, wine32:i386)."
    done
}

# A Wine prefix inside the trial's folder: no menu entries written for the desktop, and real
# folders where Wine would link the user's Desktop, Documents... to the home folder, so that
# nothing an installer makes lands outside the prefix.
make_wine_prefix() {
    export WINEPREFIX=$1 WINEDLLOVERRIDES=winemenubuilder.exe=d WINEDEBUG=-all
    unset WINEPATH
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
        wineboot --init >/dev/null 2>&1 || true
        wineserver --wait
    fi
    [[ -f $WINEPREFIX/system.reg ]] || { echo "Wine made no prefix in $WINEPREFIX" >&2; exit 1; }
    local folder
    for folder in "$WINEPREFIX"/drive_c/users/*/*; do
        if [[ -L $folder ]]; then
            rm "$folder"
            mkdir "$folder"
        fi
    done
}
