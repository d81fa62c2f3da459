#!/usr/bin/env bash
# Every .exe in the folder given imports only DLLs that come with Windows
# itself: the C++ runtime, winpthread and zlib are linked in statically, so
# a user's machine (or a test prefix) can never lack one.
set -euo pipefail
folder=$1
# What the desktop program's static Qt adds are DLLs of Windows itself too:
# drawing (GDI32, d3d9, d3d11, dxgi, DWrite, dwmapi, UxTheme), input (IMM32),
# printing (WINSPOOL.DRV), the common dialogs (comdlg32), the shell and COM
# (SHCORE, SHLWAPI, OLEAUT32), and Windows 8's API sets (api-ms-win-core-*).
allowed='^(KERNEL32|msvcrt|ADVAPI32|SETUPAPI|USER32|SHELL32|ole32|WS2_32|AUTHZ|DWrite|GDI32|IMM32|NETAPI32|OLEAUT32|SHCORE|SHLWAPI|USERENV|UxTheme|VERSION|WINMM|WTSAPI32|comdlg32|d3d11|d3d9|dwmapi|dxgi)\.dll$|^WINSPOOL\.DRV$|^api-ms-win-core-[a-z0-9-]+\.dll$'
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
