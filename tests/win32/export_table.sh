#!/usr/bin/env bash
# The export table of Spr_Tlv.dll holds one name, EXP_Plane_Spring, undecorated; the library imports
# only system DLLs and the host's vAPI2D5.dll (Qt and the compiler's runtime are linked in).
#   export_table.sh OBJDUMP MODULE
set -euo pipefail
dump=$("$1" -p "$2")
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && NF == 0 {on = 0} on {print $NF}' <<<"$dump")
imports=$(awk '/DLL Name:/ {print $3}' <<<"$dump" | sort -f | tr '\n' ' ')
echo "exports: $exports"
echo "imports: $imports"
[ "$exports" = "EXP_Plane_Spring" ] || { echo "FAILED: the exports are not exactly EXP_Plane_Spring"; exit 1; }
# What Windows itself brings (Windows 10 and later: its API sets too); the Qt and the compiler's
# runtime are inside the library.
for dll in $imports; do
  case "${dll,,}" in
  kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | advapi32.dll | shell32.dll | ole32.dll | oleaut32.dll) ;;
  comdlg32.dll | winspool.drv | imm32.dll | winmm.dll | version.dll | ws2_32.dll | netapi32.dll | userenv.dll) ;;
  uxtheme.dll | dwmapi.dll | shcore.dll | shlwapi.dll | wtsapi32.dll | authz.dll | d3d9.dll | d3d11.dll | dxgi.dll) ;;
  api-ms-win-core-*.dll) ;;
  vapi2d5.dll) ;;
  *) echo "FAILED: imports $dll, which a host machine need not have"; exit 1 ;;
  esac
done
grep -q 'vAPI2D5.dll' <<<"$imports" || { echo "FAILED: the host's vAPI2D5.dll is not imported"; exit 1; }
echo ok
