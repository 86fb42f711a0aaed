#!/usr/bin/env bash
# The first operations on a large model beside the peer library on the same workload (the grids of
# scripts/bench/benchgrids.py): the load of geometry and one field, the outer surface, the plane cut and the
# isosurface, on the grid H of n^3 hexahedra and T of 5 n^3 tetrahedra, and on HP and TP, the same grids with
# their nodes and elements in a scattered order (a solver's mesh is not numbered like a generated grid). Both
# sides run on one thread, pinned to the same core, in turns within one session, so that both see the same
# machine load. Prints for each operation and grid the median and range (min-max) of each side over all
# rounds, the ratio of the medians, and beside it what the outputs hold (triangles, distinct points used,
# area), so that the outputs can be compared; a permuted grid's row follows its unpermuted one and gives each
# side's time on it over that on the unpermuted grid: per round, where one process timed both grids (a
# process runs fast or slow throughout, and the two grids share its pace), then the median and range over the
# rounds. The "cpu ratio" is the ratio of the median processor times of a run, which a busy machine disturbs
# less. A benchmark executable without the permuted grids runs H and T only.
#
# Usage: scripts/bench-extract.sh [rounds (default 3)] [release build folder (default build/release)] [n (default 100)]
# ORV_BENCH_CPU picks the core (default: the last one); ORV_BENCH_EXE names a benchmark executable already built;
# ORV_PEER_EXTRACT another peer-side script with the same command line. The peer side needs Debian's
# python3-vtk9 and python3-numpy: scripts/setup-deps.sh --bench installs them.
set -euo pipefail
cd "$(dirname "$0")/.."

ROUNDS=${1:-3}
BUILD_DIR=${2:-build/release}
N=${3:-100}
PEER=${ORV_PEER_EXTRACT:-scripts/bench/peer_operations.py}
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

# The benchmark's argument picks the grid: 0 H, 1 T, 2 HP, 3 TP.
GRIDS=(H T)
if "$BENCH" --benchmark_list_tests --benchmark_filter='^BM_BaselineLoad/3(/|$)' 2>/dev/null | grep -q .; then
  GRIDS=(H T HP TP)
else
  echo "$BENCH has no permuted grids: H and T only" >&2
fi
GRID_LIST=$(IFS=,; echo "${GRIDS[*]}")

OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
"$PY" "$PEER" --n "$N" --grids "$GRID_LIST" --write-vtu "$OUT" 2>/dev/null
LOAD_START=$(cut -d' ' -f1-3 /proc/loadavg)
for r in $(seq "$ROUNDS"); do
  # Each load in a fresh process, as the peer's: a process that has loaded before loads faster.
  parts=()
  for i in "${!GRIDS[@]}"; do parts+=("Load/$i(/|\$)"); done
  parts+=("(Surface|Cut|Iso)/[0-$((${#GRIDS[@]} - 1))](/|\$)")
  k=0
  for part in "${parts[@]}"; do
    k=$((k + 1))
    ORV_BENCH_GRID_N=$N taskset -c "$CPU" "$BENCH" --benchmark_filter="BM_Baseline$part" \
      --benchmark_out="$OUT/ours-$r-$k.json" --benchmark_out_format=json >/dev/null 2>&1
  done
  taskset -c "$CPU" "$PY" "$PEER" --n "$N" --grids "$GRID_LIST" --runs 5 2>/dev/null | tail -n 1 >"$OUT/peer-$r.json"
  for g in "${GRIDS[@]}"; do
    taskset -c "$CPU" "$PY" "$PEER" --load-vtu "$OUT/$g${N}_f.vtu" --runs 5 2>/dev/null | tail -n 1 >"$OUT/peer-load-$g-$r.json"
  done
  echo "round $r of $ROUNDS done" >&2
done
LOAD_END=$(cut -d' ' -f1-3 /proc/loadavg)

"$PY" - "$OUT" "$ROUNDS" "$N" "$CPU" "$LOAD_START" "$LOAD_END" "$(nproc)" "$GRID_LIST" <<'EOF'
import json, os, re, statistics, sys
out, rounds, n, cpu, load_start, load_end, cores = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6], sys.argv[7]
grid_names = sys.argv[8].split(",")
ops = [("load", "BM_BaselineLoad", "load.vtkXMLUnstructuredGridReader", "open + geometry + one field"),
       ("surface", "BM_BaselineSurface", "surface.vtkDataSetSurfaceFilter", "outer surface vs surface filter"),
       ("cut", "BM_BaselineCut", "cut.vtkCutter_mergepoints", "plane cut vs cutter, merged"),
       ("iso", "BM_BaselineIso", "iso.vtkContour3DLinearGrid_merged", "isosurface vs linear-grid contour, merged")]
