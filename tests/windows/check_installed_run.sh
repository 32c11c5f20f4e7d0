#!/usr/bin/env bash
# One working day of the installed program under Wine, as an agency's operator has it: the
# installer installs silently; the program, started from Program Files on an empty C:\Velkaro\,
# makes its folders and velkaro.ini and asks for the agency number; a game is added to the
# catalogue, a pack received by its barcode, the first registration made, a pack opened and the
# shift closed; the till's tamiodata.zel in c:/tamiodata then holds the stock total, as the till
# deciphers it (AES-128-CBC, the vector before the ciphertext). The window is closed as the
# operator closes it, and the uninstaller removes the program and leaves the data folder.
#
# The window is driven with keys where its own behaviour gives the focus (boxes, the tab bar,
# the reception field) and with clicks at places of its fixed layout elsewhere; a screenshot of
# every step is kept in WORK_DIR/shots.
#
# usage: check_installed_run.sh SOURCE_DIR WORK_DIR WINDOWS_BUILD_DIR PREFIX
set -euo pipefail
[[ $# -eq 4 ]] || { echo "usage: $0 SOURCE_DIR WORK_DIR WINDOWS_BUILD_DIR PREFIX" >&2; exit 2; }
source_dir=$(realpath "$1")
work=$2
build=$(realpath "$3")
prefix=$4
# shellcheck source=tests/windows/common.sh
source "$source_dir/tests/windows/common.sh"
need_tools wine wineboot wineserver makensis Xvfb openbox xdotool openssl perl

rm -rf "$work"
mkdir -p "$work/shots"
work=$(realpath "$work")
cd "$work"
setup=$build/VelkaroSetup.exe
[[ -f $setup ]] || bash "$source_dir/scripts/windows/installer.sh" "$build" "$prefix" >/dev/null

start_desktop "$work"

make_wine_prefix "$work/wine"
drive=$WINEPREFIX/drive_c
program_dir=$drive/Program\ Files/Velkaro
data=$drive/Velkaro
till=$drive/tamiodata

step=0
shot() { # NAME: the screen as the operator sees it now, when ImageMagick is there
    step=$((step + 1))
    command -v import >/dev/null || return 0
    import -window root "$work/shots/$(printf %02d "$step")-$1.png" 2>/dev/null || true
}
# Waits up to 30 s for a visible window called NAME; prints its id.
window_called() {
    local id
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1) || true
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}
# The main window: the widest one called Velkaro, as its boxes carry the same name.
main_window() {
    local id width
    for _ in $(seq 150); do
        for id in $(xdotool search --onlyvisible --name '^Velkaro$' 2>/dev/null); do
            width=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/^ *Geometry: \([0-9]*\)x.*/\1/p')
            ((${width:-0} > 800)) && { echo "$id"; return 0; }
        done
        sleep 0.2
    done
    return 1
}
visible_windows() {
    xdotool search --onlyvisible --name . 2>/dev/null | wc -l
}
# Waits up to 30 s for FILE to change from the md5 WAS.
changed() { # FILE WAS
    for _ in $(seq 150); do
        [[ -f $1 && $(md5sum <"$1") != "$2" ]] && return 0
        sleep 0.2
    done
    return 1
}
sum_of() { [[ -f $1 ]] && md5sum <"$1" || echo none; }
# The stock total as the till reads it.
till_total() {
    local text key
    [[ -f $till/tamiodata.zel ]] || { echo "no tamiodata.zel"; return 0; }
    text=$(tr -d '\r\n' <"$till/tamiodata.zel")
    key=$(printf %s 'VelkaroZel2016!K' | od -An -tx1 | tr -d ' \n')
    printf %s "${text:32}" | perl -pe 's/(..)/chr hex $1/ge' | openssl enc -d -aes-128-cbc -K "$key" -iv "${text:0:32}" 2>/dev/null || echo "a text it cannot decipher"
}
# A click at X,Y of the main window's inside, where its fixed layout puts a control.
click_at() {
    xdotool mousemove --window "$main" "$1" "$2" click 1
    sleep 0.5
}
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
# Whether the installed program runs in this Wine prefix (other checks may run one of their own).
program_running() {
    local pid
    for pid in $(pgrep -f 'Program Files.Velkaro.velkaro.exe'); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
    done
    return 1
}
type_text() { xdotool type --delay 40 "$1"; }

started=$SECONDS
timeout 120 wine "$setup" /S || fail "VelkaroSetup.exe /S ended with $?"
timeout 60 wineserver --wait || true
[[ -f $program_dir/velkaro.exe ]] || { fail "the installer put no velkaro.exe in Program Files\\Velkaro"; exit 1; }
[[ ! -e $data && ! -e $till ]] || fail "C:\\Velkaro or c:/tamiodata exists before the first start"

# The start on an empty data folder, from the Start-menu entry's folder.
(cd "$program_dir" && exec wine velkaro.exe >"$work/velkaro.out" 2>&1) &
main=$(main_window) || { shot no-window; fail "the installed program opened no window"; exit 1; }
sleep 3
shot start
[[ -d $data && -d $data/backups ]] || fail "the program made no C:\\Velkaro\\backups"
[[ -d $till ]] || fail "the program made no c:/tamiodata"
# QSettings writes Windows line endings there.
tr -d '\r' <"$data/velkaro.ini" 2>/dev/null | grep -qx 'key=VelkaroZel2016!K' || fail "the program wrote no velkaro.ini with its defaults"

# The box of a first start: the registry is still to be built. Enter takes its OK.
[[ $(visible_windows) -ge 2 ]] || fail "no box at the first start"
keys Return
# The agency number is asked a few seconds later: its field has the focus, Enter moves to the
# button, which the space key presses.
sleep 4
shot agency-number
type_text 123456
keys Return space
for _ in $(seq 50); do [[ -f $data/gridoset.zel ]] && break; sleep 0.2; done
[[ -f $data/gridoset.zel ]] || fail "the agency number was not saved"

# The catalogue is empty: one game added by hand on ΡΥΘΜΙΣΕΙΣ. The tab bar has the focus.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
keys Right Right Right Right
shot settings
click_at 58 529 # ΚΩΔΙΚΟΣ
type_text 0123
keys Return
type_text GAME
keys Return
type_text 2
keys Return Return
sleep 1
shot game-added
[[ -f $data/skratscode.zel ]] || fail "the game was not added to the catalogue"

# ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ: the reception field takes the focus; a pack of 150 tickets of 2 euros.
click_at 351 16 # ΚΛΕΙΣΤΑ ΠΑΚΕΤΑ
sleep 1
before=$(sum_of "$till/tamiodata.zel")
type_text 0123000000100042
keys Return
changed "$till/tamiodata.zel" "$before" || fail "the reception wrote no tamiodata.zel"
shot received
[[ -f $till/tamiodata.zel && $(till_total) == 300 ]] || fail "the till reads '$(till_total)' after the reception, not 300"
[[ -f $data/paralavi.zel && -f $data/kleista.zel ]] || fail "the reception saved no paralavi.zel and kleista.zel"

# ΑΝΟΙΧΤΑ ΠΑΚΕΤΑ: the first registration of the stock.
click_at 222 16 # ΑΝΟΙΧΤΑ ΠΑΚΕΤΑ
sleep 1
click_at 849 604 # ΠΡΩΤΗ ΚΑΤΑΧΩΡΗΣΗ
for _ in $(seq 50); do [[ -f $data/istoriko.zel ]] && break; sleep 0.2; done
shot first-registration
[[ -f $data/istoriko.zel ]] || fail "the first registration saved no istoriko.zel"

# A shift: cleared for a new count, the pack opened at ticket 050 (51 tickets left), closed.
click_at 530 604 # ΚΑΘΑΡΙΣΜΟΣ ΓΙΑ ΝΕΑ ΜΕΤΡΗΣΗ
click_at 415 54 # the scan field
type_text 0123000000105042
keys Return
shot scanned
before=$(sum_of "$till/tamiodata.zel")
click_at 849 604 # ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ
# The till's scratch sales, typed into the closing's window (its field has the focus), then
# ΣΥΝΕΧΕΙΑ, the button after the field: Enter would be ΑΚΥΡΟ.
if tillWindow=$(window_called 'ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ'); then
    xdotool windowactivate --sync "$tillWindow" 2>/dev/null || xdotool windowfocus --sync "$tillWindow"
    shot till-window
    type_text 190
    keys Tab space
else
    fail "the closing showed no window for the till's sales"
fi
changed "$till/tamiodata.zel" "$before" || fail "the closing wrote no tamiodata.zel"
notice=$(window_called 'ΕΝΗΜΕΡΩΣΗ ΓΙΑ ΠΑΡΑΓΓΕΛΙΑ ΣΚΡΑΤΣ.') || fail "no order notice after the closing"
shot closed
[[ $(till_total) == 102 ]] || fail "the till reads '$(till_total)' after the closing, not 102"
for file in istoriko.zel polisismeras.zel trexon.zel ola.zel skratsback.zel tameio.zel velkaro.ini; do
    [[ -s $data/$file ]] || fail "the data folder has no $file after the closing"
done
ls "$data"/backups/velkaro-*-closing.tar.gz >/dev/null 2>&1 || fail "the closing made no backup"

# Closed as the operator closes it: the notice, then the main window.
if [[ -n ${notice:-} ]]; then
    xdotool windowactivate --sync "$notice" 2>/dev/null || xdotool windowfocus --sync "$notice"
    keys alt+F4
fi
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
keys alt+F4
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Velkaro$' >/dev/null 2>&1 || break; sleep 0.2; done
shot after-close
! xdotool search --onlyvisible --name '^Velkaro$' >/dev/null 2>&1 || fail "the main window did not close"
data_before=$(cd "$data" && find . -type f ! -name velkaro.log -exec md5sum {} + | LC_ALL=C sort)
# The process ends with its window: an update's installer waits for velkaro.exe to end. One
# that stays is a fault; it is ended with the rest of Wine so that the uninstaller can run.
for _ in $(seq 50); do program_running || break; sleep 0.2; done
if program_running; then
    fail "velkaro.exe was still running 10 s after its window closed (ended with wineserver --kill)"
    timeout 30 wineserver --kill || true
fi

timeout 120 wine "C:\\Program Files\\Velkaro\\uninstall.exe" /S || fail "uninstall.exe /S ended with $?"
timeout 60 wineserver --wait || true
[[ ! -e $program_dir ]] || fail "the uninstaller left $(cd "$program_dir" && find . -type f | head -n 5)"
[[ $(cd "$data" && find . -type f ! -name velkaro.log -exec md5sum {} + | LC_ALL=C sort) == "$data_before" ]] ||
    fail "the uninstaller changed the data folder"
[[ $(till_total) == 102 ]] || fail "the uninstaller changed c:/tamiodata"

echo "the installed run took $((SECONDS - started)) s; screenshots in $work/shots"
((failures == 0)) || { echo "$failures failures" >&2; exit 1; }
echo "the installed program received a pack and closed a shift under Wine; the uninstaller left its data"
