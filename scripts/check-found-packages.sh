#!/usr/bin/env bash
# Checks that what the configure step found in BUILD_FOLDER comes from Debian packages that
# scripts/deps.sh installs for PURPOSE ("run" or "test"), or that those packages depend on
# (Depends and Pre-Depends, followed to the end; Recommends are not installed by deps.sh).
# A package present here only because it was recommended or installed by hand is missing on
# a fresh machine, where the configure step then fails; this check fails here instead.
#
# Checked: every CMake package configuration found (the *_DIR entries of CMakeCache.txt) and
# the libraries and headers of the find modules the build relies on (needed_files below).
set -euo pipefail

usage() {
    echo "usage: $0 BUILD_FOLDER run|test" >&2
    exit 2
}
[[ $# -eq 2 ]] || usage
build=$1
purpose=$2
cache=$build/CMakeCache.txt
scripts=$(cd "$(dirname "$0")" && pwd)

if [[ ! -f $cache ]]; then
    echo "$0: $cache is missing: run the configure step first" >&2
    exit 2
fi
if ! command -v dpkg-query >/dev/null; then
    echo "Not a Debian system: the packages found by the configure step are not checked."
    exit 0
fi

# Libraries and headers found by find modules rather than package configurations: a cache
# entry, or a cache entry naming a folder and a header found in it. Only what the build
# needs: an optional library found on one machine and not on another is no gap.
needed_files=(
    OPENSSL_CRYPTO_LIBRARY OPENSSL_INCLUDE_DIR:openssl/evp.h
    CURL_LIBRARY_RELEASE CURL_INCLUDE_DIR:curl/curl.h
    LibArchive_LIBRARY LibArchive_INCLUDE_DIR:archive.h
    pkgcfg_lib_XLSXWRITER_xlsxwriter pkgcfg_lib_XLSXWRITER_z
    OPENGL_opengl_LIBRARY OPENGL_glx_LIBRARY OPENGL_INCLUDE_DIR:GL/gl.h
    VELKARO_LRELEASE
)

listed_text=$(bash "$scripts/deps.sh" --list "$purpose")
mapfile -t listed <<<"$listed_text"

# Every installed package with its hard dependencies, and who provides each virtual package.
# Fields are split at ";", which no relation field holds ("|" separates alternatives).
declare -A installed=() depends=() providers=()
while IFS=';' read -r name provides deps predeps; do
    installed[$name]=1
    depends[$name]="${depends[$name]:-}, $deps, $predeps"
    IFS=',' read -ra virtuals <<<"$provides"
    for v in "${virtuals[@]}"; do
        v=${v%%(*}
        v=${v//[[:space:]]/}
        [[ -n $v ]] && providers[$v]="${providers[$v]:-} $name"
    done
done < <(dpkg-query -W -f='${db:Status-Status};${Package};${Provides};${Depends};${Pre-Depends}\n' |
    sed -n 's/^installed;//p')

# "libc6:amd64 (>= 2.34)" -> "libc6", into the variable named by $1 (no subshell: this runs
# for every dependency of several hundred packages).
package_name() {
    local -n result=$1
    result=${2%%(*}
    result=${result//[[:space:]]/}
    result=${result%%:*}
}

# The packages deps.sh installs and everything they depend on. Of alternatives ("a | b") the
# first one installed here is followed: apt keeps an installed alternative and takes the
# first one otherwise. A virtual package stands for every installed provider.
declare -A covered=()
queue=()
not_installed=()
for p in "${listed[@]}"; do
    if [[ -z ${installed[$p]:-} ]]; then
        not_installed+=("$p")
        continue
    fi
    covered[$p]=1
    queue+=("$p")
done
for ((i = 0; i < ${#queue[@]}; i++)); do
    IFS=',' read -ra groups <<<"${depends[${queue[i]}]}"
    for group in "${groups[@]}"; do
        IFS='|' read -ra alternatives <<<"$group"
        chosen=()
        for alternative in "${alternatives[@]}"; do
            package_name name "$alternative"
            [[ -n $name ]] || continue
            if [[ -n ${installed[$name]:-} ]]; then
                chosen=("$name")
                break
            fi
            if [[ -n ${providers[$name]:-} ]]; then
                read -ra chosen <<<"${providers[$name]}"
                break
            fi
        done
        for c in "${chosen[@]}"; do
            if [[ -z ${covered[$c]:-} ]]; then
                covered[$c]=1
                queue+=("$c")
            fi
        done
    done
done

# What the configure step found: "description|file" lines.
found=()
declare -A cache_entries=()
while IFS= read -r line; do
    [[ $line =~ ^([A-Za-z0-9_.+-]+):(PATH|FILEPATH)=(.*)$ ]] || continue
    cache_entries[${BASH_REMATCH[1]}]=${BASH_REMATCH[3]}
done <"$cache"
for entry in "${!cache_entries[@]}"; do
    [[ $entry == *_DIR && $entry != CMAKE_* ]] || continue
    folder=${cache_entries[$entry]}
    [[ -d $folder ]] || continue
    package=${entry%_DIR}
    for config in "$folder/${package}Config.cmake" "$folder/${package,,}-config.cmake"; do
        if [[ -f $config ]]; then
            found+=("CMake package $package|$config")
            break
        fi
    done
done
for needed in "${needed_files[@]}"; do
    entry=${needed%%:*}
    value=${cache_entries[$entry]:-}
    [[ -n $value && -e $value ]] || continue
    if [[ $needed == *:* ]]; then
        found+=("$entry ${needed#*:}|$value/${needed#*:}")
    else
        found+=("$entry|$value")
    fi
done

# The packages owning each file, "a b", looked up in one pass (each pass reads every file
# list). The file itself first: a library's .so link belongs to its -dev package, its target
# to the runtime one. Then, for files dpkg does not know, their other names: the target of a
# link, and the /lib or /usr/lib name under merged /usr.
declare -A owners=()
look_up_owners() {
    local line names path owner
    [[ $# -gt 0 ]] || return 0
    while IFS= read -r line; do
        [[ $line == *": /"* && $line != diversion* ]] || continue
        names=${line%%: /*}
        path=${line#*: }
        [[ -z ${owners[$path]:-} ]] || continue
        IFS=',' read -ra list <<<"$names"
        for owner in "${list[@]}"; do
            package_name owner "$owner"
            owners[$path]="${owners[$path]:-} $owner"
        done
    done < <(dpkg-query -S "$@" 2>/dev/null || true)
}
files=()
for item in "${found[@]}"; do
    files+=("${item#*|}")
done
look_up_owners "${files[@]}"
declare -A other_names=()
for file in "${files[@]}"; do
    [[ -z ${owners[$file]:-} ]] || continue
    real=$(readlink -f "$file")
    for name in "${file#/usr}" "/usr$file" "$real" "${real#/usr}" "/usr$real"; do
        [[ $name == /* && $name != "$file" ]] && other_names[$name]=$file
    done
done
look_up_owners "${!other_names[@]}"
for name in "${!other_names[@]}"; do
    file=${other_names[$name]}
    [[ -n ${owners[$name]:-} && -z ${owners[$file]:-} ]] && owners[$file]=${owners[$name]}
done

gaps=()
for item in "${found[@]}"; do
    what=${item%%|*}
    file=${item#*|}
    if [[ -z ${owners[$file]:-} ]]; then
        gaps+=("$what: $file
      is in no Debian package.")
        continue
    fi
    ok=false
    for owner in ${owners[$file]}; do
        [[ -n ${covered[$owner]:-} ]] && ok=true
    done
    $ok || gaps+=("$what: $file
      is in the Debian package${owners[$file]}, which scripts/deps.sh does not install for
      \"$purpose\" and no package it installs depends on.")
done

if [[ ${#not_installed[@]} -gt 0 ]]; then
    echo "scripts/deps.sh lists packages that are not installed: ${not_installed[*]}" >&2
    echo "Run: bash scripts/deps.sh $purpose" >&2
    exit 1
fi
if [[ ${#gaps[@]} -gt 0 ]]; then
    {
        echo "The configure step found what a fresh Debian machine would not have:"
        for gap in "${gaps[@]}"; do
            echo "  - $gap"
        done
        echo "Add such packages to scripts/deps.sh, which installs without recommendations; a file"
        echo "in no Debian package was installed by hand and is missing on a fresh machine."
    } >&2
    exit 1
fi
echo "Checked ${#found[@]} CMake packages, libraries and headers found by the configure step:" \
    "all come from packages scripts/deps.sh installs for \"$purpose\"."
