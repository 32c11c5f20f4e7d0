#!/usr/bin/env bash
# The Windows side of the tests: the toolchain (taken from its cache when it is whole, built
# from Debian's source packages otherwise), the program cross-built, VelkaroSetup.exe made, and
# the test programs, the deploy and installer checks and one installed working day run under
# Wine with the real program.
#
# usage: test.sh [--jobs N]
set -euo pipefail
exec </dev/null
cd "$(dirname "$0")/../.."

jobs=$(nproc)
case $# in
    0) ;;
    2) [[ $1 == --jobs && $2 =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [--jobs N]" >&2; exit 2; }; jobs=$2 ;;
    *) echo "usage: $0 [--jobs N]" >&2; exit 2 ;;
esac

started=$SECONDS
prefix=$(bash scripts/windows/toolchain.sh --jobs "$jobs" | tail -n 1)
echo "[windows] toolchain $prefix ready after $((SECONDS - started)) s"
bash scripts/windows/build.sh --prefix "$prefix" --jobs "$jobs" --tests >/dev/null
bash scripts/windows/installer.sh build-windows "$prefix" >/dev/null
echo "[windows] build-windows/VelkaroSetup.exe made after $((SECONDS - started)) s"

# The toolchain script installs every tool the checks use, so a check that skips for a missing
# tool is a failure here.
failed=()
check() {
    local name=$1 rc=0
    shift
    echo "[windows] $name"
    "$@" || rc=$?
    case $rc in
        0) echo "[windows] $name: passed" ;;
        77) failed+=("$name (skipped: a tool it needs is missing)") ;;
        *) failed+=("$name (exit code $rc)") ;;
    esac
}
# The test programs under Wine. CTest shows a test's output only when it fails: the reasons of
# the cases a test skipped on Windows are printed after it.
run_tests() {
    local rc=0
    (cd build-windows && ctest --output-on-failure -j "$jobs" --timeout 600) || rc=$?
    awk '/^[0-9]+\/[0-9]+ Test: /{name=$3} /^SKIP /{print "[windows] " name ": " $0}' \
        build-windows/Testing/Temporary/LastTest.log
    return $rc
}
check tests run_tests
check deploy bash tests/windows/check_deploy.sh . build-windows/check-deploy
check installer bash tests/windows/check_installer.sh . build-windows/check-installer "$PWD/build-windows" "$prefix"
check installed-run bash tests/windows/check_installed_run.sh . build-windows/check-installed-run "$PWD/build-windows" "$prefix"
check self-update bash tests/windows/check_self_update.sh . build-windows/check-self-update "$PWD/build-windows" "$prefix"

echo "[windows] done after $((SECONDS - started)) s"
if [[ ${#failed[@]} -gt 0 ]]; then
    printf '[windows] failed: %s\n' "${failed[@]}" >&2
    exit 1
fi
