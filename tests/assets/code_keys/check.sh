#!/bin/sh
# The content check fails on a key the code asks for that the manifest lacks, naming it and where
# it is asked for, and leaves alone what the key builders complete.
# Usage: check.sh TABLEC RESOURCES
out="$("$1" check "$2" "$(dirname "$0")" 2>&1)"
status=$?
fail() { echo "$1"; echo "$out"; exit 1; }
[ "$status" -eq 1 ] || fail "expected exit code 1, got $status"
echo "$out" | grep -q "asks for UI/Icon/ui_icon_not_there (bad_screen.h:4)" || fail "the fixed key is not named"
echo "$out" | grep -q "asks for UI/Icon/ui_icon_also_missing (bad_screen.h:5)" || fail "the icon is not named"
echo "$out" | grep -q "ui_icon_coin_00\|joined_\|ui_btn_{" && fail "a key that is there, or a part of one, is named"
echo "ok"
