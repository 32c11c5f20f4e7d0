#!/usr/bin/env bash
# The deploy step on small Windows programs and DLLs built here: it copies every DLL the
# programs import, through the whole chain, the MinGW runtime and the Qt plugins included, and
# nothing of Windows; the copies are stripped; the program then runs under Wine from that
# folder alone. A DLL found nowhere, or a Qt plugin missing, stops it with the name.
#
# usage: check_deploy.sh SOURCE_DIR WORK_DIR
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 SOURCE_DIR WORK_DIR" >&2; exit 2; }
source_dir=$(realpath "$1")
work=$2
# shellcheck source=tests/windows/common.sh
source "$source_dir/tests/windows/common.sh"
need_tools x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump x86_64-w64-mingw32-strip wine wineboot wineserver
deploy=$source_dir/scripts/windows/deploy.sh
cxx=(x86_64-w64-mingw32-g++-posix -std=c++20 -g -O1)

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
cd "$work"
make_wine_prefix "$work/wine"

# A prefix like the toolchain's: two DLLs in bin/, one importing the other, and a program using
# the outer one. -g: the copies must come out without the debugging sections.
mkdir -p prefix/bin lib
library() { # NAME EXPORT [IMPORT_LIBRARY IMPORT]
    local name=$1 export=$2
    local flags=(-DPROBE_EXPORT="$export")
    local link=(-lmpr -lshell32 -limm32 -loleaut32 -lws2_32)
    if [[ $# -eq 4 ]]; then
        flags+=(-DPROBE_IMPORT="$4")
        link=("lib/$3.a")
    fi
    "${cxx[@]}" "${flags[@]}" -shared "$source_dir/tests/windows/ProbeLibrary.cpp" "${link[@]}" \
        -o "prefix/bin/$name" -Wl,--out-implib,"lib/$name.a"
}
cxx_plain=("${cxx[@]}")
cxx+=(-DPROBE_SYSTEM_IMPORTS)
library probe-inner.dll probe_inner
cxx=("${cxx_plain[@]}")
imports=$(x86_64-w64-mingw32-objdump -p prefix/bin/probe-inner.dll)
for system in MPR.dll SHELL32.dll IMM32.dll OLEAUT32.dll WS2_32.dll USER32.dll; do
    grep -qi "DLL Name: $system" <<<"$imports" || fail "probe-inner.dll does not import $system: the trial proves nothing about it"
done
library probe-outer.dll probe_outer probe-inner.dll probe_inner
"${cxx[@]}" -DPROBE_IMPORT=probe_outer "$source_dir/tests/windows/ThreadProbe.cpp" lib/probe-outer.dll.a -o chain.exe

expect_files() { # FOLDER EXPECTED... : the folder holds exactly these files
    local folder=$1
    shift
    local have want
    have=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
    want=$(printf '%s\n' "$@" | LC_ALL=C sort)
    [[ $have == "$want" ]] || fail "$folder holds"$'\n'"$have"$'\n'"and not"$'\n'"$want"
}

# Not deployed, the program does not start: Wine finds the MinGW runtime nowhere by itself, so
# the run below proves the deployed folder.
if (cd prefix/bin && wine "$work/chain.exe" >/dev/null 2>&1); then
    fail "chain.exe started without its DLLs: Wine finds them elsewhere, the trial proves nothing"
fi

bash "$deploy" prefix out chain.exe >deploy.out
expect_files out chain.exe probe-outer.dll probe-inner.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll
output=$(cd out && wine chain.exe "thrown across a frame" 2>&1 | tr -d '\r') || fail "the deployed chain.exe failed: $output"
[[ $output == $'chain 2\nsum 500500, thrown across a frame' ]] || fail "the deployed chain.exe printed: $output"
for file in out/*; do
    if x86_64-w64-mingw32-objdump -h "$file" | grep -q '\.debug_'; then
        fail "$file keeps its debugging sections"
    fi
done
if x86_64-w64-mingw32-objdump -h chain.exe | grep -q '\.debug_'; then :; else
    fail "the built chain.exe has no debugging sections: the strip check proves nothing"
fi

# An output folder with something in it is refused: an earlier run's files would be packed.
if bash "$deploy" prefix out chain.exe >/dev/null 2>refused.err; then
    fail "deploy.sh deployed into a folder that was not empty"
fi
grep -q "is not empty" refused.err || fail "the refusal does not say why: $(cat refused.err)"

# A DLL found nowhere is an error naming it and who imports it, not a folder that fails later.
mv prefix/bin/probe-inner.dll .
if bash "$deploy" prefix missing chain.exe >/dev/null 2>missing.err; then
    fail "deploy.sh succeeded with probe-inner.dll missing"
fi
grep -q "probe-inner.dll (imported by probe-outer.dll)" missing.err || fail "the error does not name the missing DLL: $(cat missing.err)"
mv probe-inner.dll prefix/bin/

# Qt's plugins, for a program using Qt6Gui.dll: the platform plugin, the image formats, each
# with its own imports, and a qt.conf pointing Qt at them. The platform plugin is required.
mkdir -p qt/bin qt/plugins/platforms qt/plugins/imageformats qt/plugins/generic
cp prefix/bin/probe-inner.dll qt/bin/
( cd qt && library() { # the same, into this prefix
    "${cxx[@]}" -DPROBE_EXPORT="$2" ${4:+-DPROBE_IMPORT="$4"} -shared "$source_dir/tests/windows/ProbeLibrary.cpp" \
        ${3:+"../lib/$3.a"} -o "$1" -Wl,--out-implib,"../lib/$(basename "$1").a"
  }
  library bin/Qt6Gui.dll qt_gui
  library plugins/platforms/qwindows.dll qt_windows probe-inner.dll probe_inner
  library plugins/imageformats/qjpeg.dll qt_jpeg Qt6Gui.dll qt_gui
  library plugins/imageformats/qgif.dll qt_gif
  library plugins/platforms/qoffscreen.dll qt_offscreen
  library plugins/generic/qtuiotouchplugin.dll qt_touch )
"${cxx[@]}" -DPROBE_IMPORT=qt_gui "$source_dir/tests/windows/ThreadProbe.cpp" lib/Qt6Gui.dll.a -o gui.exe
bash "$deploy" qt gui-out gui.exe >/dev/null
expect_files gui-out gui.exe Qt6Gui.dll probe-inner.dll qt.conf platforms/qwindows.dll imageformats/qjpeg.dll \
    imageformats/qgif.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll
[[ $(cat gui-out/qt.conf 2>/dev/null) == $'[Paths]\nPrefix = .\nPlugins = .' ]] || fail "qt.conf reads: $(cat gui-out/qt.conf)"
# A plugin asked for, as the tests that run without a window need the offscreen platform.
bash "$deploy" --plugin platforms/qoffscreen.dll qt offscreen-out gui.exe >/dev/null
[[ -f offscreen-out/platforms/qoffscreen.dll ]] || fail "--plugin platforms/qoffscreen.dll was not deployed"
rm qt/plugins/platforms/qwindows.dll
if bash "$deploy" qt gui-missing gui.exe >/dev/null 2>plugin.err; then
    fail "deploy.sh succeeded without the Qt platform plugin"
fi
grep -q "the Qt plugin platforms/qwindows.dll" plugin.err || fail "the error does not name the plugin: $(cat plugin.err)"

wineserver --kill || true
((failures == 0)) || { echo "$failures failures" >&2; exit 1; }
echo "the deploy step copies, strips and checks what the programs import"
