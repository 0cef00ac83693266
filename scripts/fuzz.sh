#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for SECONDS (default 3) on a
# scratch copy of its seed corpus under fuzz/corpus/. A crash leaves its input in build-fuzz/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-3}"
CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -DCMAKE_BUILD_TYPE=Debug -DWORTMAL_FUZZ=ON \
  -DWORTMAL_TESTS=OFF -DWORTMAL_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$here/build-fuzz" -j"$(nproc)" --target fuzzers
cd "$here/build-fuzz"
ctest --output-on-failure -L fuzz
