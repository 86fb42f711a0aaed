#!/usr/bin/env bash
# Builds a release build and starts the viewer with an optional result file.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup-deps.sh

# Share compiled objects between checkouts in other folders (CI clones elsewhere).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

BUILD_DIR=${ORV_RELEASE_BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

exec "$BUILD_DIR/Viewer/OrvViewer" "$@"
