#!/usr/bin/env bash
# Cross-builds corvane/ for Windows, the 32-bit program (i686) and the 64-bit build
# (x86_64): usage mingw_build_check.sh <corvane source> <build dir>.
# Exit 77 (skipped) when a mingw-w64 compiler is missing; any build error fails, and so
# does a program that imports a DLL Windows does not ship.
set -euo pipefail
src=$1
out=$2
for prefix in i686-w64-mingw32 x86_64-w64-mingw32; do
  if ! command -v $prefix-g++-posix >/dev/null 2>&1 && ! command -v $prefix-g++ >/dev/null 2>&1; then
    echo "mingw-w64 cross compiler $prefix not installed: skipping the Windows build"
    exit 77
  fi
done
# The compiler cache of scripts/build, so that a new build folder of this checkout
# finds what an earlier cross-build compiled (paths relative to the checkout, as
# there; the batch files name the sources by absolute path, so another checkout
# misses).
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zantor-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$src/.." && pwd)}
export CCACHE_NOHASHDIR=1
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
build() {
  local arch=$1 toolchain=$2
  local dir="$out/$arch"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    # Batches of 16 files, as in the main build: the check compiles every source twice,
    # and one file at a time made it the suite's longest test (both builds with the
    # compiler cache off: 208-218 s of CPU in batches of 8, 152-183 s in batches of 16).
    # Without optimisation (build type None: no -O, no -g): the check is that every
    # source compiles for Windows and every call resolves at the link, which an
    # unoptimised link checks at least as strictly (nothing is inlined or dropped);
    # a fifth less CPU than Release (cache off, both widths: 156-169 s against 202-216 s).
    # The standalone project's own default stays Release for a real Windows build.
    cmake -S "$src" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=None \
      -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 \
      -DCMAKE_TOOLCHAIN_FILE="$src/cmake/$toolchain"
  fi
  cmake --build "$dir" --parallel "${JOBS:-$(nproc)}"
  test -f "$dir/bin/corvane_link_check.exe"
  echo "corvane Windows build ($arch): compiled and linked $dir/bin/corvane_link_check.exe"
}
# The DLLs every supported Windows ships: a program that imports anything else (zlib1.dll,
# libstdc++-6.dll, libwinpthread-1.dll, ...) does not start on a clean Windows.
system_dlls="advapi32.dll bcrypt.dll cfgmgr32.dll comctl32.dll comdlg32.dll crypt32.dll dbghelp.dll gdiplus.dll
  gdi32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll setupapi.dll shell32.dll
  shlwapi.dll user32.dll userenv.dll version.dll winspool.drv wintrust.dll ws2_32.dll"
system_dlls=" $(echo $system_dlls) "  # one blank between names and around the list
# Lists the DLLs the program imports (objdump -p) and fails on one that is not a system DLL.
check_imports() {
  local prefix=$1 program=$2 dll foreign=()
  local imports
  imports=$("$prefix-objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'A-Z' 'a-z')
  if [ -z "$imports" ]; then
    echo "$program: objdump -p lists no imported DLL" >&2
    return 1
  fi
  for dll in $imports; do
    case "$system_dlls" in
      *" $dll "*) ;;
      *) foreign+=("$dll") ;;
    esac
  done
  echo "$program imports:" $imports
  if [ ${#foreign[@]} -gt 0 ]; then
    echo "$program needs DLLs that Windows does not ship: ${foreign[*]}" >&2
    return 1
  fi
}
# The installer is a window program: Corvane.exe must be of the Windows GUI subsystem
# (2), or Windows opens a console window beside the wizard.
check_subsystem() {
  local prefix=$1 program=$2 subsystem
  subsystem=$("$prefix-objdump" -p "$program" | sed -n 's/^Subsystem[[:space:]]*//p')
  echo "$program subsystem: $subsystem"
  case "$subsystem" in
    00000002*) ;;
    *)
      echo "$program is not a Windows GUI program (subsystem ${subsystem:-missing})" >&2
      return 1
      ;;
  esac
}
build i686 mingw-w64-i686.cmake
build x86_64 mingw-w64.cmake
status=0
for arch in i686 x86_64; do
  shopt -s nullglob
  programs=("$out/$arch"/bin/*.exe)
  shopt -u nullglob
  if [ ${#programs[@]} -eq 0 ]; then
    echo "no programs in $out/$arch/bin" >&2
    status=1
  fi
  for program in "${programs[@]}"; do
    check_imports "$arch-w64-mingw32" "$program" || status=1
  done
  if [ -f "$out/$arch/bin/Corvane.exe" ]; then
    check_subsystem "$arch-w64-mingw32" "$out/$arch/bin/Corvane.exe" || status=1
  else
    echo "no Corvane.exe in $out/$arch/bin" >&2
    status=1
  fi
done
exit $status
