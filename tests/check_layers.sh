#!/usr/bin/env bash
# Checks that includes between the source folders point one way: down the order below, so that
# no include can close a cycle. A file may include the files of its own folder and of the
# folders below it, never of one above. Besides the order: core code (outside ui/ folders)
# includes no widgets, and a subsystem's widgets reach another subsystem through its core only;
# the shared widgets of seams/ui, model/ui and store/ui are for every ui/ folder, and app/ui,
# which composes the window, uses them all. docs/source-folders.md says what each folder holds.
set -euo pipefail
src=${1:?usage: check_layers.sh SRC_DIR}
cd "$src"

# Bottom to top. A new folder goes in here at the place its includes give it, with a line in
# docs/source-folders.md.
order=(
    seams/win
    seams
    seams/ui
    model
    model/ui
    store
    store/ui
    config
    packs
    catalogue/tables
    counting/tables
    closed/tables
    history/tables
    charts/tables
    reports/tables
    mail/tables
    closing/tables
    corrections/tables
    agency
    corrections
    corrections/ui
    backup
    backup/ui
    online
    till
    catalogue
    catalogue/ui
    history
    history/ui
    charts
    charts/ui
    mail
    settings
    settings/ui
    counting
    counting/ui
    reports
    reports/ui
    closed
    closed/ui
    closing
    closing/ui
    sync
    sync/ui
    app
    app/ui
)
shared_widgets=(seams/ui model/ui store/ui)

declare -A level
for i in "${!order[@]}"; do
    level[${order[$i]}]=$i
done
declare -A shared
for folder in "${shared_widgets[@]}"; do
    shared[$folder]=1
done

failures=0
fail() {
    echo "$1: includes $2 ($3)"
    failures=$((failures + 1))
}

while IFS= read -r file; do
    dir=${file%/*}
    [[ $file == */* ]] || dir=.
    # The program's entry wires the widgets and the core together, as the main window does.
    [[ $file == app/main.cpp ]] && dir=app/ui
    if [[ -z ${level[$dir]+set} ]]; then
        echo "$file: its folder $dir is not in the order of tests/check_layers.sh"
        failures=$((failures + 1))
        continue
    fi
    in_ui=0
    [[ $dir == */ui ]] && in_ui=1
    sub=${dir%%/*}
    while IFS= read -r target; do
        [[ -z $target ]] && continue
        [[ -e $target ]] || continue # not one of ours
        tdir=${target%/*}
        [[ $target == */* ]] || tdir=.
        [[ $tdir == "$dir" ]] && continue
        tsub=${tdir%%/*}
        if [[ -z ${level[$tdir]+set} ]]; then
            fail "$file" "$target" "$tdir is not in the order"
        elif ((${level[$tdir]} > ${level[$dir]})); then
            fail "$file" "$target" "$tdir is above $dir"
        elif [[ $in_ui == 0 && $tdir == */ui ]]; then
            fail "$file" "$target" "core code includes no widgets"
        elif [[ $in_ui == 1 && $tdir == */ui && $tsub != "$sub" && -z ${shared[$tdir]+set} && $sub != app ]]; then
            fail "$file" "$target" "another subsystem's widgets are reached through its core"
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##' | sort)

if ((failures > 0)); then
    echo "$failures include(s) against the order of the folders"
    exit 1
fi
echo "includes follow the order of the folders"
