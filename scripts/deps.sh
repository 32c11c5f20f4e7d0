#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purpose: "run" (build and start
# the program), "test" (build and run every test) or "bench" (build the benchmark program). Safe to call again: it installs nothing
# when everything is present. With --list it only prints the packages of the purpose, one a
# line, for scripts/check-found-packages.sh.
set -euo pipefail

usage() {
    echo "usage: $0 [--list] run|test|bench" >&2
    exit 2
}

list_only=false
if [[ "${1:-}" == --list ]]; then
    list_only=true
    shift
fi
purpose=${1:-run}
[[ $# -le 1 ]] || usage

# Packages are installed without their recommendations, so every package the configure step
# finds has to be here or among the hard dependencies of one that is: libqt6opengl6-dev is only
# recommended by qt6-base-dev, yet Qt6Charts cannot be found without it. dpkg-dev gives cpack
# dpkg-shlibdeps, which reads the Debian package's dependencies off the programs. qt6-l10n-tools
# gives lrelease, which compiles the Greek translation of Qt's own texts.
build_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-multimedia-dev libgl-dev qt6-l10n-tools
    libssl-dev libcurl4-openssl-dev libarchive-dev libxlsxwriter-dev
    dpkg-dev
)
run_packages=(qt6-qpa-plugins libqt6multimedia6 libarchive13 libxlsxwriter4)
test_packages=(openssl xvfb xauth xdotool openbox poppler-utils python3 python3-aiosmtpd python3-openpyxl
    desktop-file-utils appstream man-db locales clang-format-14)
bench_packages=(libbenchmark-dev)

packages=("${build_packages[@]}")
case "$purpose" in
    run) packages+=("${run_packages[@]}") ;;
    # The test build compiles the benchmark programs too, so that none falls behind the code.
    test) packages+=("${run_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
    bench) packages+=("${bench_packages[@]}") ;;
    *) usage ;;
esac

if $list_only; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing missing Debian packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Some tests run again under the operators' Greek locale, which Debian has only once it is
# generated. It is also named in /etc/locale.gen, so that the locales package keeps it when it
# makes its locales again.
present_locales=$(locale -a 2>/dev/null || true)
if [[ $purpose == test ]] && ! grep -qixE 'el_GR\.utf-?8' <<<"$present_locales"; then
    echo "Generating the locale el_GR.UTF-8"
    if ! grep -qE '^[[:space:]]*el_GR\.UTF-8[[:space:]]+UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'el_GR.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    "${sudo[@]}" localedef -i el_GR -f UTF-8 el_GR.UTF-8
fi
