#!/usr/bin/env bash
# The first operations on a large model beside the peer library's script on the same workload
# (../shared/bench/GRIDS.md): the load of geometry and one field, the outer surface, the plane cut and the
# isosurface, on the grid H of n^3 hexahedra and T of 5 n^3 tetrahedra. Both sides run on one thread, pinned to
# the same core, in turns within one session, so that both see the same machine load. Prints for each operation
# and grid the median and range (min-max) of each side over all rounds, the ratio of the medians, and beside it
# what the outputs hold (triangles, distinct points used, area), so that the outputs can be compared. The
# "cpu ratio" is the ratio of the median processor times of a run, which a busy machine disturbs less.
#
# Usage: scripts/bench-extract.sh [rounds (default 3)] [release build folder (default build/release)] [n (default 100)]
# ORV_BENCH_CPU picks the core (default: the last one); ORV_BENCH_EXE names a benchmark executable already built. Needs the peer's packages: scripts/setup-deps.sh --bench.
set -euo pipefail
cd "$(dirname "$0")/.."

ROUNDS=${1:-3}
BUILD_DIR=${2:-build/release}
N=${3:-100}
PEER=${ORV_PEER_EXTRACT:-../shared/bench/peer_extract.py}
# Debian's interpreter: the peer library's modules are installed for it, not for another python3 on the PATH.
PY=/usr/bin/python3
CPU=${ORV_BENCH_CPU:-$(($(nproc) - 1))}

[ -f "$PEER" ] || { echo "peer script not found: $PEER" >&2; exit 1; }
"$PY" -c "import vtk, numpy" 2>/dev/null || { echo "the peer script needs: scripts/setup-deps.sh --bench" >&2; exit 1; }

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_SANITIZE=OFF -DORV_BUILD_BENCHMARKS=ON >/dev/null
fi
grep -q "CMAKE_BUILD_TYPE:STRING=Release" "$BUILD_DIR/CMakeCache.txt" || { echo "$BUILD_DIR is not a Release build" >&2; exit 1; }
if [ -n "${ORV_BENCH_EXE:-}" ]; then
  BENCH=$ORV_BENCH_EXE
else
  cmake --build "$BUILD_DIR" -j "${ORV_JOBS:-2}" --target LibUnstructGridBench >/dev/null
  BENCH="$BUILD_DIR/OrvViz/LibUnstructGrid/LibUnstructGridBench"
fi

OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
"$PY" "$PEER" --n "$N" --write-vtu "$OUT" 2>/dev/null
LOAD_START=$(cut -d' ' -f1-3 /proc/loadavg)
for r in $(seq "$ROUNDS"); do
  # Each load in a fresh process, as the peer's: a process that has loaded before loads faster.
  k=0
  for part in Load/0 Load/1 '(Surface|Cut|Iso)'; do
    k=$((k + 1))
    ORV_BENCH_GRID_N=$N taskset -c "$CPU" "$BENCH" --benchmark_filter="BM_Baseline$part" \
      --benchmark_out="$OUT/ours-$r-$k.json" --benchmark_out_format=json >/dev/null 2>&1
  done
  taskset -c "$CPU" "$PY" "$PEER" --n "$N" --grids H,T --runs 5 2>/dev/null | tail -n 1 >"$OUT/peer-$r.json"
  for g in H T; do
    taskset -c "$CPU" "$PY" "$PEER" --load-vtu "$OUT/$g${N}_f.vtu" --runs 5 2>/dev/null | tail -n 1 >"$OUT/peer-load-$g-$r.json"
  done
  echo "round $r of $ROUNDS done" >&2
done
LOAD_END=$(cut -d' ' -f1-3 /proc/loadavg)

"$PY" - "$OUT" "$ROUNDS" "$N" "$CPU" "$LOAD_START" "$LOAD_END" "$(nproc)" <<'EOF'
import json, os, statistics, sys
out, rounds, n, cpu, load_start, load_end, cores = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6], sys.argv[7]
ops = [("load", "BM_BaselineLoad", "load.vtkXMLUnstructuredGridReader", "open + geometry + one field"),
       ("surface", "BM_BaselineSurface", "surface.vtkDataSetSurfaceFilter", "outer surface vs surface filter"),
       ("cut", "BM_BaselineCut", "cut.vtkCutter_mergepoints", "plane cut vs cutter, merged"),
       ("iso", "BM_BaselineIso", "iso.vtkContour3DLinearGrid_merged", "isosurface vs linear-grid contour, merged")]
