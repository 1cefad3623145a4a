#!/usr/bin/env bash
# The newcomer's scripts fail loudly and completely: scripts/test runs every phase and names each
# failed one, the README's install recipe stops when the package cannot be made, and
# install-deps without root or sudo says what to do instead of "sudo: command not found",
# install-deps installs no Recommends and less without a display, the demo runs the window on a
# display and lyrlog without one, and scripts/bench builds the Calc writer's benchmark.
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

# CI as root: the packages are installed as root, then the README's test command runs as a user
# of its own with a user's PATH, in a copy of the tree (without the build folders) that the user
# owns, and it fails when the tests fail.
test_ci_runs_the_tests_as_a_user() {
    local tree=$work/ci
    local src_tree=$tree/src home=$tree/home/lyrci
    mkdir -p "$src_tree/.ci" "$src_tree/scripts" "$src_tree/build" "$home"
    cp "$src/.ci/run" "$src_tree/.ci/run"
    echo 'old build' >"$src_tree/build/junk"
    stub "$src_tree/scripts" install-deps "echo \"install-deps as \$(id -u)\" >>'$tree/ran'"
    stub "$src_tree/scripts" test "echo \"test in \$PWD as \$USER with PATH=\$PATH\" >>'$tree/ran'; exit 3"
    stub "$tree/bin" id 'case "$*" in "-u") echo 0 ;; "-u lyrci") echo 1001 ;; "-gn lyrci") echo lyrci ;; *) exit 1 ;; esac'
    stub "$tree/bin" getent "echo 'lyrci:x:1001:1001::$home:/bin/bash'"
    stub "$tree/bin" useradd "echo \"useradd \$*\" >>'$tree/ran'"
    stub "$tree/bin" chown "echo \"chown \$*\" >>'$tree/ran'"
    # Switches no user here: records who it was asked for and runs the command.
    stub "$tree/bin" runuser "echo \"runuser \$1 \$2\" >>'$tree/ran'; shift 3; exec \"\$@\""
    # A test program of the user's last build: root runs the cases that need root from it.
    stub "$home/lyrlogger/build/tests/record" record_tests "echo \"record_tests as \$(id -u) \$*\" >>'$tree/ran'"
    local out status=0
    out=$(PATH="$tree/bin:$PATH" "$src_tree/.ci/run" 2>&1) || status=$?
    [ "$status" -eq 3 ] || { echo "the tests' failure was lost ($status): $out"; return 1; }
    grep -qx 'install-deps as 0' "$tree/ran" || { echo "packages not installed as root"; return 1; }
    grep -qx 'runuser -u lyrci' "$tree/ran" || { echo "not run as the user: $(cat "$tree/ran")"; return 1; }
    grep -qx "test in $home/lyrlogger as lyrci with PATH=/usr/local/bin:/usr/bin:/bin" \
        "$tree/ran" || { echo "scripts/test not run as a user: $(cat "$tree/ran")"; return 1; }
    grep -q "^chown -R lyrci:lyrci $home/lyrlogger " "$tree/ran" ||
        { echo "the copy is not the user's: $(cat "$tree/ran")"; return 1; }
    [ -x "$home/lyrlogger/scripts/test" ] || { echo "no copy of the tree"; return 1; }
    [ ! -e "$home/lyrlogger/build/junk" ] || { echo "the build folder was copied"; return 1; }
    grep -q "^record_tests as 0 --gtest_filter=\*FullDisk\*" "$tree/ran" ||
        { echo "the cases that need root did not run as root: $(cat "$tree/ran")"; return 1; }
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

# install-deps as root with every package missing: what it asks apt-get for, full and --headless.
install_deps_request() {
    local tree=$1
    shift
    mkdir -p "$tree/scripts"
    cp "$src/scripts/install-deps" "$tree/scripts/install-deps"
    stub "$tree/bin" id 'echo 0'
    stub "$tree/bin" dpkg-query 'exit 1'
    stub "$tree/bin" apt-get "echo \"apt-get \$*\" >>'$tree/ran'"
    PATH="$tree/bin:$PATH" "$tree/scripts/install-deps" "$@" >/dev/null 2>&1 || return 1
    grep '^apt-get install' "$tree/ran"
}

# install-deps for a user with sudo: sudo resets the environment, so DEBIAN_FRONTEND must reach
# apt-get through sudo's command line, or debconf asks its questions on the terminal.
test_install_deps_through_sudo_stays_noninteractive() {
    local tree=$work/with-sudo
    mkdir -p "$tree/scripts"
    cp "$src/scripts/install-deps" "$tree/scripts/install-deps"
    stub "$tree/bin" id 'echo 1000'
    stub "$tree/bin" dpkg-query 'exit 1'
    # What sudo's env_reset does to the variable the caller set.
    stub "$tree/bin" sudo 'exec env -u DEBIAN_FRONTEND "$@"'
    stub "$tree/bin" apt-get "echo \"DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} apt-get \$*\" >>'$tree/ran'"
    PATH="$tree/bin:$PATH" "$tree/scripts/install-deps" --headless >/dev/null 2>&1 ||
        { echo "install-deps failed"; return 1; }
    [ "$(grep -c 'apt-get' "$tree/ran")" -eq 2 ] || { echo "apt-get runs: $(cat "$tree/ran")"; return 1; }
    ! grep -qv '^DEBIAN_FRONTEND=noninteractive ' "$tree/ran" ||
        { echo "apt-get ran interactive under sudo: $(cat "$tree/ran")"; return 1; }
}

# Recommends stay out (they brought OpenJDK and GStreamer); what the tests need is named. Without
# a display, the demo's set: what building lyrlog and the simulator needs, without office or X.
test_install_deps_installs_no_recommends() {
    local full headless word
    full=$(install_deps_request "$work/deps-full") || { echo "install-deps failed"; return 1; }
    headless=$(install_deps_request "$work/deps-headless" --headless) ||
        { echo "install-deps --headless failed"; return 1; }
    for request in "$full" "$headless"; do
        grep -q -- '--no-install-recommends' <<<"$request" ||
            { echo "Recommends installed: $request"; return 1; }
    done
    # scripts/lint lists the files with git; the packaging test runs lintian; xvfb-run needs
    # xauth, which xvfb only recommends, and Qt Charts Qt OpenGL's CMake package, which
    # qt6-base-dev only recommends.
    for word in git lintian xauth libqt6opengl6-dev libreoffice-calc fonts-noto-cjk \
        python3-pyatspi qt6-base-dev mosquitto mosquitto-clients libmosquitto-dev; do
        grep -qw -- "$word" <<<"$full" || { echo "full set lacks $word: $full"; return 1; }
    done
    # man: the demo without a display ends with the command that shows lyrlog's manual page.
    for word in qt6-base-dev qt6-tools-dev libudev-dev libmosquitto-dev libgtest-dev cmake man-db; do
        grep -qw -- "$word" <<<"$headless" || { echo "headless set lacks $word"; return 1; }
    done
    for word in libreoffice-calc libreoffice-dev xvfb fonts-noto-cjk clang; do
        ! grep -qw -- "$word" <<<"$headless" || { echo "headless set has $word"; return 1; }
    done
}

# scripts/bench with the Calc connection built and without: record_calc_bench is built and run
# exactly when the tree has it. ninja's target list is long, as a real tree's is.
test_bench_builds_the_calc_writers_benchmark() {
    local calc tree out
    for calc in ON OFF; do
        tree=$work/bench-$calc
        mkdir -p "$tree/scripts" "$tree/build"
        cp "$src/scripts/bench" "$tree/scripts/bench"
        printf 'CMAKE_GENERATOR:INTERNAL=Ninja\nLYR_BUILD_CALC:BOOL=%s\n' "$calc" \
            >"$tree/build/CMakeCache.txt"
        # The build ends the script here: only the targets it asked for matter.
        stub "$tree/bin" cmake "echo \"cmake \$*\" >>'$tree/ran'; [[ \$1 != --build ]]"
        stub "$tree/bin" ninja "[[ '$calc' == ON ]] && echo 'record_calc_bench: phony'
seq 1 100000 | sed 's/.*/bench_target_&: phony/'"
        out=$(LYR_BENCH_BUILD="$tree/build" PATH="$tree/bin:$PATH" "$tree/scripts/bench" --quick 2>&1)
        local build
        build=$(grep -- '--build' "$tree/ran") || { echo "nothing built ($calc): $out"; return 1; }
        if [[ $calc == ON ]]; then
            grep -qw 'record_calc_bench' <<<"$build" ||
                { echo "record_calc_bench not built with Calc: $build"; return 1; }
        else
            ! grep -qw 'record_calc_bench' <<<"$build" ||
                { echo "record_calc_bench asked for without Calc: $build"; return 1; }
        fi
    done
}

# scripts/demo with stand-ins for the build and the programs: the tree and what ran.
demo_tree() {
    local tree=$1
    mkdir -p "$tree/scripts"
    cp "$src/scripts/demo" "$tree/scripts/demo"
    stub "$tree/scripts" install-deps "echo \"install-deps \$*\" >>'$tree/ran'"
    stub "$tree/bin" cmake "echo \"cmake \$*\" >>'$tree/ran'"
    # The window's build in build/, lyrlog's without a display in build-headless/.
    local build
    for build in build build-headless; do
        stub "$tree/$build/sim" zorva-sim 'echo /tmp/demo-test-port; exec sleep 30'
        stub "$tree/$build/ui" lyrlogger "echo \"lyrlogger \$*\" >>'$tree/ran'"
        # lyrlog writes its log into the folder its settings name, as the real one does.
        stub "$tree/$build/ui" lyrlog "echo \"lyrlog \$*\" >>'$tree/ran'
printf '1,2026-01-01,00:00:00,1.0E-03,IN\\r\\n' >'$tree/$build/demo/20260101000000.csv'
echo 'Readings: 20'"
    done
}

# Without a display the demo runs lyrlog for 20 interval readings on the simulator's port, shows
# the log and the summary and says how to see the window; it never starts the window, and
# installs and builds neither the window nor the Calc connection.
test_demo_without_display_runs_lyrlog() {
    local tree=$work/demo-headless
    demo_tree "$tree"
    local out status=0
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY PATH="$tree/bin:$PATH" "$tree/scripts/demo" 2>&1) ||
        status=$?
    [ "$status" -eq 0 ] || { echo "demo failed ($status): $out"; return 1; }
    grep -q -- '--target lyrlog zorva-sim' "$tree/ran" || { echo "lyrlog not built"; return 1; }
    grep -qx 'install-deps --headless' "$tree/ran" || { echo "not the headless set"; return 1; }
    grep -q -- '-DLYR_BUILD_UI=OFF.*-DLYR_BUILD_CALC=OFF' "$tree/ran" ||
        { echo "configured with the window or Calc: $(grep '^cmake -S' "$tree/ran")"; return 1; }
    grep -q -- '-B build ' "$tree/ran" && { echo "reconfigured the whole program's build"; return 1; }
    local run
    run=$(grep '^lyrlog ' "$tree/ran") || { echo "lyrlog did not run: $out"; return 1; }
    for word in '--port /tmp/demo-test-port' '--mode interval' '--count 20'; do
        grep -q -- "$word" <<<"$run" || { echo "lyrlog ran without $word: $run"; return 1; }
    done
    ! grep -q '^lyrlogger' "$tree/ran" || { echo "the window started"; return 1; }
    grep -q 'Readings: 20' <<<"$out" || { echo "no summary: $out"; return 1; }
    grep -q '1,2026-01-01,00:00:00,1.0E-03,IN' <<<"$out" || { echo "no log shown: $out"; return 1; }
    grep -q 'DISPLAY' <<<"$out" || { echo "no word on the window: $out"; return 1; }
}

