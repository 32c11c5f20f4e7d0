#!/usr/bin/env bash
# Puts Windows programs into a folder they run from with nothing else installed: the programs,
# every DLL they import, followed through the import tables of each DLL in turn, and the Qt
# plugins Qt loads at run time (with their own imports), all stripped.
#
# usage: deploy.sh [--plugin KIND/NAME.dll]... PREFIX OUT_DIR EXE...
#   --plugin one more Qt plugin, relative to PREFIX/plugins (platforms/qoffscreen.dll for tests
#            that run without a window)
#   PREFIX   the MinGW-w64 prefix the programs were built against (bin/ holds its DLLs,
#            plugins/ Qt's plugins)
#   OUT_DIR  a new or empty folder: nothing left from an earlier run may end up in an installer
#
# DLLs are looked up in PREFIX/bin, then the posix compiler's runtime folder, then the MinGW
# sysroot. One that is found nowhere and is not part of Windows stops the deploy: a program
# that starts on the build machine and not on an agency's computer is worse than a failed build.
set -euo pipefail
usage() { echo "usage: $0 [--plugin KIND/NAME.dll]... PREFIX OUT_DIR EXE..." >&2; exit 2; }
extra_plugins=()
while [[ $# -gt 0 && $1 == --* ]]; do
    case $1 in
        --plugin) [[ $# -ge 2 ]] || usage; extra_plugins+=("$2"); shift 2 ;;
        *) usage ;;
    esac
done
[[ $# -ge 3 ]] || usage
prefix=$1
out=$2
shift 2

target=x86_64-w64-mingw32
objdump=$target-objdump
strip=$target-strip
compiler=$target-g++-posix
for tool in "$objdump" "$strip" "$compiler"; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: install the Debian packages binutils-mingw-w64-x86-64 and g++-mingw-w64-x86-64-posix" >&2
        exit 1
    }
done
[[ -d $prefix ]] || { echo "no such prefix: $prefix" >&2; exit 1; }
for exe in "$@"; do
    [[ -f $exe ]] || { echo "no such program: $exe" >&2; exit 1; }
done
if [[ -e $out ]] && [[ -n $(ls -A "$out") ]]; then
    echo "$out is not empty: give a new or empty folder" >&2
    exit 1
fi
mkdir -p "$out"

runtime=$(dirname "$("$compiler" -print-file-name=libstdc++-6.dll)")
search=()
for dir in "$prefix/bin" "$runtime" "/usr/$target/lib" /usr/lib/gcc/"$target"/*-posix; do
    [[ " ${search[*]} " == *" $dir "* ]] || search+=("$dir")
done

# DLLs every Windows computer has (lower case). The API sets (api-ms-win-*, ext-ms-win-*) are
# matched by name below.
system_dlls=" advapi32.dll authz.dll avrt.dll bcrypt.dll bcryptprimitives.dll cfgmgr32.dll comctl32.dll
 comdlg32.dll crypt32.dll d2d1.dll d3d9.dll d3d11.dll d3d12.dll d3dcompiler_47.dll dcomp.dll dnsapi.dll
 dwmapi.dll dwrite.dll dxgi.dll dxva2.dll evr.dll gdi32.dll gdiplus.dll glu32.dll hid.dll imm32.dll
 iphlpapi.dll kernel32.dll ksuser.dll mf.dll mfcore.dll mfplat.dll mfreadwrite.dll mmdevapi.dll mpr.dll
 msimg32.dll msvcrt.dll ncrypt.dll netapi32.dll normaliz.dll ntdll.dll ole32.dll oleacc.dll oleaut32.dll
 opengl32.dll powrprof.dll propsys.dll psapi.dll rpcrt4.dll secur32.dll setupapi.dll shcore.dll shell32.dll
 shlwapi.dll ucrtbase.dll urlmon.dll user32.dll userenv.dll uxtheme.dll version.dll winhttp.dll wininet.dll
 winmm.dll winspool.drv wldap32.dll wlanapi.dll ws2_32.dll wsock32.dll wtsapi32.dll windowscodecs.dll "
read -r -d "" -a names <<<"$system_dlls" || true
system_dlls=" ${names[*]} "    # one space between names, for the match below
is_system() {
    local name=${1,,}
    [[ $name == api-ms-win-* || $name == ext-ms-win-* || $system_dlls == *" $name "* ]]
}

# The file a DLL name stands for, matched without regard to case as Windows does.
find_dll() {
    local dir found
    for dir in "${search[@]}"; do
        [[ -d $dir ]] || continue
        found=$(find "$dir" -maxdepth 1 -type f -iname "$1" -print -quit)
        if [[ -n $found ]]; then
            printf '%s\n' "$found"
            return 0
        fi
    done
    return 1
}

imports() {
    "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: *//p' | tr -d '\r'
}

declare -A deployed=()    # lower-case DLL name -> where it came from
missing=()
queue=()

# Copies a program, DLL or plugin to OUT_DIR/RELATIVE and queues it for its imports.
place() {
    local from=$1 relative=$2
    mkdir -p "$(dirname "$out/$relative")"
    install -m 0755 "$from" "$out/$relative"
    queue+=("$out/$relative")
}

follow_imports() {
    local file name lower from
    while ((${#queue[@]} > 0)); do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        while IFS= read -r name; do
            [[ -n $name ]] || continue
            lower=${name,,}
            is_system "$lower" && continue
            [[ -n ${deployed[$lower]+set} ]] && continue
            if ! from=$(find_dll "$name"); then
                missing+=("$name (imported by ${file#"$out"/})")
                deployed[$lower]=missing
                continue
            fi
            deployed[$lower]=$from
            place "$from" "$(basename "$from")"
        done < <(imports "$file")
    done
}

for exe in "$@"; do
    deployed[$(basename "${exe,,}")]=$exe
    place "$exe" "$(basename "$exe")"
done
follow_imports

# Qt's plugins, for the Qt modules the programs ended up importing. A plugin a module cannot
# work without is required; the others are taken when this Qt has them.
plugins=$prefix/plugins
needs_qt() { [[ -n ${deployed[${1,,}]+set} && ${deployed[${1,,}]} != missing ]]; }
plugin() {
    local kind=$1 relative=$2 file
    file=$plugins/$relative
    if [[ -f $file ]]; then
        place "$file" "$relative"
    elif [[ $kind == required ]]; then
        missing+=("the Qt plugin $relative (looked for in $plugins)")
    fi
}
qt_plugins=0
if needs_qt Qt6Gui.dll; then
    qt_plugins=1
    plugin required platforms/qwindows.dll
    for file in "$plugins"/imageformats/*.dll; do
        [[ -f $file ]] && plugin optional "imageformats/$(basename "$file")"
    done
fi
if needs_qt Qt6Widgets.dll; then
    plugin required styles/qwindowsvistastyle.dll
fi
if needs_qt Qt6Multimedia.dll; then
    found=0
    for file in "$plugins"/multimedia/*.dll; do
        [[ -f $file ]] || continue
        plugin optional "multimedia/$(basename "$file")"
        found=1
    done
    ((found)) || missing+=("a Qt Multimedia back end (no DLL in $plugins/multimedia)")
fi
if needs_qt Qt6PrintSupport.dll; then
    # Qt 5 had a plugin for Windows printers; Qt 6 has the support inside Qt6PrintSupport.dll.
    plugin optional printsupport/windowsprintersupport.dll
fi
for relative in "${extra_plugins[@]}"; do
    qt_plugins=1
    plugin required "$relative"
done
follow_imports

if ((${#missing[@]} > 0)); then
    echo "not found, and not part of Windows:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    echo "searched: ${search[*]}" >&2
    exit 1
fi

# The plugins lie beside the programs: qt.conf says so, so that Qt looks there and not in the
# folder of the build machine's prefix compiled into Qt6Core.dll.
if ((qt_plugins)); then
    printf '[Paths]\nPrefix = .\nPlugins = .\n' >"$out/qt.conf"
fi

find "$out" -type f \( -iname '*.exe' -o -iname '*.dll' \) -exec "$strip" --strip-unneeded {} +
(cd "$out" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
