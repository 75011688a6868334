#!/usr/bin/env bash
# Installs the Debian packages the project needs that are missing, using sudo
# when not root, then configures the two builds: build/ (gcc, optimised) and
# build-asan/ (clang, address and undefined-behaviour sanitizers, fuzzers).
set -euo pipefail
cd "$(dirname "$0")/.."

# libclang-rt-dev: the sanitizer and fuzzer runtimes of the default clang.
# emscripten builds the web face; chromium, its driver, selenium and PIL
# run the pages in the tests.
packages=(build-essential cmake pkg-config clang libclang-rt-dev clang-format
          libpng-dev libsdl2-dev libadplug-dev libgif-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev
          console-setup-linux zlib1g-dev libchafa0
          emscripten chromium chromium-driver python3-selenium python3-pil)
# Scripts that need more (the display checks) name it here.
read -r -a extra <<< "${KELVOR_EXTRA_PACKAGES:-}"
packages+=("${extra[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

configure() {
  local dir=$1; shift
  [ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" "$@" >/dev/null
}
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "${1:-}" = "--with-sanitizers" ]; then
  configure build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKELVOR_SANITIZE=ON -DKELVOR_FUZZ=ON
fi