# With a display the demo opens the window as it always has, and runs no lyrlog.
test_demo_with_display_opens_the_window() {
    local tree=$work/demo-display
    demo_tree "$tree"
    local out status=0
    out=$(env -u WAYLAND_DISPLAY DISPLAY=:97 PATH="$tree/bin:$PATH" "$tree/scripts/demo" 2>&1) ||
        status=$?
    [ "$status" -eq 0 ] || { echo "demo failed ($status): $out"; return 1; }
    grep -q '^lyrlogger' "$tree/ran" || { echo "the window did not start: $out"; return 1; }
    grep -qx 'install-deps ' "$tree/ran" || { echo "not the whole set"; return 1; }
    ! grep -q '^lyrlog ' "$tree/ran" || { echo "lyrlog ran"; return 1; }
}

check ScriptsTestRunsEveryPhaseAndNamesTheFailedOne test_runs_every_phase
check CiRunsTheTestsAsAnUnprivilegedUser test_ci_runs_the_tests_as_a_user
check ReadmeInstallRecipeStopsWhenThePackageFails test_readme_recipe_stops_when_package_fails
check InstallDepsWithoutRootOrSudoSaysWhatToDo test_install_deps_without_sudo_says_what_to_do
check InstallDepsThroughSudoStaysNoninteractive test_install_deps_through_sudo_stays_noninteractive
check InstallDepsInstallsNoRecommendsAndLessWithoutDisplay test_install_deps_installs_no_recommends
check BenchBuildsTheCalcWritersBenchmarkWhenTheTreeHasIt test_bench_builds_the_calc_writers_benchmark
check DemoWithoutDisplayRunsLyrlogAndShowsItsReadings test_demo_without_display_runs_lyrlog
check DemoWithDisplayOpensTheWindow test_demo_with_display_opens_the_window
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
