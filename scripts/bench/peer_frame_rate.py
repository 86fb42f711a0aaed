#!/usr/bin/python3
"""The peer library's side of scripts/bench-render-fps.sh: frames per second of a turning camera, drawn off
screen at 800 x 600 into a window of the X server in $DISPLAY (Xvfb with Mesa's software rasteriser).

    peer_frame_rate.py [--n 100] [--frames 50] [--scenes surface,sphere] [--multisamples 0]

Scenes:
  surface  the outer surface of the grid H of benchgrids.py (n^3 hexahedra): 6 n^2 quadrilaterals, no normals
  sphere   a sphere source of radius 0.5 about (0.5, 0.5, 0.5), 1000 x 502 divisions: 1,000,000 triangles
Each is coloured by f = sin(2 pi x) cos(2 pi y) + z through the default lookup table over [-1, 2], on a white
background, with and without black edges of one pixel. The camera looks at (0.5, 0.5, 0.5) from
(0.5, -2.5, 1.5), z up, moved back to show the whole scene; a frame turns it by 360 / frames degrees about
the view-up axis, draws and waits for the drawing to finish. The first frame (upload and shader compilation)
is timed apart; then two full turns, the faster of which gives the frame rate.

Prints a line per case and, last, one JSON object: {"<scene>.<edges|noedges>": {"triangles", "fps",
"first_frame_s"}}, the surface scene named surface_n<n>.
"""
import argparse
import json
import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchgrids  # noqa: E402


def with_field(vtk, polydata):
    from vtkmodules.util import numpy_support as ns
    p = ns.vtk_to_numpy(polydata.GetPoints().GetData()).astype(np.float64)
    f = (np.sin(2.0 * np.pi * p[:, 0]) * np.cos(2.0 * np.pi * p[:, 1]) + p[:, 2]).astype(np.float32)
    field = ns.numpy_to_vtk(f, deep=True)
    field.SetName("f")
    polydata.GetPointData().SetScalars(field)
    return polydata


def surface_scene(vtk, n):
    points, f, cells = benchgrids.grid_arrays(n, ["H"])["H"]
    surface = vtk.vtkDataSetSurfaceFilter()
    surface.SetInputData(benchgrids.unstructured_grid(vtk, points, f, cells))
    surface.Update()
    polydata = vtk.vtkPolyData()
    polydata.DeepCopy(surface.GetOutput())
    # The surface carries f from the grid already; set it again from its points to match the sphere's.
    return with_field(vtk, polydata)


def sphere_scene(vtk):
    source = vtk.vtkSphereSource()
    source.SetCenter(0.5, 0.5, 0.5)
    source.SetRadius(0.5)
    source.SetThetaResolution(1000)
    source.SetPhiResolution(502)
    source.Update()
    polydata = vtk.vtkPolyData()
    polydata.DeepCopy(source.GetOutput())
    return with_field(vtk, polydata)


def triangle_count(polydata):
    from vtkmodules.util import numpy_support as ns
    offsets = ns.vtk_to_numpy(polydata.GetPolys().GetOffsetsArray())
    return int(np.sum(np.diff(offsets) - 2))


def make_window(vtk, width, height, multisamples):
    """One window for every case: the X connection stays open from the first case to the last."""
    window = vtk.vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.SetSize(width, height)
    window.SetMultiSamples(multisamples)
    renderer = vtk.vtkRenderer()
    renderer.SetBackground(1.0, 1.0, 1.0)
    window.AddRenderer(renderer)
    return window, renderer


def frame_rate(vtk, window, renderer, polydata, edges, frames):
    mapper = vtk.vtkPolyDataMapper()
    mapper.SetInputData(polydata)
    mapper.SetScalarModeToUsePointData()
    mapper.ScalarVisibilityOn()
    mapper.SetScalarRange(-1.0, 2.0)
    actor = vtk.vtkActor()
    actor.SetMapper(mapper)
    if edges:
        actor.GetProperty().EdgeVisibilityOn()
        actor.GetProperty().SetEdgeColor(0.0, 0.0, 0.0)
        actor.GetProperty().SetLineWidth(1.0)
    renderer.RemoveAllViewProps()
    renderer.AddActor(actor)
    camera = vtk.vtkCamera()
    camera.SetFocalPoint(0.5, 0.5, 0.5)
    camera.SetPosition(0.5, -2.5, 1.5)
    camera.SetViewUp(0.0, 0.0, 1.0)
    renderer.SetActiveCamera(camera)
    renderer.ResetCamera()

    def frame():
        camera.Azimuth(360.0 / frames)
        window.Render()
        window.WaitForCompletion()

    start = time.perf_counter()
    frame()
    first = time.perf_counter() - start
    best = 0.0
    for _ in range(2):
        start = time.perf_counter()
        for _ in range(frames):
            frame()
        best = max(best, frames / (time.perf_counter() - start))
    renderer.RemoveAllViewProps()
    return best, first


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--n", type=int, default=100, help="cells per axis of the grid (default 100)")
    parser.add_argument("--frames", type=int, default=50, help="frames per turn (default 50)")
    parser.add_argument("--scenes", default="surface,sphere", help="scenes (default surface,sphere)")
    parser.add_argument("--multisamples", type=int, default=0, help="multisampling (default 0: none)")
    parser.add_argument("--width", type=int, default=800)
    parser.add_argument("--height", type=int, default=600)
    args = parser.parse_args()
    try:
        import vtk
    except ImportError:
        sys.exit("needs Debian's python3-vtk9 and python3-numpy: scripts/setup-deps.sh --bench")
    scenes = []
    for name in (s.strip() for s in args.scenes.split(",")):
        if name == "surface":
            scenes.append(("surface_n%d" % args.n, surface_scene(vtk, args.n)))
        elif name == "sphere":
            scenes.append(("sphere_1M", sphere_scene(vtk)))
        elif name:
            parser.error("unknown scene: " + name)
    window, renderer = make_window(vtk, args.width, args.height, args.multisamples)
    out = {}
    for name, polydata in scenes:
        triangles = triangle_count(polydata)
        for edges in (False, True):
            key = "%s.%s" % (name, "edges" if edges else "noedges")
            fps, first = frame_rate(vtk, window, renderer, polydata, edges, args.frames)
            out[key] = {"triangles": triangles, "fps": round(fps, 2), "first_frame_s": round(first, 4)}
            print("%-24s %9d triangles %8.2f fps  first frame %.3f s" % (key, triangles, fps, first))
    window.Finalize()
    print(json.dumps(out))


if __name__ == "__main__":
    main()
