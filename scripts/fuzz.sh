#!/usr/bin/env bash
# Builds the block-file parser fuzzer with clang (AddressSanitizer, UBSan, libFuzzer) and runs it.
#   scripts/fuzz.sh [seconds]        default 60 seconds
# The build folder is build/fuzz (override with ORV_FUZZ_BUILD_DIR). The seed corpus is read from
# OrvViz/LibUnstructGrid/Fuzz/corpus; new inputs go to <build>/xqf-fuzz-corpus, findings to
# <build>/xqf-fuzz-artifacts.
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORV_FUZZ_BUILD_DIR:-$root/build/fuzz}"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORV_SANITIZE=ON -DORV_BUILD_FUZZERS=ON -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target XqfParserFuzz
corpus="$build/xqf-fuzz-corpus"
artifacts="$build/xqf-fuzz-artifacts"
mkdir -p "$corpus" "$artifacts"
exec "$build/OrvViz/LibUnstructGrid/XqfParserFuzz" "$corpus" "$root/OrvViz/LibUnstructGrid/Fuzz/corpus" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
  -artifact_prefix="$artifacts/" -print_final_stats=1
