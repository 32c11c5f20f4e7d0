#!/usr/bin/env bash
# Makes the Windows installer from a Windows build: deploys the programs with every DLL and Qt
# plugin they need (deploy.sh) into BUILD_DIR/deploy, lists those files for the NSIS script and
# runs makensis on packaging/windows/velkaro.nsi.
#
# usage: installer.sh [--version X.Y.Z] [--output FILE] [--work DIR] BUILD_DIR PREFIX [EXE...]
#   BUILD_DIR  the Windows build folder (build-windows)
#   PREFIX     the MinGW-w64 prefix it was built against
#   EXE...     the programs, by default BUILD_DIR/src/velkaro.exe and BUILD_DIR/tools/velkaro-cipher.exe;
#              the first is the one the shortcuts start and must be called velkaro.exe
#   --version  the version the installer carries, by default the one the program was built with
#   --output   by default BUILD_DIR/VelkaroSetup.exe
#   --work     where the deployed programs and the file list go, by default BUILD_DIR
set -euo pipefail
repository=$(realpath "$(dirname "$0")/../..")
usage() { echo "usage: $0 [--version X.Y.Z] [--output FILE] [--work DIR] BUILD_DIR PREFIX [EXE...]" >&2; exit 2; }
version=
output=
work=
while [[ $# -gt 0 && $1 == --* ]]; do
    case $1 in
        --version) version=${2:?}; shift 2 ;;
        --output) output=${2:?}; shift 2 ;;
        --work) work=${2:?}; shift 2 ;;
        *) usage ;;
    esac
done
[[ $# -ge 2 ]] || usage
build=$(realpath "$1")
prefix=$2
shift 2
programs=("$@")
if ((${#programs[@]} == 0)); then
    programs=("$build/src/velkaro.exe" "$build/tools/velkaro-cipher.exe")
fi
[[ $(basename "${programs[0]}") == velkaro.exe ]] || { echo "the first program must be velkaro.exe" >&2; exit 2; }
# The version the program was built with (its Windows resource), else the project's.
if [[ -z $version && -f $build/src/velkaro.rc ]]; then
    version=$(sed -n 's/^ *VALUE "ProductVersion", "\([0-9.]*\)".*/\1/p' "$build/src/velkaro.rc")
fi
if [[ -z $version ]]; then
    version=$(sed -n 's/^project(Velkaro VERSION \([0-9.]*\).*/\1/p' "$repository/CMakeLists.txt")
fi
# Windows keeps a version as four numbers; the installer's details take the project's three.
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "not a version of three numbers: '$version'" >&2; exit 2; }
output=$(realpath -m "${output:-$build/VelkaroSetup.exe}")
command -v makensis >/dev/null || { echo "makensis is missing: apt-get install nsis" >&2; exit 1; }

work=$(realpath -m "${work:-$build}")
deployed=$work/deploy
rm -rf "$deployed"
bash "$repository/scripts/windows/deploy.sh" "$prefix" "$deployed" "${programs[@]}" >/dev/null

# The list of files, for installing them and for the uninstaller to remove exactly these: the
# program's folder may hold other things, which stay. $ is doubled for NSIS.
mkdir -p "$work/installer"
list=$work/installer/files.nsh
nsis_text() { sed 's/\$/$$/g; s|/|\\|g' <<<"$1"; }
{
    echo '; Written by installer.sh: the deployed files.'
    echo '!macro VELKARO_INSTALL_FILES'
    (cd "$deployed" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) | while IFS= read -r file; do
        folder=$(dirname "$file")
        if [[ $folder == . ]]; then
            echo "  SetOutPath \"\$INSTDIR\""
        else
            echo "  SetOutPath \"\$INSTDIR\\$(nsis_text "$folder")\""
        fi
        echo "  File \"$deployed/$file\""
    done
    echo '!macroend'
    echo '!macro VELKARO_REMOVE_FILES'
    (cd "$deployed" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) | while IFS= read -r file; do
        echo "  Delete \"\$INSTDIR\\$(nsis_text "$file")\""
    done
    (cd "$deployed" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort -r) | while IFS= read -r folder; do
        echo "  RMDir \"\$INSTDIR\\$(nsis_text "$folder")\""
    done
    echo '!macroend'
} >"$list"

mkdir -p "$(dirname "$output")"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DPROGRAM_FILES="$list" -DOUTFILE="$output" \
    "$repository/packaging/windows/velkaro.nsi"
echo "$output"
