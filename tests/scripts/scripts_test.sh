#!/usr/bin/env bash
# The newcomer's scripts fail loudly and completely: scripts/test runs every phase and names each
# failed one, the README's install recipe stops when the package cannot be made, and
# install-deps without root or sudo says what to do instead of "sudo: command not found".
# Each case runs a copy of the script with stand-ins for the commands it calls.
# Usage: scripts_test.sh SOURCE_DIR
set -uo pipefail
src=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
passed=0

check() {
    local name=$1
    shift
    if "$@"; then
        echo "[       OK ] $name"
        passed=$((passed + 1))
    else
        echo "[  FAILED  ] $name" >&2
        failures=$((failures + 1))
    fi
}

stub() {
    local dir=$1 name=$2 body=$3
    mkdir -p "$dir"
    printf '#!/bin/bash\n%s\n' "$body" >"$dir/$name"
    chmod 755 "$dir/$name"
}

# scripts/test with a build that fails: the sanitizer, thread and fuzz phases still run and the
# summary names the failed phase.
test_runs_every_phase() {
    local tree=$work/every-phase
    mkdir -p "$tree/scripts"
    cp "$src/scripts/test" "$tree/scripts/test"
    stub "$tree/scripts" install-deps 'exit 0'
    stub "$tree/scripts" fuzz "echo fuzz ran >>'$tree/ran'"
    stub "$tree/bin" cmake "[[ \" \$* \" == *' --build build '* ]] && exit 1; exit 0"
    stub "$tree/bin" ctest "echo \"ctest \$*\" >>'$tree/ran'"
    local out status=0
    out=$(PATH="$tree/bin:$PATH" "$tree/scripts/test" 2>&1) || status=$?
    [ "$status" -ne 0 ] || { echo "scripts/test passed a failed build"; return 1; }
    grep -q -- '-L unit' "$tree/ran" || { echo "ASan phase skipped"; return 1; }
    grep -q -- '-L tsan' "$tree/ran" || { echo "TSan phase skipped"; return 1; }
    grep -q 'fuzz ran' "$tree/ran" || { echo "fuzz phase skipped"; return 1; }
    if grep -q 'ctest --test-dir build ' "$tree/ran"; then
        echo "tests ran on a failed build"
        return 1
    fi
    grep -q 'RelWithDebInfo' <<<"$out" || { echo "summary lacks the failed phase: $out"; return 1; }
}

# The README's recipe, run with a scripts/package that fails: apt is never called.
test_readme_recipe_stops_when_package_fails() {
    local tree=$work/recipe
    mkdir -p "$tree/scripts"
    stub "$tree/scripts" package 'echo "package: cpack failed" >&2; exit 1'
    stub "$tree/bin" sudo "echo \"sudo \$*\" >>'$tree/ran'"
    stub "$tree/bin" apt "echo \"apt \$*\" >>'$tree/ran'"
    local recipe
    # The indented block that starts with the package step, up to the blank line after it.
    recipe=$(awk '/^    deb=\$\(scripts\/package\)/ {on = 1} on && /^$/ {exit} on' "$src/README.md")
    [ -n "$recipe" ] || { echo "README has no install recipe"; return 1; }
    local status=0
    (cd "$tree" && PATH="$tree/bin:$PATH" bash -c "$recipe") >/dev/null 2>&1 || status=$?
    [ "$status" -ne 0 ] || { echo "the recipe reported success"; return 1; }
    [ ! -e "$tree/ran" ] || { echo "apt ran: $(cat "$tree/ran")"; return 1; }
}

# install-deps for a user without root and without sudo, with a package missing.
test_install_deps_without_sudo_says_what_to_do() {
    local tree=$work/no-sudo
    mkdir -p "$tree/scripts" "$tree/bin"
    cp "$src/scripts/install-deps" "$tree/scripts/install-deps"
    chmod 755 "$tree/scripts/install-deps"
    # Only the commands the script needs, so sudo is absent even where the machine has one.
    local tool
    for tool in bash env id grep; do ln -s "$(command -v "$tool")" "$tree/bin/$tool"; done
    stub "$tree/bin" dpkg-query 'exit 1'
    stub "$tree/bin" apt-get "echo apt-get >>'$tree/ran'"
    chmod -R a+rX "$tree"
    local user=()
    if [ "$(id -u)" -eq 0 ]; then
        user=("$(command -v setpriv)" --reuid=61000 --regid=61000 --clear-groups)
    fi
    local out status=0
    out=$(PATH="$tree/bin" "${user[@]}" "$tree/scripts/install-deps" 2>&1) || status=$?
    [ "$status" -ne 0 ] || { echo "install-deps succeeded without installing"; return 1; }
    [ "$(wc -l <<<"$out")" -eq 1 ] || { echo "more than one line: $out"; return 1; }
    grep -q 'as root' <<<"$out" || { echo "no advice: $out"; return 1; }
    [ ! -e "$tree/ran" ] || { echo "apt-get ran"; return 1; }
}

check ScriptsTestRunsEveryPhaseAndNamesTheFailedOne test_runs_every_phase
check ReadmeInstallRecipeStopsWhenThePackageFails test_readme_recipe_stops_when_package_fails
check InstallDepsWithoutRootOrSudoSaysWhatToDo test_install_deps_without_sudo_says_what_to_do
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
