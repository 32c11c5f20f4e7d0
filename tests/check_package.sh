#!/usr/bin/env bash
# The Debian package on this machine, as an agency installs it: cpack builds it, apt-get
# installs it with the dependencies its control file names (and nothing it only recommends),
# the installed program starts on an empty data folder and shows its window, and a purge then
# leaves nothing of the package behind, the data folder untouched.
#
# Installs into the system: it needs root and apt-get, and is skipped (exit 77) without them or
# when velkaro is already installed here. The package is removed whatever happens.
#
# usage: check_package.sh CPACK BUILD_FOLDER WORK_FOLDER VERSION
set -euo pipefail
[[ $# -eq 4 ]] || { echo "usage: $0 CPACK BUILD_FOLDER WORK_FOLDER VERSION" >&2; exit 2; }
cpack=$1
build=$2
work=$3
version=$4

skip() {
    echo "Skipped: $*"
    exit 77
}
[[ $(id -u) -eq 0 ]] || skip "installing a package into the system needs root."
for tool in apt-get dpkg dpkg-deb dpkg-query dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || skip "$tool is missing: not a Debian system with dpkg-dev."
done
state=$(dpkg-query -W -f='${db:Status-Status}' velkaro 2>/dev/null || true)
[[ -z $state || $state == not-installed ]] || skip "velkaro is present here ($state); the test would replace and remove it."

export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
rm -rf "$work"
mkdir -p "$work"
installed=false
program_pid=
cleanup() {
    local status=$?
    [[ -z $program_pid ]] || kill "$program_pid" 2>/dev/null || true
    if $installed && dpkg-query -W velkaro >/dev/null 2>&1; then
        echo "Removing the package after a failure"
        apt-get remove --purge -y -q velkaro >/dev/null 2>&1 || dpkg --purge velkaro || true
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

run_logged() {
    local log=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "FAIL: $*" >&2
        exit 1
    fi
}

# The package, as the README's release steps build it.
run_logged "$work/cpack.log" "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package"
architecture=$(dpkg --print-architecture)
deb=$work/package/velkaro_${version}_$architecture.deb
[[ -f $deb ]] || { ls "$work/package" >&2; echo "FAIL: cpack made no $(basename "$deb")" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
echo "$(basename "$deb"): $(field Package) $(field Version), section $(field Section)"
echo "Depends: $(field Depends)"
echo "Recommends: $(field Recommends)"
[[ $(field Package) == velkaro && $(field Version) == "$version" && $(field Section) == office ]] ||
    { echo "FAIL: wrong package name, version or section" >&2; exit 1; }
[[ -n $(field Maintainer) && -n $(field Homepage) && -n $(field Description) ]] ||
    { echo "FAIL: the control file lacks a maintainer, homepage or description" >&2; exit 1; }
# Computed from the programs: the Qt libraries they link, with versions.
for library in libc6 libqt6widgets6 libqt6multimedia6 libqt6charts6 libarchive13 libxlsxwriter4; do
    [[ ", $(field Depends)," == *", $library ("* ]] ||
        { echo "FAIL: Depends lacks $library with its version" >&2; exit 1; }
done

# Installed by apt-get like an agency would, the dependencies from the control file alone.
installed=true
run_logged "$work/install.log" apt-get install -y -q --no-install-recommends "$deb"
dpkg-query -L velkaro >"$work/files"
echo "Installed $(wc -l <"$work/files") paths"

answer=$(/usr/bin/velkaro --version)
[[ $answer == "v.$version" ]] || { echo "FAIL: /usr/bin/velkaro --version says '$answer'" >&2; exit 1; }
[[ $(/usr/bin/velkaro-cipher --data-dir "$work/cipher" encrypt 1250 |
    /usr/bin/velkaro-cipher --data-dir "$work/cipher" decrypt) == 1250 ]] ||
    { echo "FAIL: the installed velkaro-cipher does not give back what it enciphered" >&2; exit 1; }

# The installed program on an empty data folder: it creates the folder with its velkaro.ini and
# keeps running. Its home is a folder of the test's, so that nothing is written to root's.
start_program() { # DATA_FOLDER, then the rest of the command line
    local data=$1
    shift
    HOME=$work/home "$@" --data-dir "$data" --exchange-dir "$work/exchange" >"$data.log" 2>&1 &
    program_pid=$!
    for _ in $(seq 600); do
        [[ -f $data/velkaro.ini ]] && break
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    [[ -f $data/velkaro.ini ]] || { cat "$data.log" >&2; echo "FAIL: no $data/velkaro.ini" >&2; exit 1; }
}
stop_program() {
    kill -0 "$program_pid" 2>/dev/null || { cat "$1.log" >&2; echo "FAIL: the program ended by itself" >&2; exit 1; }
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
}
mkdir -p "$work/home"
start_program "$work/data-offscreen" env QT_QPA_PLATFORM=offscreen /usr/bin/velkaro
sleep 2
stop_program "$work/data-offscreen"
echo "Offscreen: the data folder holds $(ls "$work/data-offscreen" | tr '\n' ' ')"

# On an X display the window itself is looked for, through the xcb platform the package brings.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
    export work
    run_logged "$work/x11.log" xvfb-run -a bash -c '
        HOME=$work/home QT_QPA_PLATFORM=xcb /usr/bin/velkaro --data-dir "$work/data-x11" --exchange-dir "$work/exchange" &
        pid=$!
        for _ in $(seq 300); do
            if window=$(xdotool search --onlyvisible --name "^Velkaro$" 2>/dev/null | head -n 1) && [[ -n $window ]]; then
                echo "window $window: $(xdotool getwindowname "$window")"
                kill $pid
                wait $pid 2>/dev/null
                exit 0
            fi
            kill -0 $pid 2>/dev/null || { echo "the program ended by itself"; exit 1; }
            sleep 0.1
        done
        kill $pid
        echo "no window named Velkaro"
        exit 1'
    echo "X11: $(cat "$work/x11.log")"
    [[ -f $work/data-x11/velkaro.ini ]] || { echo "FAIL: no velkaro.ini under X11" >&2; exit 1; }
else
    echo "X11 window not looked for: xvfb-run or xdotool is missing"
fi

run_logged "$work/remove.log" apt-get remove --purge -y -q velkaro
installed=false

# Nothing of the package is left: every file is gone, and so is every folder no other package
# holds and nothing else fills.
left=0
while IFS= read -r path; do
    [[ $path == /. ]] && continue
    if [[ -d $path && ! -L $path ]]; then
        dpkg-query -S "$path" >/dev/null 2>&1 && continue
        if [[ -z $(ls -A "$path") ]]; then
            echo "FAIL: empty folder left: $path" >&2
            left=$((left + 1))
        fi
    elif [[ -e $path || -L $path ]]; then
        echo "FAIL: left after the purge: $path" >&2
        left=$((left + 1))
    fi
done <"$work/files"
[[ $left -eq 0 ]] || exit 1
[[ -f $work/data-offscreen/velkaro.ini ]] || { echo "FAIL: the purge touched the data folder" >&2; exit 1; }
echo "Purged: nothing of the package is left; the data folder is kept"
