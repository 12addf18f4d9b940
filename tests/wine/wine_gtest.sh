#!/usr/bin/env bash
# Runs the Windows build's unit-test program under Wine, all tests in one
# process. Wine has been seen to end a program on a fresh machine before it
# ran a line (no output, a failing exit code); such a start is tried again.
# A program that did start is judged by its own result, never retried.
# The output goes to a file, not a pipe: Wine's service processes may
# inherit it and would keep a pipe open after the program has ended.
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=1
for attempt in 1 2 3; do
  wine "$@" </dev/null >"$log" 2>&1
  status=$?
  cat "$log"
  if [ "$status" -eq 0 ] || grep -q '^\[==========\]' "$log"; then
    exit "$status"
  fi
  echo "wine_gtest.sh: $1 ended with code $status before it started (attempt $attempt)" >&2
  sleep 1
done
exit "$status"
