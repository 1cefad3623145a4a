#!/usr/bin/env bash
# lyrlogger started where no window can open (over ssh, on a board beside the bench, from a
# service): it says so in the desktop's language and points to lyrlog, and ends with status 2,
# instead of Qt's abort (status 134, "Reinstalling the application may fix this problem.").
# Usage: no_display_test.sh LYRLOGGER
set -uo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {
    local name=$1
    shift
    if "$@"; then
        echo "[       OK ] $name"
    else
        echo "[  FAILED  ] $name" >&2
        failures=$((failures + 1))
    fi
}

# Runs the program without any display or platform, in the language of LANG=$1; its standard
# error in $work/err.$1, its exit status printed.
run_without_display() {
    local status=0
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL -u LANGUAGE \
        -u LC_MESSAGES LANG="$1" HOME="$work" XDG_CONFIG_HOME="$work/config" \
        timeout 60 "$program" >"$work/out.$1" 2>"$work/err.$1") || status=$?
    echo "$status"
}

test_says_there_is_no_display_and_points_to_lyrlog() {
    local status err
    status=$(run_without_display C.UTF-8)
    err=$(cat "$work/err.C.UTF-8")
    [ "$status" -eq 2 ] || { echo "exit status $status: $err"; return 1; }
    grep -q 'no display' <<<"$err" || { echo "no word of the display: $err"; return 1; }
    grep -q 'lyrlog --help' <<<"$err" || { echo "lyrlog not named: $err"; return 1; }
    ! grep -qi 'reinstalling\|qt.qpa' <<<"$err" || { echo "Qt's abort: $err"; return 1; }
    [ "$(wc -l <<<"$err")" -eq 1 ] || { echo "more than the message: $err"; return 1; }
    [ ! -s "$work/out.C.UTF-8" ] || { echo "standard output: $(cat "$work/out.C.UTF-8")"; return 1; }
}

test_speaks_the_desktops_language() {
    local status english german
    status=$(run_without_display de_DE.UTF-8)
    [ "$status" -eq 2 ] || { echo "exit status $status"; return 1; }
    run_without_display C.UTF-8 >/dev/null
    english=$(cat "$work/err.C.UTF-8")
    german=$(cat "$work/err.de_DE.UTF-8")
    [ "$german" != "$english" ] || { echo "English on a German desktop: $german"; return 1; }
    grep -q 'lyrlog --help' <<<"$german" || { echo "lyrlog not named: $german"; return 1; }
}

check NoDisplaySaysSoAndPointsToLyrlogWithStatusTwo test_says_there_is_no_display_and_points_to_lyrlog
check NoDisplaySpeaksTheDesktopsLanguage test_speaks_the_desktops_language
[ "$failures" -eq 0 ]