grids = [("H", 0), ("T", 1)]
ours = {}   # (op, grid) -> {"med": [...], "min": [...], "max": [...], "out": (...)}
peer = {}   # (op, grid) -> {"med": [...], "runs": [...], "out": (...)}
for r in range(1, rounds + 1):
    benches = []
    for name in sorted(os.listdir(out)):
        if name.startswith("ours-%d-" % r):
            benches += json.load(open(os.path.join(out, name)))["benchmarks"]
    for b in benches:
        name = b["name"].split("/")
        for op, bench, _, _ in ops:
            if name[0] != bench or "MedianMs" not in b or b.get("error_occurred"):
                continue
            g = "T" if name[1] == "1" else "H"
            e = ours.setdefault((op, g), {"med": [], "min": [], "max": [], "cpu": []})
            e["med"].append(b["MedianMs"]); e["min"].append(b["MinMs"]); e["max"].append(b["MaxMs"])
            e["cpu"].append(b.get("CpuMedianMs", 0.0))
            e["out"] = (b.get("triangles", 0), b.get("points", 0), b.get("area", 0.0))
    files = [os.path.join(out, "peer-%d.json" % r)] + [os.path.join(out, "peer-load-%s-%d.json" % (g, r)) for g, _ in grids]
    for path in files:
        try:
            p = json.load(open(path))
        except (OSError, ValueError):
            continue
        for key, res in p.get("ops", {}).items():
            for op, _, peer_name, _ in ops:
                if op == "load" and key == peer_name:
                    g = os.path.basename(p["file"])[0]
                elif key.startswith(peer_name + "."):
                    g = key.rsplit(".", 1)[1][0]
                else:
                    continue
                e = peer.setdefault((op, g), {"med": [], "runs": [], "cpu": []})
                e["med"].append(1000.0 * res["median_s"]); e["runs"].extend(1000.0 * t for t in res["runs_s"])
                e["cpu"].append(1000.0 * res.get("cpu_median_s", 0.0))
                c = res.get("check")
                if c:
                    e["out"] = (c.get("triangles", 0), c.get("points_distinct_1e-7", c.get("points", 0)), c.get("area", 0.0))

def fmt(med, lo, hi):
    return "%8.1f [%7.1f-%7.1f]" % (med, lo, hi)

def outputs(o):
    return "%7d tri %7d pts %6.4f area" % o if o and o[0] else "-"

print("n = %s (H: %d hexahedra, T: %d tetrahedra), one thread, pinned to cpu %s, %d rounds in turns; ms"
      % (n, int(n) ** 3, 5 * int(n) ** 3, cpu, rounds))
print("load average at the start %s, at the end %s (%s cores)" % (load_start, load_end, cores))
print("%-42s %-4s %-25s %-25s %6s %9s   %s" % ("operation", "grid", "ours median [range]", "peer median [range]", "ratio",
      "cpu ratio", "ours output | peer output"))
for op, _, _, label in ops:
    for g, _ in grids:
        o = ours.get((op, g)); p = peer.get((op, g))
        if not o or not p:
            print("%-42s %-4s %s" % (label, g + n, "missing (a side failed or was not run)"))
            continue
        om = statistics.median(o["med"]); pm = statistics.median(p["med"])
        oc = statistics.median(o["cpu"]); pc = statistics.median(p["cpu"])
        print("%-42s %-4s %-25s %-25s %6.2f %9.2f   %s | %s" % (label, g + n, fmt(om, min(o["min"]), max(o["max"])),
              fmt(pm, min(p["runs"]), max(p["runs"])), om / pm, oc / pc if pc > 0 else 0.0,
              outputs(o.get("out")), outputs(p.get("out"))))
EOF
