#!/usr/bin/env bash
# Builds everything the Windows build of the program links against, from Debian's own source
# packages and with Debian's MinGW-w64 cross compiler (the posix thread model): Qt (Core, Gui,
# Widgets, PrintSupport, Network, Test, Charts, Multimedia with its Media Foundation back end),
# OpenSSL, curl (Schannel), libarchive and libxlsxwriter, all in one prefix
#     /var/cache/velkaro-mingw/<key>/
# where <key> names the source versions built and the revision of this recipe. A prefix is
# whole once its .complete stamp exists (written last); a whole prefix is reused at once, any
# other is built again from the start. Progress goes to standard error; the prefix is the last
# line of standard output.
#
# usage: toolchain.sh [--jobs N] [--keep-work] [--print-prefix]
#   --jobs N        parallel compile jobs (default: the number of cores)
#   --keep-work     keep the sources and build trees beside the prefix (they take about 3 GB)
#   --print-prefix  print the prefix this machine's sources give, build nothing
#
# Runs as root, or through sudo for the steps that need it (apt, the cache folder).
set -euo pipefail
exec </dev/null

# The revision of this recipe: raise it whenever a change here changes what is built.
recipe=r1
cache_root=${VELKARO_MINGW_CACHE:-/var/cache/velkaro-mingw}
target=x86_64-w64-mingw32
sysroot=/usr/$target
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
source_packages=(qt6-base qt6-shadertools qt6-charts qt6-multimedia openssl curl libarchive libxlsxwriter)

usage() {
    echo "usage: $0 [--jobs N] [--keep-work] [--print-prefix]" >&2
    exit 2
}

jobs=$(nproc)
keep_work=false
print_only=false
while [[ $# -gt 0 ]]; do
    case "$1" in
        --jobs) [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*$ ]] || usage; jobs=$2; shift 2 ;;
        --jobs=*) jobs=${1#--jobs=}; [[ $jobs =~ ^[1-9][0-9]*$ ]] || usage; shift ;;
        --keep-work) keep_work=true; shift ;;
        --print-prefix) print_only=true; shift ;;
        *) usage ;;
    esac
done

started=$SECONDS
say() { printf '[toolchain %4ds] %s\n' "$((SECONDS - started))" "$*" >&2; }
die() { printf 'toolchain: %s\n' "$*" >&2; exit 1; }

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Two scripts may install at the same time: the second one waits for the first one's lock.
apt_options=(-o DPkg::Lock::Timeout=900 -o Acquire::Retries=3)

# --- Debian's source packages -------------------------------------------------------------

# A deb-src entry for every Debian archive the machine already takes binary packages from:
# same URIs, suites, components and keyring, so the sources are verified as the packages are.
debian_deb_src_entries() {
    local f
    shopt -s nullglob
    for f in /etc/apt/sources.list.d/*.sources; do
        awk '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && types !~ /deb-src/ && uris ~ /\/debian(-security)?\/?( |$)/) {
                    print "Types: deb-src"; print "URIs: " uris; print "Suites: " suites
                    print "Components: " comps
                    if (signed != "") print "Signed-By: " signed
                    print ""
                }
                types = uris = suites = comps = signed = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
            /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
            /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
            /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
            /^Signed-By:/ { sub(/^Signed-By:[ \t]*/, ""); signed = $0 }
            END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $f ]] || continue
        # One-line entries: "deb [options] URI suite components" becomes the same with deb-src.
        awk '$1 == "deb" && $0 ~ /\/debian(-security)?\/? / {
                 line = $0; sub(/^deb/, "", line)
                 print "#oneline deb-src" line }' "$f"
    done
    shopt -u nullglob
}

has_debian_deb_src() {
    local files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
    grep -qsE '^[[:space:]]*(deb-src[[:space:]].*/debian|Types:.*deb-src)' "${files[@]}" 2>/dev/null
}

