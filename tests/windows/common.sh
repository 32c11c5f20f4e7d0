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

# A display of its own with a window manager, in the check's folder $1: Wine's windows then take
# the focus and the keys as on a desktop. The server picks a free display itself (-displayfd),
# so that another check's display or a lock left by a killed server holds nothing up. Both end
# with the check, with the Wine prefix's programs; further processes go into background_pids.
background_pids=()
end_background() {
    timeout 30 wineserver --kill 2>/dev/null || true
    local pid
    for pid in "${background_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
start_desktop() {
    local file=$1/display
    trap end_background EXIT
    : >"$file"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
    background_pids+=($!)
    for _ in $(seq 100); do [[ -s $file ]] && break; sleep 0.1; done
    [[ -s $file ]] || { echo "Xvfb named no display" >&2; exit 1; }
    DISPLAY=:$(tr -d '[:space:]' <"$file")
    export DISPLAY
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    background_pids+=($!)
}
