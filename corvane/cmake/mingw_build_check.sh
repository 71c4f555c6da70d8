#!/usr/bin/env bash
# Cross-builds corvane/ for Windows: usage mingw_build_check.sh <corvane source> <build dir>.
# Exit 77 (skipped) when the mingw-w64 compiler is missing; any build error fails.
set -euo pipefail
src=$1
out=$2
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 &&
   ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; then
  echo "mingw-w64 cross compiler not installed: skipping the Windows build"
  exit 77
fi
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$out/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$out" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake"
fi
cmake --build "$out" --parallel "${JOBS:-$(nproc)}"
test -f "$out/bin/corvane_link_check.exe"
echo "corvane Windows build: compiled and linked $out/bin/corvane_link_check.exe"
