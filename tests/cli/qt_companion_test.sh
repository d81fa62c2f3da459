#!/usr/bin/env bash
# `ostrel` runs its file commands without loading Qt or ICU, and hands
# receive, send, ports and plan to ostrel-qt in its own process: found in the
# library-executables folder of an unpacked tree, it answers with the same
# exit codes and reads the port settings next to `ostrel`, not next to itself.
#   qt_companion_test.sh OSTREL OSTREL_QT POINTS.BDT
set -euo pipefail
ostrel=$1
companion=$2
job=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# `recover` looks for journals in the user's state folder: not the real one.
export HOME=$tmp/home XDG_STATE_HOME=$tmp/state XDG_CONFIG_HOME=$tmp/config
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every library a file command loads, as the dynamic loader reports them.
cd "$tmp"
cp "$job" job.BDT
file_commands=(
  "--version" "--help"
  "export csv job.BDT out.csv" "export dxf job.BDT out.dxf"
  "import csv out.csv in.BDT" "listing job.BDT listing.txt"
  "recover recovered.BDT"
)
for command in "${file_commands[@]}"; do
  # shellcheck disable=SC2086 # the words of the command
  LD_DEBUG=libs LD_DEBUG_OUTPUT="$tmp/libs" "$ostrel" $command >/dev/null 2>&1 || true
  if grep -hE 'find library=lib(Qt6|icu)' "$tmp"/libs.* >/dev/null; then
    fail "ostrel $command loads $(grep -hoE 'find library=lib(Qt6|icu)[^;]*' "$tmp"/libs.* | head -n 1)"
  fi
  rm -f "$tmp"/libs.*
done
[[ -s out.dxf && -s in.BDT ]] || fail "the file commands wrote nothing"

# An unpacked tree: the companion in ../libexec/ostrel-com, the settings
# beside `ostrel`, naming a port that is not there.
mkdir -p tree/bin tree/libexec/ostrel-com work
cp "$ostrel" tree/bin/ostrel
cp "$companion" tree/libexec/ostrel-com/ostrel-qt
port=$tmp/no-such-port
printf '[ComPort1]\r\nPort=%s\r\nBaudRate=9600\r\n' "$port" >tree/bin/Commpara
cd work

code=0
timeout 30 ../tree/bin/ostrel receive out.BDT 2>err.txt || code=$?
[[ $code -eq 1 ]] || fail "receive from a missing port exits $code: $(cat err.txt)"
grep -qF "$port" err.txt || fail "receive did not use the port stored beside ostrel: $(cat err.txt)"

code=0
../tree/bin/ostrel ports >ports.txt 2>err.txt || code=$?
[[ $code -eq 0 ]] || fail "ports exits $code: $(cat err.txt)"

code=0
../tree/bin/ostrel plan 2>err.txt || code=$?
[[ $code -eq 2 ]] || fail "plan with no files exits $code"
grep -q '^usage: ostrel plan' err.txt || fail "plan's usage missing: $(cat err.txt)"

# Without the companion (none installed either) the Qt commands say what is
# missing.
rm ../tree/libexec/ostrel-com/ostrel-qt
if [[ ! -e /usr/local/libexec/ostrel-com/ostrel-qt && ! -e /usr/libexec/ostrel-com/ostrel-qt ]]; then
  code=0
  ../tree/bin/ostrel ports 2>err.txt || code=$?
  [[ $code -eq 1 ]] || fail "ports without ostrel-qt exits $code"
  grep -q 'ports needs ostrel-qt' err.txt || fail "no word of the missing ostrel-qt: $(cat err.txt)"
fi
# The file commands do not need it.
../tree/bin/ostrel export csv ../job.BDT again.csv || fail "export without ostrel-qt"
cmp -s again.csv ../out.csv || fail "export without ostrel-qt wrote other bytes"
echo "ok: file commands load no Qt; the Qt commands run in ostrel-qt"
