#!/usr/bin/env bash
# The self-update of the installed program under Wine, as an agency meets it: VelkaroSetup.exe
# is installed silently; the vendor's web server (a loopback server on this side of Wine)
# announces a newer version and serves a newer installer signed with the vendor's Ed25519 key,
# whose public key velkaro.ini holds. The operator clicks the update notice; the program
# downloads the installer and its signature, verifies it, starts it with /silent and closes,
# and the newer version replaces the installation and leaves the data folder as it was. Before
# that, an installer changed on the way is refused with the operator's message and never
# started.
#
# The key, the signatures and the server stay on this side: a Windows program gets no handle
# of a Linux program it starts. A screenshot of every step is kept in WORK_DIR/shots.
#
# usage: check_self_update.sh SOURCE_DIR WORK_DIR WINDOWS_BUILD_DIR PREFIX
set -euo pipefail
[[ $# -eq 4 ]] || { echo "usage: $0 SOURCE_DIR WORK_DIR WINDOWS_BUILD_DIR PREFIX" >&2; exit 2; }
source_dir=$(realpath "$1")
work=$2
build=$(realpath "$3")
prefix=$4
# shellcheck source=tests/windows/common.sh
source "$source_dir/tests/windows/common.sh"
need_tools wine wineboot wineserver makensis Xvfb openbox xdotool xclip openssl perl

rm -rf "$work"
mkdir -p "$work/shots" "$work/release" "$work/server"
work=$(realpath "$work")
cd "$work"
setup=$build/VelkaroSetup.exe
[[ -f $setup ]] || bash "$source_dir/scripts/windows/installer.sh" "$build" "$prefix" >/dev/null
version=$(sed -n 's/^project(Velkaro VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
newer=${version%.*}.$((${version##*.} + 1))

start_desktop "$work"

make_wine_prefix "$work/wine"
drive=$WINEPREFIX/drive_c
program_dir=$drive/Program\ Files/Velkaro
data=$drive/Velkaro
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velkaro'

step=0
shot() { # NAME: the screen as the operator sees it now, when ImageMagick is there
    step=$((step + 1))
    command -v import >/dev/null || return 0
    import -window root "$work/shots/$(printf %02d "$step")-$1.png" 2>/dev/null || true
}
registry_value() { # KEY NAME
    wine reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2 \+REG_[A-Z_]\+ \+//p"
}
width_of() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/^ *Geometry: \([0-9]*\)x.*/\1/p'; }
# The main window, whatever its caption: the one visible window wider than 800.
main_window() {
    local id
    for _ in $(seq 150); do
        for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            (($(width_of "$id" || echo 0) > 800)) && { echo "$id"; return 0; }
        done
        sleep 0.2
    done
    return 1
}
# A box of the program: a visible window called Velkaro, narrower than the main window.
box_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Velkaro$' 2>/dev/null); do
        (($(width_of "$id" || echo 0) < 800)) && { echo "$id"; return 0; }
    done
    return 1
}
wait_for_box() {
    for _ in $(seq 150); do box_window && return 0; sleep 0.2; done
    return 1
}
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
focus() { xdotool windowactivate "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true; sleep 0.3; }
# The Linux processes of the installed velkaro.exe in this Wine prefix (another check may run
# its own at the same time).
program_processes() {
    local pid
    for pid in $(pgrep -f 'Program Files.Velkaro.velkaro\.exe' || true); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
    done
    return 0
}
# Waits up to 10 s for the program to end once its window has closed. Under Wine the process
# may stay behind its closed window; it has saved everything by then, so it is ended (the
# installer waits for it).
program_ends() {
    local pids
    for _ in $(seq 50); do
        pids=$(program_processes)
        [[ -z $pids ]] && return 0
        sleep 0.2
    done
    echo "note: velkaro.exe was still running 10 s after its window closed; ended"
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
    for _ in $(seq 50); do [[ -z $(program_processes) ]] && return 0; sleep 0.2; done
    fail "velkaro.exe could not be ended"
}
# Records the first VelkaroSetup.exe that runs in this Wine prefix within 60 s: its arguments,
# one a line, and the folder it runs in.
watch_installer() {
    local pid
    for _ in $(seq 600); do
        for pid in $(pgrep -f 'VelkaroSetup\.exe' || true); do
            tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
            { tr '\0' '\n' <"/proc/$pid/cmdline" | sed '/^$/d'; echo "in $(readlink "/proc/$pid/cwd")"; } >"$work/installer-process"
            return 0
        done
        sleep 0.1
    done
}
start_program() {
    (cd "$program_dir" && exec wine velkaro.exe >>"$work/velkaro.out" 2>&1) &
    main=$(main_window) || { shot no-window; fail "the installed program opened no window"; exit 1; }
}
caption='ΚΑΤΕΒΑΣΤΕ ΤΗΝ ΝΕΑ ΕΚΔΟΣΗ.TA ΔΕΔΟΜΕΝΑ ΣΑΣ ΔΕΝ ΧΑΝΟΝΤΑΙ.Η ΔΙΑΔΙΚΑΣΙΑ ΓΙΝΕΤΕ ΑΥΤΟΜΑΤΑ.'
# Waits up to 30 s for the update notice: the window's caption says so while the notice is up.
notice_shown() {
    for _ in $(seq 150); do
        [[ $(xdotool getwindowname "$main" 2>/dev/null) == "$caption" ]] && return 0
        sleep 0.2
    done
    return 1
}
# The notice spans the window over the tabs: the click goes to its middle.
click_notice() {
    focus "$main"
    xdotool mousemove --window "$main" 500 330 click 1
    sleep 0.5
}
# The data folder but for the log and the installer the update itself downloads.
data_sums() {
    (cd "$data" && find . -type f ! -name 'velkaro.log*' ! -name 'VelkaroSetup.exe*' -exec md5sum {} + | LC_ALL=C sort)
}

# The vendor's release: a newer installer of the same program, its key pair and its signature,
# and a copy changed in one byte on the way.
bash "$source_dir/scripts/windows/installer.sh" --version "$newer" --work "$work/newer" \
    --output "$work/release/VelkaroSetup.exe" "$build" "$prefix" >/dev/null
(
    cd release
    openssl genpkey -algorithm ed25519 -out vendor.key
    openssl pkeyutl -sign -rawin -inkey vendor.key -in VelkaroSetup.exe -out VelkaroSetup.exe.sig
    cp VelkaroSetup.exe tampered.exe
    size=$(stat -c %s tampered.exe)
    perl -e 'open(my $f, "+<", $ARGV[0]) or die; binmode $f; seek($f, $ARGV[1], 0); read($f, my $c, 1);
        seek($f, $ARGV[1], 0); print $f chr(ord($c) ^ 1)' tampered.exe $((size / 2))
    ! cmp -s VelkaroSetup.exe tampered.exe
) || { fail "the release could not be signed"; exit 1; }
public_key=$(openssl pkey -in release/vendor.key -pubout | grep -v -- -----)

# The vendor's server on loopback, ended with this check.
/usr/bin/python3 "$source_dir/tests/support/http_server.py" server/port server </dev/null >server/out 2>&1 &
background_pids+=($!)
for _ in $(seq 100); do [[ -s server/port ]] && break; sleep 0.1; done
port=$(cat server/port)
serve() { # INSTALLER: the newer version announced, INSTALLER served as VelkaroSetup.exe
    cat >server/routes.json <<EOF
{"/lic/?version=true": {"body": "v.$newer\r\n"},
 "/softupdate/VelkaroSetup.exe": {"body_file": "$work/release/$1", "content_type": "application/octet-stream"},
 "/softupdate/VelkaroSetup.exe.sig": {"body_file": "$work/release/VelkaroSetup.exe.sig", "content_type": "application/octet-stream"}}
EOF
}
requested() { # PATH: how many requests the server got for PATH, its query aside
    /usr/bin/python3 -c 'import json,sys; print(sum(1 for l in open(sys.argv[1]) if json.loads(l)["path"].split("?")[0] == sys.argv[2]))' \
        server/requests.jsonl "$1" 2>/dev/null || echo 0
}

started=$SECONDS
timeout 120 wine "$setup" /S || fail "VelkaroSetup.exe /S ended with $?"
timeout 60 wineserver --wait || true
[[ -f $program_dir/velkaro.exe ]] || { fail "the installer put no velkaro.exe in Program Files\\Velkaro"; exit 1; }
[[ $(registry_value "$uninstall_key" DisplayVersion) == "$version" ]] || fail "the installed version is not $version"

# The vendor's installation names its server and its key; the program adds the rest.
mkdir -p "$data"
printf '[server]\r\nhost=127.0.0.1\r\nport=%s\r\nversion_port=%s\r\n[update]\r\npublic_key=%s\r\n' \
    "$port" "$port" "$public_key" >"$data/velkaro.ini"

# The boxes of a start, answered as an operator does: the agency number box (514 by 166) gets
# the number, Enter moves to its button and the space key presses it; a message takes Enter.
# Done when no box has come for 3 s.
answer_boxes() {
    local box quiet=0
    for _ in $(seq 100); do
        if box=$(box_window); then
            quiet=0
            focus "$box"
            if xdotool getwindowgeometry "$box" 2>/dev/null | grep -q 'Geometry: 514x166'; then
                shot agency-number
                xdotool type --delay 40 123456
                keys Return space
            else
                shot box
                keys Return
            fi
        else
            quiet=$((quiet + 1))
            ((quiet < 10)) || return 0
        fi
        sleep 0.3
    done
}

# First start: the notice comes with the boxes of a first start (the registry still to be
# built, the agency number).
serve tampered.exe
start_program
notice_shown || { shot no-notice; fail "no update notice: the window's caption is '$(xdotool getwindowname "$main")'"; }
answer_boxes
[[ -f $data/gridoset.zel ]] || fail "the agency number was not saved"
shot notice

# The installer changed on the way: refused with the operator's message, deleted, never run.
click_notice
shot downloading
if box=$(wait_for_box); then
    shot refused
    # A message box gives its text to the clipboard with Ctrl+C.
    focus "$box"
    keys ctrl+c
    text=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r') || true
    [[ $text == *'Η ΝΕΑ ΕΚΔΟΣΗ ΔΕΝ ΕΓΚΑΤΑΣΤΑΘΗΚΕ: ΤΟ ΑΡΧΕΙΟ ΠΟΥ ΚΑΤΕΒΗΚΕ ΔΕΝ ΦΕΡΕΙ ΤΗΝ ΥΠΟΓΡΑΦΗ ΤΟΥ ΚΑΤΑΣΚΕΥΑΣΤΗ ΚΑΙ ΔΙΑΓΡΑΦΗΚΕ.'* ]] ||
        fail "the box after the changed installer says '$text'"
    keys Return
else
    fail "no box after the changed installer was downloaded"
fi
(($(requested /softupdate/VelkaroSetup.exe) == 1 && $(requested /softupdate/VelkaroSetup.exe.sig) == 1)) ||
    fail "the program did not fetch the installer and its signature once each"
[[ ! -e $data/VelkaroSetup.exe && ! -e $data/VelkaroSetup.exe.download ]] || fail "the changed installer was kept in C:\\Velkaro"
xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$main" || fail "the program closed after the refusal"
[[ $(registry_value "$uninstall_key" DisplayVersion) == "$version" ]] || fail "the changed installer ran"
focus "$main"
keys alt+F4
for _ in $(seq 50); do xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$main" || break; sleep 0.2; done
program_ends

# Next start: the signed installer. The notice clicked, the program downloads, verifies,
# starts the installer with /silent and closes; the installer waits for it, replaces the
# program and keeps the data.
serve VelkaroSetup.exe
start_program
notice_shown || { shot no-notice; fail "no update notice at the second start"; }
answer_boxes
data_before=$(data_sums)
watch_installer &
watcher=$!
click_notice
for _ in $(seq 150); do xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$main" || break; sleep 0.2; done
shot after-update-click
if xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$main"; then
    fail "the program did not close after the click on the notice"
    box_window >/dev/null && fail "a box is open instead"
fi
program_ends
cmp -s "$data/VelkaroSetup.exe" release/VelkaroSetup.exe || fail "C:\\Velkaro\\VelkaroSetup.exe is not the vendor's installer"
wait "$watcher" || true
started_as=$(cat "$work/installer-process" 2>/dev/null) || true
[[ $started_as == "$(printf 'C:\\Velkaro\\VelkaroSetup.exe\n/silent\nin %s' "$data")" ]] ||
    fail "the installer was not started as C:\\Velkaro\\VelkaroSetup.exe /silent in C:\\Velkaro: ${started_as:-it did not run}"
# The silent installer shows no window; one that waited for a click would leave the old version.
for _ in $(seq 60); do
    [[ $(registry_value "$uninstall_key" DisplayVersion) == "$newer" ]] && break
    sleep 1
done
shot installed
timeout 60 wineserver --wait || true
[[ $(registry_value "$uninstall_key" DisplayVersion) == "$newer" ]] ||
    fail "the installation was not replaced: its version is '$(registry_value "$uninstall_key" DisplayVersion)', not $newer"
[[ -f $program_dir/velkaro.exe && -f $program_dir/uninstall.exe ]] || fail "the update left no program in Program Files\\Velkaro"
[[ $(data_sums) == "$data_before" ]] || fail "the update changed the data folder"
output=$(cd "$program_dir" && timeout 60 wine velkaro.exe --version 2>&1 | tr -d '\r') || true
[[ $output == "v.$version" ]] || fail "the updated velkaro.exe --version says '$output'"

echo "the self-update took $((SECONDS - started)) s; screenshots in $work/shots"
((failures == 0)) || { echo "$failures failures" >&2; exit 1; }
echo "the installed program refused a changed installer and updated itself with a signed one under Wine, keeping its data"
