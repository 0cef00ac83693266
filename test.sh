#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (installing what is
# missing) and runs the whole test suite.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build-test" -DCMAKE_BUILD_TYPE=Debug -DWORTMAL_SANITIZE=ON -DWORTMAL_TESTS=ON
cmake --build "$here/build-test" -j"$(nproc)"
cd "$here/build-test"
ctest --output-on-failure -j"$(nproc)" "$@"
