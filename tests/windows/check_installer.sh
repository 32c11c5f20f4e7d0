#!/usr/bin/env bash
# The Windows installer under Wine, as the self-update and an administrator run it: installed
# silently with /silent and with /S into Program Files\Velkaro, with its shortcuts, its version
# in its details and its uninstall entry; a newer installer replaces an older installation once
# the running program has closed, keeping the data folder and the choice of a desktop shortcut;
# the uninstaller removes the program and leaves C:\Velkaro\ as it was.
#
# The programs are small stand-ins built here (the MinGW runtime is what they need); given a
# Windows build and its prefix, the real program is installed and started too.
#
# usage: check_installer.sh SOURCE_DIR WORK_DIR [WINDOWS_BUILD_DIR PREFIX]
set -euo pipefail
[[ $# -eq 2 || $# -eq 4 ]] || { echo "usage: $0 SOURCE_DIR WORK_DIR [WINDOWS_BUILD_DIR PREFIX]" >&2; exit 2; }
source_dir=$(realpath "$1")
work=$2
real_build=${3:-}
real_prefix=${4:-}
# shellcheck source=tests/windows/common.sh
source "$source_dir/tests/windows/common.sh"
need_tools x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump makensis wrestool wine wineboot wineserver
installer=$source_dir/scripts/windows/installer.sh

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
cd "$work"
# No display: an installer that is not silent waits for a click and runs into the time limit.
unset DISPLAY WAYLAND_DISPLAY
make_wine_prefix "$work/wine"
drive=$WINEPREFIX/drive_c
program_dir=$drive/Program\ Files/Velkaro
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velkaro'

run() { # a Windows program, to its end and the end of what it started
    local status=0
    timeout 60 wine "$@" || status=$?
    timeout 60 wineserver --wait || true
    return "$status"
}
registry_value() { # KEY NAME
    wine reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2 \+REG_[A-Z_]\+ \+//p"
}
expect_equal() { # WHAT HAVE WANT
    [[ $2 == "$3" ]] || fail "$1 is '$2', not '$3'"
}
installed_files() {
    (cd "$program_dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

# Two versions of a stand-in: the older with a second program that the newer no longer has.
mkdir -p v1 v2
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 "$source_dir/tests/windows/ThreadProbe.cpp" -o v1/velkaro.exe
cp v1/velkaro.exe v1/velkaro-old-tool.exe
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 "$source_dir/tests/windows/ThreadProbe.cpp" -o v2/velkaro.exe
mkdir -p prefix/bin
bash "$installer" --version 1.0.1 --output "$work/setup-1.0.1.exe" v1 prefix v1/velkaro.exe v1/velkaro-old-tool.exe >/dev/null
bash "$installer" --version 1.0.2 --output "$work/setup-1.0.2.exe" v2 prefix v2/velkaro.exe >/dev/null

# The installer's own details carry the version, as Explorer shows them.
details=$(wrestool -x --raw --type=16 setup-1.0.1.exe | iconv -f UTF-16LE -t UTF-8 -c | tr -d '\0')
[[ $details == *"ProductVersion1.0.1"* ]] || fail "the installer's details do not carry ProductVersion 1.0.1: $details"
[[ $details == *"Εγκατάσταση του Velkaro 1.0.1"* ]] || fail "the installer's description is not the Greek one: $details"

# The self-update's way: /silent.
run setup-1.0.1.exe /silent || fail "setup-1.0.1.exe /silent ended with $?"
expect_equal "the installed files" "$(installed_files)" \
    "$(printf '%s\n' libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll uninstall.exe velkaro-old-tool.exe velkaro.exe)"
output=$(cd "$program_dir" && timeout 60 wine velkaro.exe | tr -d '\r') || true
expect_equal "the installed program's output" "$output" "sum 500500"
declare -A expected=(
    [DisplayName]=Velkaro
    [DisplayVersion]=1.0.1
    [Publisher]=Velkaro
    [UninstallString]='"C:\Program Files\Velkaro\uninstall.exe"'
    [QuietUninstallString]='"C:\Program Files\Velkaro\uninstall.exe" /S'
    [DisplayIcon]='C:\Program Files\Velkaro\velkaro.exe,0'
    [InstallLocation]='C:\Program Files\Velkaro'
)
for name in "${!expected[@]}"; do
    expect_equal "the uninstall entry's $name" "$(registry_value "$uninstall_key" "$name")" "${expected[$name]}"
done
size=$(registry_value "$uninstall_key" EstimatedSize)
# The stand-in's files take about 2 MB: the size is in KB.
((size > 1500 && size < 4000)) || fail "the uninstall entry's EstimatedSize is '$size' KB"
for link in "ProgramData/Microsoft/Windows/Start Menu/Programs/Velkaro.lnk" "users/Public/Desktop/Velkaro.lnk"; do
    if [[ -f $drive/$link ]]; then
        target=$(strings -el "$drive/$link" | grep -c 'C:\\Program Files\\Velkaro\\velkaro.exe' || true)
        ((target > 0)) || fail "$link does not start C:\\Program Files\\Velkaro\\velkaro.exe"
    else
        fail "no shortcut $link"
    fi
done

# The agency's data, which nothing may touch.
mkdir -p "$drive/Velkaro/Data"
printf '[update]\nurl=http://127.0.0.1/\n' >"$drive/Velkaro/velkaro.ini"
printf 'kept\n' >"$drive/Velkaro/Data/stock.dat"
data_before=$(cd "$drive/Velkaro" && find . -type f -exec md5sum {} + | LC_ALL=C sort)

# An administrator took the desktop shortcut away at the first installation; an update keeps
# that choice.
wine reg add 'HKLM\Software\Velkaro' /v DesktopShortcut /t REG_DWORD /d 0 /f /reg:64 >/dev/null
rm "$drive/users/Public/Desktop/Velkaro.lnk"

# The update is started while the program is still open, as the self-update does: it waits
# for the program to close, then replaces it.
(cd "$program_dir" && wine velkaro.exe --stay 5 >/dev/null 2>&1 &)
sleep 2
started=$SECONDS
run setup-1.0.2.exe /S || fail "setup-1.0.2.exe /S ended with $?"
((SECONDS - started >= 2)) || fail "the update did not wait for the open program to close"
expect_equal "the files after the update" "$(installed_files)" \
    "$(printf '%s\n' libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll uninstall.exe velkaro.exe)"
cmp -s "$program_dir/velkaro.exe" v2/deploy/velkaro.exe || fail "the update did not replace velkaro.exe"
expect_equal "the version after the update" "$(registry_value "$uninstall_key" DisplayVersion)" 1.0.2
[[ -f "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Velkaro.lnk" ]] || fail "the update lost the Start-menu entry"
[[ ! -e "$drive/users/Public/Desktop/Velkaro.lnk" ]] || fail "the update put back the desktop shortcut the administrator had removed"
expect_equal "the data folder after the update" "$(cd "$drive/Velkaro" && find . -type f -exec md5sum {} + | LC_ALL=C sort)" "$data_before"

# A program that does not close: the silent installer gives up with an error, changing
# nothing. (A short wait, so that the trial does not take the full half minute.)
makensis -V1 -INPUTCHARSET UTF8 -DVERSION=1.0.3 -DWAIT_TRIES=4 -DPROGRAM_FILES="$work/v1/installer/files.nsh" \
    -DOUTFILE="$work/setup-busy.exe" "$source_dir/packaging/windows/velkaro.nsi"
(cd "$program_dir" && wine velkaro.exe --stay 8 >/dev/null 2>&1 &)
sleep 2
status=0
timeout 60 wine setup-busy.exe /S || status=$?
expect_equal "the exit code of an installer that found the program open" "$status" 2
timeout 60 wineserver --wait || true
cmp -s "$program_dir/velkaro.exe" v2/deploy/velkaro.exe || fail "the installer changed velkaro.exe while the program was open"
expect_equal "the version after the refused update" "$(registry_value "$uninstall_key" DisplayVersion)" 1.0.2

# The uninstaller copies itself away and runs from there: run() waits for it too.
run "C:\\Program Files\\Velkaro\\uninstall.exe" /S || fail "uninstall.exe /S ended with $?"
[[ ! -e $program_dir ]] || fail "the uninstaller left $(installed_files)"
! wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1 || fail "the uninstaller left its entry in the registry"
[[ ! -e "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Velkaro.lnk" ]] || fail "the uninstaller left the Start-menu entry"
expect_equal "the data folder after the uninstall" "$(cd "$drive/Velkaro" && find . -type f -exec md5sum {} + | LC_ALL=C sort)" "$data_before"

# The real program, when its Windows build is given.
if [[ -n $real_build ]]; then
    bash "$installer" --work "$work/real" --output "$work/real/VelkaroSetup.exe" "$real_build" "$real_prefix" >/dev/null
    run "$work/real/VelkaroSetup.exe" /silent || fail "VelkaroSetup.exe /silent ended with $?"
    for file in velkaro.exe velkaro-cipher.exe Qt6Core.dll qt.conf platforms/qwindows.dll styles/qwindowsvistastyle.dll uninstall.exe; do
        [[ -f $program_dir/$file ]] || fail "the installed program has no $file"
    done
    version=$(sed -n 's/^project(Velkaro VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
    expect_equal "the real installer's version" "$(registry_value "$uninstall_key" DisplayVersion)" "$version"
    # The program carries its icon under the name Qt gives its windows, and the version.
    wrestool -l "$program_dir/velkaro.exe" | grep -q "name='IDI_ICON1'.*type=group_icon" ||
        fail "the installed velkaro.exe has no icon IDI_ICON1"
    resource=$(wrestool -x --raw --type=16 "$program_dir/velkaro.exe" | iconv -f UTF-16LE -t UTF-8 -c | tr -d '\0')
    [[ $resource == *"ProductVersion$version"* ]] || fail "the installed velkaro.exe's details do not carry $version: $resource"
    [[ $resource == *"Velkaro: το απόθεμα των σκρατς του πρακτορείου"* ]] || fail "velkaro.exe's description is not the Greek one"
    output=$(cd "$program_dir" && timeout 60 wine velkaro.exe --version 2>&1 | tr -d '\r') || true
    expect_equal "the installed velkaro.exe --version" "$output" "v.$version"
    # The firewall button's back end is in the program: the COM entry points it calls are
    # imported from Windows' own libraries, and the firewall's class identifiers (in the byte
    # order of memory) are in it, since they are defined there rather than taken from a library.
    imports=$(x86_64-w64-mingw32-objdump -p "$program_dir/velkaro.exe")
    for entry in ole32.dll:CoInitializeEx ole32.dll:CoCreateInstance ole32.dll:CoUninitialize \
        OLEAUT32.dll:SysAllocStringLen OLEAUT32.dll:SysFreeString KERNEL32.dll:FormatMessageW; do
        awk -v dll="${entry%%:*}" -v name="${entry#*:}" '
            /DLL Name:/ { inside = tolower($3) == tolower(dll) }
            inside && $NF == name { found = 1 }
            END { exit !found }' <<<"$imports" || fail "the installed velkaro.exe does not import ${entry#*:} from ${entry%%:*}"
    done
    for guid in 304CE942-6E39-40D8-943A-B913C40C9CD4 EC9846B3-2762-4A6B-A214-6ACB603462D2; do
        IFS=- read -r a b c d e <<<"$guid"
        bytes=$(printf '%s' "${a:6:2}${a:4:2}${a:2:2}${a:0:2}${b:2:2}${b:0:2}${c:2:2}${c:0:2}$d$e" | tr 'A-F' 'a-f')
        od -An -v -tx1 "$program_dir/velkaro.exe" | tr -d ' \n' | grep -q "$bytes" ||
            fail "the installed velkaro.exe does not hold the firewall's class $guid"
    done
    output=$(cd "$program_dir" && timeout 60 wine velkaro-cipher.exe encrypt --deterministic 1234 2>&1 | tr -d '\r') ||
        fail "the installed velkaro-cipher.exe did not run: $output"
    run "C:\\Program Files\\Velkaro\\uninstall.exe" /S || fail "uninstall.exe /S ended with $?"
    [[ ! -e $program_dir ]] || fail "the uninstaller left $(installed_files)"
    expect_equal "the data folder after the real uninstall" "$(cd "$drive/Velkaro" && find . -type f -exec md5sum {} + | LC_ALL=C sort)" "$data_before"
fi

timeout 60 wineserver --kill || true
((failures == 0)) || { echo "$failures failures" >&2; exit 1; }
echo "the installer installs, updates and uninstalls silently, leaving the data folder"
