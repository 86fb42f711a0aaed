#!/usr/bin/env bash
# Frames per second of the 100^3 hexahedra outer surface, with and without mesh lines, beside the peer library on
# the same workload (scripts/bench/peer_frame_rate.py), run in turns in one session so that both see the same
# machine load. Prints the median and the range (min-max) of each over the rounds.
#
# Usage: scripts/bench-render-fps.sh [rounds (default 5)] [release build folder (default build/release)]
# LP_NUM_THREADS (Mesa's rasteriser threads) is passed to both; default 4. ORV_PEER_SCRIPT names another
# peer-side script taking --n, --frames and --scenes. The peer side needs Debian's python3-vtk9 and python3-numpy:
# scripts/setup-deps.sh --bench installs them.
set -euo pipefail
cd "$(dirname "$0")/.."

ROUNDS=${1:-5}
BUILD_DIR=${2:-build/release}
PEER=${ORV_PEER_SCRIPT:-scripts/bench/peer_frame_rate.py}
# Debian's interpreter: the peer library's modules are installed for it, not for another python3 on the PATH.
PY=/usr/bin/python3
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
export LIBGL_ALWAYS_SOFTWARE=1

[ -f "$PEER" ] || { echo "peer script not found: $PEER" >&2; exit 1; }
"$PY" -c "import vtk, numpy" 2>/dev/null || { echo "the peer script needs: scripts/setup-deps.sh --bench" >&2; exit 1; }

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_SANITIZE=OFF -DORV_BUILD_BENCHMARKS=ON >/dev/null
fi
grep -q "CMAKE_BUILD_TYPE:STRING=Release" "$BUILD_DIR/CMakeCache.txt" || { echo "$BUILD_DIR is not a Release build" >&2; exit 1; }
cmake --build "$BUILD_DIR" -j "${ORV_JOBS:-2}" --target LibUnstructDisplayBench >/dev/null
BENCH="$BUILD_DIR/OrvViz/LibUnstructDisplay/LibUnstructDisplayBench"

# Under load a run now and then cannot reach its X server (another xvfb-run took the display): up to three tries.
tries() {
  local n
  for n in 1 2 3; do
    "$@" && return 0
    echo "retrying: $*" >&2
  done
  return 1
}

OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
for r in $(seq "$ROUNDS"); do
  tries xvfb-run -a -s "-screen 0 1280x1024x24" "$BENCH" --benchmark_filter='FrameSetModelFps/100/100/100/' \
    --benchmark_min_time=3 --benchmark_out="$OUT/ours-$r.json" --benchmark_out_format=json >/dev/null
  tries sh -c 'xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$1" --n 100 --frames 50 --scenes surface >"$2"' "$PY" "$PEER" "$OUT/peer-$r.txt"
  tail -n 1 "$OUT/peer-$r.txt" >"$OUT/peer-$r.json"
  echo "round $r of $ROUNDS done" >&2
done

"$PY" - "$OUT" "$ROUNDS" <<'EOF'
import json, os, statistics, sys
out, rounds = sys.argv[1], int(sys.argv[2])
ours = {"noedges": [], "edges": []}
peer = {"noedges": [], "edges": []}
for r in range(1, rounds + 1):
    for b in json.load(open(os.path.join(out, "ours-%d.json" % r)))["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration":
            ours["edges" if b["name"].split("/")[4] == "1" else "noedges"].append(b["fps"])
    p = json.load(open(os.path.join(out, "peer-%d.json" % r)))
    for k in peer:
        peer[k].append(p["surface_n100." + k]["fps"])
def fmt(v):
    return "%6.1f  [%5.1f - %5.1f]" % (statistics.median(v), min(v), max(v))
print("100^3 hexahedra outer surface, 800 x 600, LP_NUM_THREADS=%s, %d rounds in turns"
      % (os.environ.get("LP_NUM_THREADS"), rounds))
print("%-12s %-26s %-26s" % ("", "ours fps median [range]", "peer fps median [range]"))
print("%-12s %-26s %-26s" % ("no mesh", fmt(ours["noedges"]), fmt(peer["noedges"])))
print("%-12s %-26s %-26s" % ("mesh", fmt(ours["edges"]), fmt(peer["edges"])))
EOF
