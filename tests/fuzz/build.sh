#!/bin/sh
# Builds the fuzz harnesses into build-fuzz/ beside the normal build folder
# (or into the folder given as the first argument). Installs clang and its
# runtime libraries (libFuzzer, sanitizers) through apt-get when missing.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-"$root/build-fuzz"}

if ! command -v clang++ >/dev/null 2>&1 || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update
    $sudo apt-get install -y clang libclang-rt-14-dev
fi

launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"

cmake -S "$here" -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher
cmake --build "$out" -j"${JOBS:-2}"
echo "Harnesses in $out: fuzz_ini fuzz_recentlist fuzz_layout fuzz_reporttemplate fuzz_expression fuzz_sheet_xls fuzz_sheet_zip fuzz_sheet_csv fuzz_sheet_any fuzz_einvoice"
