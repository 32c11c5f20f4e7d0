#!/usr/bin/env bash
# What `cmake --install` puts where, into a staging folder: the two programs, the desktop entry,
# the icons, the AppStream file and the manual pages, in the folders a Linux desktop looks in for
# them (bin, share/applications, share/icons/hicolor, share/metainfo, share/man), and nothing
# else. Each file is read by the tool that reads it on a desktop: desktop-file-validate,
# appstreamcli, man and the programs themselves.
#
# usage: check_install_layout.sh BUILD_FOLDER STAGING_FOLDER VERSION
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: $0 BUILD_FOLDER STAGING_FOLDER VERSION" >&2; exit 2; }
build=$1
stage=$2
version=$3
app_id=gr.velkaro.Velkaro

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
need() {
    command -v "$1" >/dev/null || { echo "$1 is missing: bash scripts/deps.sh test installs $2" >&2; exit 1; }
}
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need man man-db
need python3 python3

rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 || { cat "$stage.log" >&2; exit 1; }
root=$stage/usr

# Every file in its place, and no other.
expected=(
    bin/velkaro
    bin/velkaro-cipher
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/scalable/apps/velkaro.svg
    share/man/man1/velkaro.1.gz
    share/man/man1/velkaro-cipher.1.gz
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/velkaro.png")
done
if ! diff -u <(printf '%s\n' "${expected[@]}" | sort) <(cd "$stage" && find . ! -type d -printf '%P\n' | sed 's,^usr/,,' | sort); then
    fail "the installed files differ from the expected ones (- expected, + installed)"
fi

# The programs run from where they are installed, with nothing beside them.
for program in velkaro velkaro-cipher; do
    [[ -x $root/bin/$program ]] || fail "$program is not executable"
done
answer=$("$root/bin/velkaro" --version) || fail "velkaro --version failed"
[[ $answer == "v.$version" ]] || fail "velkaro --version says '$answer', the project is $version"

desktop=$root/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ -x $root/bin/${exec_line%% *} ]] || fail "Exec=$exec_line names no installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f $root/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "Icon=$icon is not in the hicolor theme"
grep -q '^Categories=.*Office;' "$desktop" || fail "the desktop entry is not in the Office category"
grep -q '^Comment\[el\]=' "$desktop" || fail "the desktop entry has no Greek comment"

metainfo=$root/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $app_id.metainfo.xml"

# What the tools above do not check: the release named in the AppStream file is this version,
# it launches the installed desktop entry, the PNGs are as large as their folders say and the
# SVG is one.
python3 - "$root" "$app_id" "$version" <<'EOF' || fail "the AppStream file or the icons do not match the install"
import struct, sys, xml.etree.ElementTree as ET
root, app_id, version = sys.argv[1:]
ok = True
component = ET.parse(f"{root}/share/metainfo/{app_id}.metainfo.xml").getroot()
releases = [r.get("version") for r in component.iter("release")]
if releases[:1] != [version]:
    print(f"newest release {releases[:1]}, the program is {version}"); ok = False
launchable = component.findtext("launchable")
try:
    open(f"{root}/share/applications/{launchable}").close()
except OSError:
    print(f"launchable {launchable} is not installed"); ok = False
for size in (16, 32, 48, 64, 128, 256):
    with open(f"{root}/share/icons/hicolor/{size}x{size}/apps/velkaro.png", "rb") as png:
        head = png.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", head[16:24]) != (size, size):
        print(f"the {size}x{size} icon is not a {size}x{size} PNG"); ok = False
svg = ET.parse(f"{root}/share/icons/hicolor/scalable/apps/velkaro.svg").getroot()
if svg.tag != "{http://www.w3.org/2000/svg}svg":
    print("the scalable icon is not an SVG"); ok = False
sys.exit(0 if ok else 1)
EOF

# The manual pages format without a warning and name every option the program's --help lists.
for program in velkaro velkaro-cipher; do
    page=$root/share/man/man1/$program.1.gz
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man warns about $program.1: $warnings"
    text=$(zcat "$page" | sed 's/\\-/-/g')
    [[ $text == *"$version"* ]] || fail "$program.1 does not name version $version"
    for option in $("$root/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -q -- "$option" <<<"$text" || fail "$program.1 does not describe $option"
    done
done

if [[ $failures -gt 0 ]]; then
    echo "$failures checks of the installed files failed" >&2
    exit 1
fi
echo "cmake --install: ${#expected[@]} files in place, each accepted by its tool"
