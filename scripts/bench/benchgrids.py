"""The benchmark workload on the peer library's side: the unit-cube grids H (n^3 hexahedra) and T (5 n^3
tetrahedra, a checkerboard split of each hexahedron) over (n + 1)^3 nodes, the point field f, their permuted
copies HP and TP, and the timing loop the peer-side scripts share.

Nodes are numbered i + (n + 1) (j + (n + 1) k) and sit at (i, j, k) / n, computed in double and stored as
float32. f = sin(2 pi x) cos(2 pi y) + z, evaluated in double on the double coordinates and stored as float32.
Hexahedron (ci, cj, ck) is cell ci + n (cj + n ck); its corners follow the peer library's hexahedron order.

The permuted grids hold the same mesh in a scattered order, as a solver's mesh comes: for a list of N items
and a seed s, item i gets the key mix(i * 0x9E3779B97F4A7C15 + s) (unsigned 64-bit arithmetic, mix below);
the new order lists the items by ascending (key, i). Nodes use seed 1 and elements seed 2; the connectivity
is renumbered through the inverse node order and f moves with its node. The C++ benchmarks use the same
order, so both sides time the same files.
"""
import ctypes
import gc
import statistics
import time

import numpy as np

GOLDEN = np.uint64(0x9E3779B97F4A7C15)
NODE_SEED = 1
ELEMENT_SEED = 2

# Tetrahedra of a hexahedron by local corner, for cells whose ci + cj + ck is even and odd. Each splits its
# faces along the diagonal between the face's nodes of even global i + j + k, so neighbours match.
TETS_EVEN_CELL = ((1, 2, 0, 5), (3, 0, 2, 7), (4, 5, 0, 7), (6, 2, 5, 7), (0, 5, 2, 7))
TETS_ODD_CELL = ((0, 1, 3, 4), (2, 3, 1, 6), (5, 1, 4, 6), (7, 4, 3, 6), (1, 3, 4, 6))


def _mix(z):
    """The 64-bit finaliser of the order's keys, on a uint64 array (wrapping)."""
    z = z ^ (z >> np.uint64(30))
    z = z * np.uint64(0xBF58476D1CE4E5B9)
    z = z ^ (z >> np.uint64(27))
    z = z * np.uint64(0x94D049BB133111EB)
    return z ^ (z >> np.uint64(31))


def scattered_order(count, seed):
    """order[p] = the item that new position p holds."""
    with np.errstate(over="ignore"):
        keys = _mix(np.arange(count, dtype=np.uint64) * GOLDEN + np.uint64(seed))
    # A stable sort breaks equal keys by the item's index.
    return np.argsort(keys, kind="stable")


def build(n):
    """Nodes, f and the connectivity of H and T for n cells per axis, as numpy arrays."""
    m = n + 1
    k, j, i = np.meshgrid(np.arange(m), np.arange(m), np.arange(m), indexing="ij")
    x, y, z = (a.ravel() / float(n) for a in (i, j, k))
    points = np.stack([x, y, z], axis=1).astype(np.float32)
    f = (np.sin(2.0 * np.pi * x) * np.cos(2.0 * np.pi * y) + z).astype(np.float32)

    ck, cj, ci = (a.ravel() for a in np.meshgrid(np.arange(n), np.arange(n), np.arange(n), indexing="ij"))
    base = (ci + m * (cj + m * ck)).astype(np.int64)
    corner = np.array([0, 1, 1 + m, m, m * m, 1 + m * m, 1 + m + m * m, m + m * m], dtype=np.int64)
    hexahedra = base[:, None] + corner[None, :]

    odd = ((ci + cj + ck) % 2 == 1)[:, None, None]
    local = np.where(odd, np.array(TETS_ODD_CELL)[None], np.array(TETS_EVEN_CELL)[None])
    tetrahedra = np.take_along_axis(hexahedra[:, None, :], local.reshape(len(base), 1, 20), axis=2)
    tetrahedra = tetrahedra.reshape(-1, 4)
    return {"points": points, "f": f, "H": hexahedra, "T": tetrahedra}