# Rows in this order: each permuted grid beside its unpermuted one.
grids = [g for g in ("H", "HP", "T", "TP") if g in grid_names]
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
            if not name[1].isdigit() or int(name[1]) >= len(grid_names):
                continue
            g = grid_names[int(name[1])]
            e = ours.setdefault((op, g), {"med": [], "min": [], "max": [], "cpu": [], "round": {}})
            e["med"].append(b["MedianMs"]); e["min"].append(b["MinMs"]); e["max"].append(b["MaxMs"])
            e["round"][r] = b["MedianMs"]
            e["cpu"].append(b.get("CpuMedianMs", 0.0))
            e["out"] = (b.get("triangles", 0), b.get("points", 0), b.get("area", 0.0))
    files = [os.path.join(out, "peer-%d.json" % r)] + [os.path.join(out, "peer-load-%s-%d.json" % (g, r)) for g in grids]
    for path in files:
        try:
            p = json.load(open(path))
        except (OSError, ValueError):
            continue
        for key, res in p.get("ops", {}).items():
            for op, _, peer_name, _ in ops:
                if op == "load" and key == peer_name:
                    m = re.match(r"([A-Z]+)[0-9]+_f\.vtu$", os.path.basename(p["file"]))
                elif key.startswith(peer_name + "."):
                    m = re.match(r"([A-Z]+)[0-9]+$", key.rsplit(".", 1)[1])
                else:
                    continue
                if not m:
                    continue
                g = m.group(1)
                e = peer.setdefault((op, g), {"med": [], "runs": [], "cpu": [], "round": {}})
                e["med"].append(1000.0 * res["median_s"]); e["runs"].extend(1000.0 * t for t in res["runs_s"])
                e["round"][r] = 1000.0 * res["median_s"]
                e["cpu"].append(1000.0 * res.get("cpu_median_s", 0.0))
                c = res.get("check")
                if c:
                    e["out"] = (c.get("triangles", 0), c.get("points_distinct_1e-7", c.get("points", 0)), c.get("area", 0.0))

def fmt(med, lo, hi):
    return "%8.1f [%7.1f-%7.1f]" % (med, lo, hi)

def per_round(a, b):
    # Median [range] over the rounds of a's time over b's in the same round.
    q = [a["round"][r] / b["round"][r] for r in a["round"] if r in b["round"] and b["round"][r] > 0]
    return "%4.2f [%4.2f-%4.2f]" % (statistics.median(q), min(q), max(q)) if q else "-"

def outputs(o):
    return "%7d tri %7d pts %6.4f area" % o if o and o[0] else "-"

print("n = %s (H: %d hexahedra, T: %d tetrahedra), one thread, pinned to cpu %s, %d rounds in turns; ms"
      % (n, int(n) ** 3, 5 * int(n) ** 3, cpu, rounds))
print("load average at the start %s, at the end %s (%s cores)" % (load_start, load_end, cores))
if "HP" in grids:
    print("HP, TP: H and T with nodes and elements in a scattered order; \"vs unpermuted\": ours, peer, per round (median [range])")
print("%-42s %-6s %-25s %-25s %6s %9s %34s   %s" % ("operation", "grid", "ours median [range]", "peer median [range]",
      "ratio", "cpu ratio", "vs unpermuted", "ours output | peer output"))
for op, _, _, label in ops:
    for g in grids:
        o = ours.get((op, g)); p = peer.get((op, g))
        if not o or not p:
            print("%-42s %-6s %s" % (label, g + n, "missing (a side failed or was not run)"))
            continue
        om = statistics.median(o["med"]); pm = statistics.median(p["med"])
        oc = statistics.median(o["cpu"]); pc = statistics.median(p["cpu"])
        versus = ""
        o0 = ours.get((op, g[0])); p0 = peer.get((op, g[0]))
        if g.endswith("P") and o0 and p0:
            versus = "%s, %s" % (per_round(o, o0), per_round(p, p0))
        print("%-42s %-6s %-25s %-25s %6.2f %9.2f %34s   %s | %s" % (label, g + n, fmt(om, min(o["min"]), max(o["max"])),
              fmt(pm, min(p["runs"]), max(p["runs"])), om / pm, oc / pc if pc > 0 else 0.0, versus,
              outputs(o.get("out")), outputs(p.get("out"))))
EOF
