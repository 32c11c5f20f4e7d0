#!/usr/bin/env bash
# Builds the Windows firewall back end with the MinGW-w64 cross compiler, Windows headers only,
# and links it into a small Windows program, so that code which runs only on Windows is still
# compiled on every test run. The program's imports must name the firewall's COM entry points.
set -euo pipefail
src=${1:?usage: cross_compile_firewall.sh SRC_DIR TESTS_DIR WORK_DIR}
tests=${2:?usage: cross_compile_firewall.sh SRC_DIR TESTS_DIR WORK_DIR}
work=${3:?usage: cross_compile_firewall.sh SRC_DIR TESTS_DIR WORK_DIR}
compiler=x86_64-w64-mingw32-g++
objdump=x86_64-w64-mingw32-objdump

for tool in "$compiler" "$objdump"; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: install the Debian package g++-mingw-w64-x86-64 (scripts/deps.sh test)" >&2
        exit 1
    fi
done

mkdir -p "$work"
flags=(-std=c++20 -Wall -Wextra -Wold-style-cast -Werror -I"$src")
"$compiler" "${flags[@]}" -c "$src/seams/win/WindowsFirewall.cpp" -o "$work/WindowsFirewall.o"
"$compiler" "${flags[@]}" -c "$tests/core/WindowsFirewallLink.cpp" -o "$work/WindowsFirewallLink.o"
"$compiler" -static "$work/WindowsFirewallLink.o" "$work/WindowsFirewall.o" -lole32 -loleaut32 \
    -o "$work/windows-firewall-link.exe"

imports=$("$objdump" -p "$work/windows-firewall-link.exe")
missing=0
for entry in CoInitializeEx CoCreateInstance CoUninitialize SysAllocStringLen SysFreeString FormatMessageW; do
    if ! grep -qw "$entry" <<<"$imports"; then
        echo "the Windows program does not import $entry" >&2
        missing=1
    fi
done
((missing == 0))
echo "the Windows firewall back end compiles and links"
