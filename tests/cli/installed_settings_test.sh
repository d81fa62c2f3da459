#!/usr/bin/env bash
# `ostrel` copied into a folder it cannot write, run by an ordinary user: the
# user-defined format comes from the file next to the program until the user
# has one in ~/.config/ostrel-com (or $XDG_CONFIG_HOME/ostrel-com), which is
# then read first; nothing is written next to the program.
#   installed_settings_test.sh OSTREL POINTS.BDT
# Run as root, the program runs as the user "nobody" (root may write into
# any folder, so only an ordinary user shows the read-only case).
set -euo pipefail
ostrel=$1
job=$2

tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
mkdir -p "$tmp/program" "$tmp/home" "$tmp/work"
cp "$ostrel" "$tmp/program/ostrel"
cp "$job" "$tmp/work/job.BDT"
printf '\r\n[UserDefFormat1]\r\nDefName=Program\r\nDefFileExt=txt\r\nDefOrderWord=000001\r\n' \
  >"$tmp/program/Commpara"
chmod 555 "$tmp/program"

as_user=()
if [[ $(id -u) -eq 0 ]]; then
  chown -R nobody "$tmp/home" "$tmp/work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
run() {
  (cd "$tmp/work" && env -u XDG_CONFIG_HOME HOME="$tmp/home" "${as_user[@]}" "$tmp/program/ostrel" "$@")
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# No file of the user's: the one next to the program (names only, numbered).
run export user job.BDT out.txt
[[ $(head -n 1 "$tmp/work/out.txt") == $'1,P1,P1,P1,P1,P1\r' ]] ||
  fail "program's format not used: $(head -n 1 "$tmp/work/out.txt")"

# The user's own file is read first.
mkdir -p "$tmp/home/.config/ostrel-com"
printf '\r\n[UserDefFormat1]\r\nDefName=User\r\nDefFileExt=txt\r\nDefOrderWord=321000\r\n' \
  >"$tmp/home/.config/ostrel-com/Commpara"
[[ $(id -u) -eq 0 ]] && chown -R nobody "$tmp/home"
run export user job.BDT out.txt
[[ $(head -n 1 "$tmp/work/out.txt") == $'5.000,200.000,100.000,P1,P1\r' ]] ||
  fail "user's format not used: $(head -n 1 "$tmp/work/out.txt")"

[[ $(ls "$tmp/program") == $'Commpara\nostrel' ]] || fail "written next to the program: $(ls "$tmp/program")"
echo "ok: an installed ostrel reads the user's settings first"