enable_sources() {
    local stem=/etc/apt/sources.list.d/velkaro-deb-src
    if ! has_debian_deb_src; then
        local entries stanzas lines
        entries=$(debian_deb_src_entries)
        [[ -n $entries ]] || die "no Debian archive found in /etc/apt/sources.list{,.d} to take the sources from"
        stanzas=$(grep -v '^#oneline ' <<<"$entries" || true)
        lines=$(sed -n 's/^#oneline //p' <<<"$entries")
        if [[ -n ${stanzas//[[:space:]]/} ]]; then
            say "enabling Debian's source packages in $stem.sources"
            printf '%s\n' "$stanzas" | "${sudo[@]}" tee "$stem.sources" >/dev/null
        fi
        if [[ -n $lines ]]; then
            say "enabling Debian's source packages in $stem.list"
            printf '%s\n' "$lines" | "${sudo[@]}" tee "$stem.list" >/dev/null
        fi
    fi
    if ! apt-cache showsrc qt6-base >/dev/null 2>&1; then
        say "apt-get update"
        "${sudo[@]}" apt-get "${apt_options[@]}" update -qq
    fi
}

# The version apt-get source would fetch: the highest of the index.
source_version() {
    apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

# --- The key --------------------------------------------------------------------------------

declare -A version
read_versions() {
    local p
    for p in "${source_packages[@]}"; do
        version[$p]=$(source_version "$p")
        [[ -n ${version[$p]} ]] || die "apt knows no source package $p"
    done
}

upstream() { local v=${1#*:}; v=${v%-*}; echo "${v%%+*}"; }

make_key() {
    local p qt
    qt=$(upstream "${version[qt6-base]}")
    for p in qt6-shadertools qt6-charts qt6-multimedia; do
        [[ $(upstream "${version[$p]}") == "$qt" ]] || die "$p ${version[$p]} is not Qt $qt like qt6-base"
    done
    # The Debian revisions are in the key too: a security update of a source makes a new prefix.
    local d=""
    for p in "${source_packages[@]}"; do d+="$p=${version[$p]} "; done
    local digest
    digest=$(printf '%s' "$d" | sha256sum | cut -c1-8)
    printf 'qt-%s_openssl-%s_curl-%s_libarchive-%s_xlsxwriter-%s_%s_%s\n' \
        "$qt" "$(upstream "${version[openssl]}")" "$(upstream "${version[curl]}")" \
        "$(upstream "${version[libarchive]}")" "$(upstream "${version[libxlsxwriter]}")" "$digest" "$recipe"
}

if $print_only; then
    apt-cache showsrc qt6-base >/dev/null 2>&1 ||
        die "apt has no source index yet: run $0 once to enable Debian's source packages and build"
    read_versions
    echo "$cache_root/$(make_key)"
    exit 0
fi

# --- The packages the build needs -----------------------------------------------------------

host_packages=(
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
    # The host Qt of the same version: moc, rcc, uic and the CMake files the cross build reads,
    # and lrelease for the Greek translation of Qt's own texts.
    qt6-base-dev qt6-base-dev-tools qt6-shadertools-dev qt6-l10n-tools
    cmake ninja-build make perl pkg-config dpkg-dev xz-utils
    # Wine runs the test programs of libarchive's configure step, the Windows programs and the
    # 32-bit installer stub of nsis.
    wine wine64 wine32:i386 nsis
    # wrestool reads the icon and version back out of the installed program in the installer test.
    icoutils
    # The installed run: a display of its own with a window manager, an operator's keys and
    # clicks, and the till's deciphering of tamiodata.zel.
    xvfb openbox xdotool openssl
    # The Windows tests' offscreen platform draws with these font files (run_test.sh).
    fonts-dejavu-core
    # The self-update check reads the program's message box through the clipboard.
    xclip
)

install_packages() {
    if [[ $(dpkg --print-architecture) == amd64 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        say "adding the i386 architecture for wine32"
        "${sudo[@]}" dpkg --add-architecture i386
        "${sudo[@]}" apt-get "${apt_options[@]}" update -qq
    fi
    local missing=() p status
    for p in "${host_packages[@]}"; do
        status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
        [[ $status == "install ok installed" ]] || missing+=("$p")
    done
    if [[ ${#missing[@]} -gt 0 ]]; then
        say "installing ${missing[*]}"
        "${sudo[@]}" apt-get "${apt_options[@]}" update -qq
        "${sudo[@]}" apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2
    fi
}

install_packages
enable_sources
read_versions
key=$(make_key)
prefix=$cache_root/$key
work=$cache_root/work-$key

if [[ -f $prefix/.complete ]]; then
    say "reusing the whole toolchain in $prefix"
    echo "$prefix"
    exit 0
fi

host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
[[ $(upstream "$host_qt") == $(upstream "${version[qt6-base]}") ]] ||
    die "the host Qt is $host_qt but the sources are qt6-base ${version[qt6-base]}: they must be the same Qt"

say "building the toolchain $key with $jobs jobs"
if [[ ! -w $cache_root ]]; then
    "${sudo[@]}" mkdir -p "$cache_root"
    [[ ${#sudo[@]} -eq 0 ]] || "${sudo[@]}" chown "$(id -u):$(id -g)" "$cache_root"
fi
# Whatever is there is a build that did not finish: start again from nothing.
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work/src" "$work/build" "$work/logs"

# --- Sources --------------------------------------------------------------------------------

say "fetching the source packages: ${source_packages[*]}"
specs=()
for p in "${source_packages[@]}"; do specs+=("$p=${version[$p]}"); done
# apt checks every file against the signed index; its unprivileged user downloads them.
if [[ $(id -u) -eq 0 ]] && id _apt >/dev/null 2>&1; then chown _apt "$work/src"; fi
(cd "$work/src" && apt-get "${apt_options[@]}" source --download-only -qq "${specs[@]}") >"$work/logs/fetch.log" 2>&1 ||
    { tail -n 20 "$work/logs/fetch.log" >&2; die "apt-get source failed"; }
if [[ $(id -u) -eq 0 ]]; then chown "$(id -u):$(id -g)" "$work/src"; fi

declare -A srcdir
for p in "${source_packages[@]}"; do
    v=${version[$p]#*:}
    srcdir[$p]=$work/src/$p
    (dpkg-source -x "$work/src/${p}_$v.dsc" "${srcdir[$p]}" >"$work/logs/unpack-$p.log" 2>&1 ||
        { tail -n 20 "$work/logs/unpack-$p.log" >&2; die "dpkg-source -x ${p}_$v.dsc failed"; }) &
done
wait_all() {
    local pid failed=0
    for pid in $(jobs -p); do wait "$pid" || failed=1; done
    return $failed
}
wait_all || die "unpacking the sources failed"
say "sources unpacked with Debian's patches"

# --- Build helpers --------------------------------------------------------------------------

# The toolchain file, kept in the prefix with the prefix written in, so that the Qt CMake files
# installed there (qt.toolchain.cmake loads it again) do not depend on where this checkout is.
toolchain=$prefix/share/velkaro/mingw-w64-x86_64.cmake
mkdir -p "${toolchain%/*}"
{
    printf 'if(NOT VELKARO_MINGW_PREFIX AND NOT DEFINED ENV{VELKARO_MINGW_PREFIX})\n'
    printf '    set(VELKARO_MINGW_PREFIX "%s")\nendif()\n' "$prefix"
    cat "$repo/cmake/windows/mingw-w64-x86_64.cmake"
} >"$toolchain"
export VELKARO_MINGW_PREFIX=$prefix

# A step's output goes to its log; on failure the end of the log is shown.
step() {
    local name=$1; shift
    local log=$work/logs/$name.log
    if ! "$@" >>"$log" 2>&1; then
        echo "---- the end of $log:" >&2
        tail -n 40 "$log" >&2
        die "$name failed"
    fi
}

cmake_build() {
    local name=$1 src=$2 j=$3; shift 3
    local build=$work/build/$name
    say "$name: configuring"
    step "$name" cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
    say "$name: building"
    step "$name" cmake --build "$build" --parallel "$j"
    step "$name" cmake --install "$build"
    say "$name: installed"
}

# --- The libraries --------------------------------------------------------------------------

build_openssl() {
    local j=$1 build=$work/build/openssl
    say "openssl: configuring"
    cp -a "${srcdir[openssl]}" "$build"
    # Debian's patches add no Configure target for Windows; mingw64 is OpenSSL's own.
    step openssl bash -c "cd '$build' && ./Configure mingw64 shared no-tests \
        --cross-compile-prefix=$target- CC=gcc-posix CXX=g++-posix \
        --prefix='$prefix' --libdir=lib --openssldir='$prefix/ssl'"
    say "openssl: building"
    step openssl make -C "$build" -j "$j" build_libs
    step openssl make -C "$build" install_dev
    say "openssl: installed"
}

build_curl() {
    # TLS through Windows' own Schannel and its certificate store: no CA file to ship.
    cmake_build curl "${srcdir[curl]}" "$1" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
        -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_NGHTTP2=OFF \
        -DUSE_LIBIDN2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DCURL_DISABLE_LDAP=ON \
        -DCURL_USE_LIBPSL=OFF -DENABLE_UNIX_SOCKETS=OFF
}

# CMake 3.25 crashes on check_c_source_runs when cross-compiling without an emulator, and
# libarchive's configure step has one: its test programs run under Wine, in a prefix of its own.
# Debian's Wine loads the sysroot's zlib1.dll itself; when WINEPATH offers it once more, Wine
# starts nothing ("could not load kernel32.dll"). The other runtime DLLs the test programs need
# are linked into a folder of their own.
write_emulator() {
    local emulator=$work/wine-run dlls=$work/wine-dlls runtime
    runtime=$(dirname "$($target-g++-posix -print-file-name=libstdc++-6.dll)")
    mkdir -p "$dlls"
    ln -sf "$runtime"/*.dll "$sysroot/lib/libwinpthread-1.dll" "$dlls"/
    cat >"$emulator" <<EOS
#!/bin/sh
export WINEPREFIX='$work/wine' WINEDEBUG=-all WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=;mshtml='
export WINEPATH='$dlls;$prefix/bin'
exec wine "\$@" </dev/null
EOS
    chmod +x "$emulator"
    echo "$emulator"
}

build_libarchive() {
    local emulator
    emulator=$(write_emulator)
    # A new Wine prefix takes a while the first time: make it before CMake's checks use it.
    step libarchive "$emulator" cmd /c exit
    # Wine points a new prefix's Desktop, Documents... at the home folder: real folders inside
    # the prefix keep whatever a test program writes there out of the home folder.
    local folder
    for folder in "$work"/wine/drive_c/users/*/*; do
        if [[ -L $folder ]]; then rm "$folder" && mkdir "$folder"; fi
    done
    cmake_build libarchive "${srcdir[libarchive]}" "$1" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
        -DBUILD_SHARED_LIBS=ON -DENABLE_TEST=OFF -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF \
        -DENABLE_CNG=ON -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF \
        -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_LZ4=OFF -DENABLE_BZip2=OFF -DENABLE_LIBB2=OFF \
        -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_ICONV=OFF -DENABLE_PCREPOSIX=OFF \
        -DENABLE_ACL=OFF -DENABLE_XATTR=OFF -DENABLE_WERROR=OFF
}

build_xlsxwriter() {
    # Its own bundled minizip; zlib is Debian's Windows zlib from the sysroot.
    cmake_build libxlsxwriter "${srcdir[libxlsxwriter]}" "$1" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF
}

build_libraries() {
    local j=$1
    build_openssl "$j"
    build_curl "$j"
    build_libarchive "$j"
    build_xlsxwriter "$j"
}

# --- Qt -------------------------------------------------------------------------------------

build_qtbase() {
    local j=$1 build=$work/build/qtbase
    mkdir -p "$build"
    say "qtbase: configuring"
    # The +dfsg tarball lacks 3rdparty/wintab: no tablet events. Direct2D stays on, since
    # Qt 6.4's PrintSupport does not link without it. The program needs no OpenGL, SQL, ICU,
    # D-Bus or Vulkan, and speaks TLS through curl, not Qt. The host rcc compresses with zstd
    # unless told not to, so Qt is built without it and the program's build passes --no-zstd.
    step qtbase bash -c "cd '$build' && '${srcdir[qt6-base]}/configure' -prefix '$prefix' \
        -xplatform win32-g++ -qt-host-path /usr -release -shared \
        -nomake examples -nomake tests \
        -no-dbus -opengl no -no-feature-tabletevent -no-feature-sql -no-icu -no-zstd \
        -no-openssl -no-feature-vulkan \
        -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion \
        -- -G Ninja -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_TOOLCHAIN_FILE='$toolchain'"
    say "qtbase: building"
    step qtbase cmake --build "$build" --parallel "$j"
    step qtbase cmake --install "$build"
    say "qtbase: installed"
}

qt_module() {
    local name=$1 j=$2; shift 2
    cmake_build "$name" "${srcdir[$name]}" "$j" \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF "$@"
}

build_qtmultimedia() {
    local j=$1 caps=$work/build/capitalised-headers h
    # Qt Multimedia names some Windows headers with capitals, MinGW's are lower case: links
    # under the capitalised names, searched after everything else.
    mkdir -p "$caps"
    for h in Mferror.h Mfidl.h Mfreadwrite.h Wmcodecdsp.h Dbt.h InitGuid.h Functiondiscoverykeys_devpkey.h; do
        ln -sf "$sysroot/include/${h,,}" "$caps/$h"
    done
    ln -sf "$prefix/include/QtCore/qurl.h" "$caps/QUrl.h"
    # Its FindWMF looks for the Media Foundation libraries with capitals as well.
    local wmf=() l
    for l in MF:mf MFUUID:mfuuid MFPLAT:mfplat MFCORE:mfcore PROPSYS:propsys; do
        wmf+=("-DWMF_${l%%:*}_LIBRARY=$sysroot/lib/lib${l#*:}.a")
    done
    qt_module qt6-multimedia "$j" -DCMAKE_CXX_FLAGS="-idirafter $caps" -DCMAKE_C_FLAGS="-idirafter $caps" \
        -DFEATURE_spatialaudio=OFF -DFEATURE_ffmpeg=OFF -DFEATURE_wmf=ON "${wmf[@]}"
}

# --- The build ------------------------------------------------------------------------------

# With cores to spare the four libraries build beside qtbase, on a quarter of the jobs.
if ((jobs >= 4)); then
    lib_jobs=$((jobs / 4))
    qt_jobs=$((jobs - lib_jobs))
    say "qtbase on $qt_jobs jobs, the libraries beside it on $lib_jobs"
    build_libraries "$lib_jobs" &
    libraries=$!
    build_qtbase "$qt_jobs"
    wait "$libraries" || die "the libraries failed"
else
    build_libraries "$jobs"
    build_qtbase "$jobs"
fi
qt_module qt6-shadertools "$jobs"
qt_module qt6-charts "$jobs"
build_qtmultimedia "$jobs"

for p in "${source_packages[@]}"; do printf '%s %s\n' "$p" "${version[$p]}"; done >"$prefix/.sources"
if ! $keep_work; then
    say "removing the build trees and sources in $work"
    rm -rf "$work"
fi
# Written last: only a whole prefix has it.
date -u '+%Y-%m-%dT%H:%M:%SZ' >"$prefix/.complete"
say "the toolchain is whole in $prefix ($(du -sh "$prefix" | cut -f1)) after $((SECONDS - started)) s"
echo "$prefix"
