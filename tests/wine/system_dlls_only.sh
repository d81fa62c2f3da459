#!/usr/bin/env bash
# Every .exe in the folder given imports only DLLs that come with Windows
# itself: the C++ runtime, winpthread and zlib are linked in statically, so
# a user's machine (or a test prefix) can never lack one.
set -euo pipefail
folder=$1
allowed='^(KERNEL32|msvcrt|ADVAPI32|SETUPAPI|USER32|SHELL32|ole32|WS2_32)\.dll$'
shopt -s nullglob
programs=("$folder"/*.exe)
((${#programs[@]})) || { echo "no programs in $folder" >&2; exit 1; }
status=0
for program in "${programs[@]}"; do
  while read -r dll; do
    if ! grep -qiE "$allowed" <<<"$dll"; then
      echo "$(basename "$program") needs $dll" >&2
      status=1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
done
((status == 0)) && echo "${#programs[@]} programs, system DLLs only"
exit $status
