#!/usr/bin/env bash
# Checks that includes between the source folders point one way: the seams at the bottom, the
# store on them, then the table descriptors of every subsystem (its tables/ folder), then agency/
# (the tables in memory, loading and the reset), then the subsystems, and the program's entry
# and main window on top. backup/ reads the data folder through the store, agency/ and the
# descriptors only, so that an archive never depends on what a subsystem does. Core code
# (outside ui/ folders) never includes widgets; a subsystem's widgets use another subsystem
# through its core only, and the shared widgets of store/ui and seams/ui.
set -euo pipefail
src=${1:?usage: check_layers.sh SRC_DIR}
cd "$src"

failures=0
fail() {
    echo "$1: includes $2 ($3)"
    failures=$((failures + 1))
}

while IFS= read -r file; do
    dir=${file%/*}
    sub=${file%%/*}
    in_ui=0
    # The program entry wires widgets and core together.
    [[ $dir == */ui || $file == app/main.cpp ]] && in_ui=1
    while IFS= read -r target; do
        [[ -z $target ]] && continue
        tsub=${target%%/*}
        tdir=${target%/*}
        [[ -e $target ]] || continue # not one of ours
        if [[ $tsub == app && $sub != app ]]; then
            fail "$file" "$target" "only the program entry and main window use app/"
        elif [[ $in_ui == 0 && $tdir == */ui ]]; then
            fail "$file" "$target" "core code includes no widgets"
        elif [[ $sub == seams && $tsub != seams ]]; then
            fail "$file" "$target" "the seams are the bottom layer"
        elif [[ $sub == store && $tsub != store && $tsub != seams ]]; then
            fail "$file" "$target" "the store uses the seams only"
        elif [[ $dir == */tables && $tsub != store && $tsub != seams && $tdir != */tables ]]; then
            fail "$file" "$target" "table descriptors use the store and other descriptors only"
        elif [[ $sub == agency && $tsub != agency && $tsub != store && $tsub != seams && $tdir != */tables ]]; then
            fail "$file" "$target" "agency/ uses the store and the table descriptors only"
        elif [[ $sub == backup && $in_ui == 0 && $tsub != backup && $tsub != store && $tsub != seams && $tsub != agency && $tdir != */tables ]]; then
            fail "$file" "$target" "backup/ uses the store, agency/ and the table descriptors only"
        elif [[ $in_ui == 1 && $tdir == */ui && $tsub != "$sub" && $tdir != store/ui && $tdir != seams/ui && $sub != app ]]; then
            fail "$file" "$target" "another subsystem's widgets are reached through its core"
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort)

if ((failures > 0)); then
    echo "$failures include(s) against the layers"
    exit 1
fi
echo "includes follow the layers"
