#!/usr/bin/python3
"""The peer library's side of scripts/bench-extract.sh: the outer surface, plane cut and isosurface of the
benchmark grids, and the load of a grid file, timed on one thread.

    peer_operations.py --n 100 [--grids H,T,HP,TP] [--runs 5] [--ops surface,cut,iso]
    peer_operations.py --n 100 --write-vtu DIR [--grids H,T,HP,TP]   # writes DIR/<grid><n>_f.vtu
    peer_operations.py --load-vtu FILE [--runs 5]                     # the load, in a process of its own

The grids are those of benchgrids.py. Each operation makes its filter, runs Update() and lets the output go;
the timed region is the filter's construction and Update(). One untimed run comes first (its output is
checked), then --runs timed runs. Operations and the result keys (<grid><n> is e.g. H100 or TP100):

  surface.vtkDataSetSurfaceFilter.<grid><n>     outer surface, the defaults
  cut.vtkCutter_mergepoints.<grid><n>           plane x + y + z = 1.5, points merged, f interpolated
  cut.vtkCutter.<grid><n>                       the same without merging
  iso.vtkContourFilter.<grid><n>                f = 0.5, the defaults
  iso.vtkContour3DLinearGrid_merged.<grid><n>   f = 0.5, merged points, f interpolated and computed
  load.vtkXMLUnstructuredGridReader             --load-vtu: the file read, warm in the page cache

Progress goes to stderr; the last line of stdout is one JSON object: {"ops": {key: result}} (and "file" for a
load), each result holding min_s, median_s, runs_s, cpu_median_s, cpu_runs_s and, for the operations, "check":
triangles (a polygon of k corners counts k - 2), points, points_distinct_1e-7 (distinct positions of the
points the triangles use, rounded to 1e-7), zero_area_triangles and area.
"""
import argparse
import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchgrids  # noqa: E402


def output_check(polydata):
    """What an output holds, to compare with the other side's."""
    from vtkmodules.util import numpy_support as ns
    if polydata is None or polydata.GetNumberOfPoints() == 0:
        return {"triangles": 0, "points": 0}
    points = ns.vtk_to_numpy(polydata.GetPoints().GetData()).astype(np.float64)
    polys = polydata.GetPolys()
    offsets = ns.vtk_to_numpy(polys.GetOffsetsArray()).astype(np.int64)
    corners = ns.vtk_to_numpy(polys.GetConnectivityArray()).astype(np.int64)
    sizes = np.diff(offsets)
    fans = []
    for size in np.unique(sizes):
        first = offsets[:-1][sizes == size]
        fans += [np.stack([corners[first], corners[first + t], corners[first + t + 1]], axis=1)
                 for t in range(1, int(size) - 1)]
    if not fans:
        return {"triangles": 0, "points": int(polydata.GetNumberOfPoints())}
    triangles = np.concatenate(fans)
    a, b, c = (points[triangles[:, q]] for q in range(3))
    areas = 0.5 * np.linalg.norm(np.cross(b - a, c - a), axis=1)
    used = np.unique(triangles)
    distinct = np.unique(np.rint(points[used] * 1e7).astype(np.int64), axis=0)
    return {"triangles": int(len(triangles)), "points": int(polydata.GetNumberOfPoints()),
            "points_distinct_1e-7": int(len(distinct)), "zero_area_triangles": int(np.sum(areas < 1e-12)),
            "area": float(np.sum(areas))}