def permuted(arrays):
    """The arrays of build() with nodes and elements in the scattered order: H and T become HP and TP."""
    order = scattered_order(len(arrays["points"]), NODE_SEED)
    new_index = np.empty_like(order)
    new_index[order] = np.arange(len(order))
    out = {"points": arrays["points"][order], "f": arrays["f"][order]}
    for name in ("H", "T"):
        cells = arrays[name]
        out[name + "P"] = new_index[cells[scattered_order(len(cells), ELEMENT_SEED)]]
    return out


def grid_arrays(n, names):
    """{name: (points, f, connectivity)} for the grid names asked for (H, T, HP, TP)."""
    base = build(n)
    grids = {}
    for name in names:
        if name in ("H", "T"):
            grids[name] = (base["points"], base["f"], base[name])
    if any(name in ("HP", "TP") for name in names):
        scattered = permuted(base)
        for name in names:
            if name in ("HP", "TP"):
                grids[name] = (scattered["points"], scattered["f"], scattered[name])
    return grids


def unstructured_grid(vtk, points, f, cells):
    """A vtkUnstructuredGrid of one cell type (8 corners: hexahedra, 4: tetrahedra) with f as active scalars."""
    from vtkmodules.util import numpy_support as ns
    per_cell = cells.shape[1]
    cell_type = vtk.VTK_HEXAHEDRON if per_cell == 8 else vtk.VTK_TETRA
    vtk_points = vtk.vtkPoints()
    vtk_points.SetData(ns.numpy_to_vtk(np.ascontiguousarray(points), deep=True))
    offsets = np.arange(0, per_cell * (len(cells) + 1), per_cell, dtype=np.int64)
    cell_array = vtk.vtkCellArray()
    cell_array.SetData(ns.numpy_to_vtkIdTypeArray(offsets, deep=True),
                       ns.numpy_to_vtkIdTypeArray(np.ascontiguousarray(cells, dtype=np.int64).ravel(), deep=True))
    grid = vtk.vtkUnstructuredGrid()
    grid.SetPoints(vtk_points)
    grid.SetCells(cell_type, cell_array)
    field = ns.numpy_to_vtk(np.ascontiguousarray(f), deep=True)
    field.SetName("f")
    grid.GetPointData().AddArray(field)
    grid.GetPointData().SetActiveScalars("f")
    return grid


def single_thread_vtk():
    """The peer library on one thread (sequential back end); returns the module and what it runs on."""
    import os
    os.environ.setdefault("VTK_SMP_BACKEND_IN_USE", "Sequential")
    os.environ.setdefault("VTK_SMP_MAX_THREADS", "1")
    import vtk
    vtk.vtkSMPTools.SetBackend("Sequential")
    vtk.vtkSMPTools.Initialize(1)
    return vtk, {"vtk_version": vtk.vtkVersion.GetVTKVersion(), "smp_backend": vtk.vtkSMPTools.GetBackend()}


_libc = None


def release_freed_memory():
    """Hands freed heap back to the system (malloc_trim(0)), so that each run starts alike."""
    global _libc
    gc.collect()
    if _libc is None:
        _libc = ctypes.CDLL("libc.so.6")
    _libc.malloc_trim(0)


def timed_runs(run, runs):
    """run() -> objects to keep until the run is timed. One untimed warm-up, then `runs` timed runs, each
    after the freed memory is released; wall and process processor time of each, in seconds."""
    release_freed_memory()
    kept = run()
    del kept
    walls, cpus = [], []
    for _ in range(runs):
        release_freed_memory()
        cpu_start = time.process_time()
        wall_start = time.perf_counter()
        kept = run()
        wall = time.perf_counter() - wall_start
        cpus.append(time.process_time() - cpu_start)
        walls.append(wall)
        del kept
    return {"min_s": round(min(walls), 6), "median_s": round(statistics.median(walls), 6),
            "runs_s": [round(t, 6) for t in walls], "cpu_median_s": round(statistics.median(cpus), 6),
            "cpu_runs_s": [round(t, 6) for t in cpus]}
