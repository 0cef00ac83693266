#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (installing what is
# missing) and runs the whole test suite, then each fuzz target for a few seconds.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build-test" -DCMAKE_BUILD_TYPE=Debug -DWORTMAL_SANITIZE=ON -DWORTMAL_TESTS=ON
cmake --build "$here/build-test" -j"$(nproc)"
(cd "$here/build-test" && ctest --output-on-failure -j"$(nproc)" "$@")
# Every parser of outside data under libFuzzer for a few seconds (clang, in build-fuzz/).
"$here/scripts/fuzz.sh" 3