def run_operations(args):
    vtk, info = benchgrids.single_thread_vtk()
    grids = [(name, benchgrids.unstructured_grid(vtk, *arrays))
             for name, arrays in benchgrids.grid_arrays(args.n, args.grids).items()]
    benchgrids.release_freed_memory()
    normal = 1.0 / math.sqrt(3.0)

    def plane():
        p = vtk.vtkPlane()
        p.SetOrigin(0.5, 0.5, 0.5)
        p.SetNormal(normal, normal, normal)
        return p

    def surface(grid):
        f = vtk.vtkDataSetSurfaceFilter()
        f.SetInputData(grid)
        return f

    def cut(grid, merged):
        f = vtk.vtkCutter()
        f.SetCutFunction(plane())
        f.SetValue(0, 0.0)
        if merged:
            f.SetLocator(vtk.vtkMergePoints())
        f.SetInputData(grid)
        return f

    def contour(grid):
        f = vtk.vtkContourFilter()
        f.SetInputData(grid)
        f.SetValue(0, args.iso)
        return f

    def contour_linear_merged(grid):
        f = vtk.vtkContour3DLinearGrid()
        f.SetInputData(grid)
        f.SetValue(0, args.iso)
        f.MergePointsOn()
        f.InterpolateAttributesOn()
        f.ComputeScalarsOn()
        return f

    operations = [("surface", "surface.vtkDataSetSurfaceFilter", surface),
                  ("cut", "cut.vtkCutter_mergepoints", lambda g: cut(g, True)),
                  ("cut", "cut.vtkCutter", lambda g: cut(g, False)),
                  ("iso", "iso.vtkContourFilter", contour),
                  ("iso", "iso.vtkContour3DLinearGrid_merged", contour_linear_merged)]
    results = {}
    for name, grid in grids:
        for op, key, make in operations:
            if op not in args.ops:
                continue

            def run(grid=grid, make=make):
                f = make(grid)
                f.Update()
                return f

            first = run()
            check = output_check(first.GetOutput())
            del first
            result = benchgrids.timed_runs(run, args.runs)
            result["check"] = check
            full_key = "%s.%s%d" % (key, name, args.n)
            results[full_key] = result
            print("%-46s median %9.4f s  min %9.4f s  %d triangles" % (full_key, result["median_s"], result["min_s"],
                                                                      check["triangles"]), file=sys.stderr)
    out = {"n": args.n, "runs": args.runs, "ops": results}
    out.update(info)
    print(json.dumps(out))


def write_files(args):
    vtk, _ = benchgrids.single_thread_vtk()
    os.makedirs(args.write_vtu, exist_ok=True)
    for name, arrays in benchgrids.grid_arrays(args.n, args.grids).items():
        path = os.path.join(args.write_vtu, "%s%d_f.vtu" % (name, args.n))
        writer = vtk.vtkXMLUnstructuredGridWriter()
        writer.SetFileName(path)
        writer.SetInputData(benchgrids.unstructured_grid(vtk, *arrays))
        writer.SetDataModeToAppended()
        writer.EncodeAppendedDataOff()
        writer.SetHeaderTypeToUInt64()
        writer.SetIdTypeToInt64()
        writer.SetCompressorTypeToNone()
        if writer.Write() != 1:
            sys.exit("could not write " + path)
        print("%s: %d bytes" % (path, os.path.getsize(path)), file=sys.stderr)


def time_load(args):
    vtk, info = benchgrids.single_thread_vtk()

    def run():
        reader = vtk.vtkXMLUnstructuredGridReader()
        reader.SetFileName(args.load_vtu)
        reader.Update()
        return reader

    result = benchgrids.timed_runs(run, args.runs)
    print("load %s median %.4f s min %.4f s" % (os.path.basename(args.load_vtu), result["median_s"], result["min_s"]),
          file=sys.stderr)
    out = {"file": args.load_vtu, "runs": args.runs, "ops": {"load.vtkXMLUnstructuredGridReader": result}}
    out.update(info)
    print(json.dumps(out))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--n", type=int, default=100, help="cells per axis (default 100)")
    parser.add_argument("--grids", default="H,T", help="grids among H, T, HP, TP (default H,T)")
    parser.add_argument("--runs", type=int, default=5, help="timed runs (default 5)")
    parser.add_argument("--ops", default="surface,cut,iso", help="operations (default surface,cut,iso)")
    parser.add_argument("--iso", type=float, default=0.5, help="isosurface value of f (default 0.5)")
    parser.add_argument("--write-vtu", metavar="DIR", help="write the grids as .vtu files into DIR")
    parser.add_argument("--load-vtu", metavar="FILE", help="time reading the .vtu FILE")
    args = parser.parse_args()
    args.grids = [g.strip() for g in args.grids.split(",") if g.strip()]
    args.ops = [o.strip() for o in args.ops.split(",") if o.strip()]
    unknown = [g for g in args.grids if g not in ("H", "T", "HP", "TP")]
    if unknown:
        parser.error("unknown grid: " + ", ".join(unknown))
    try:
        import vtk  # noqa: F401
    except ImportError:
        sys.exit("needs Debian's python3-vtk9 and python3-numpy: scripts/setup-deps.sh --bench")
    if args.write_vtu:
        write_files(args)
    elif args.load_vtu:
        time_load(args)
    else:
        run_operations(args)


if __name__ == "__main__":
    main()
