#!/usr/bin/env bash
# Two ways of running Brixa must search the same tree: the bench's last line
# (its node count) and the perft counts are the same for both.
#   same_bench_test.sh REFERENCE_COMMAND OTHER_COMMAND
# Each command is split at blanks ("wine brixa.exe", "qemu-x86_64 -cpu
# core2duo brixa").
set -uo pipefail
read -r -a reference <<<"$1"
read -r -a other <<<"$2"
status=0

compare() {
  local what="$1" expected actual
  shift
  expected=$("${reference[@]}" "$@" </dev/null) || { echo "FAIL: $* failed on ${reference[*]}"; status=1; return; }
  actual=$("${other[@]}" "$@" </dev/null) || { echo "FAIL: $* failed on ${other[*]}"; status=1; return; }
  expected=$(printf '%s\n' "$expected" | tr -d '\r' | grep -v -e '^Time:' -e '^Nodes per second:' | "$what")
  actual=$(printf '%s\n' "$actual" | tr -d '\r' | grep -v -e '^Time:' -e '^Nodes per second:' | "$what")
  if [ -z "$expected" ] || [ "$expected" != "$actual" ]; then
    echo "FAIL: $* gives"; printf '%s\n' "$actual"; echo "on ${other[*]}, but"; printf '%s\n' "$expected"
    echo "on ${reference[*]}"
    status=1
  else
    echo "ok: $*: $(printf '%s\n' "$actual" | tail -n 1)"
  fi
}

# Every position's score and nodes, the total and the signature line.
compare cat bench 4
compare cat perft 4
compare cat perft 3 "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
exit $status
