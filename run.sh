#!/usr/bin/env bash
# Builds the program optimised (installing what is missing) and starts it; arguments go to the program.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh" >&2
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DWORTMAL_TESTS=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)" >/dev/null
exec "$here/build/src/app/wortmal" "$@"
