// The diagnostic text of the overlay's debug box, rebuilt by every frame while the box is shown.

#include "OrvVisualization/View_p.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Model.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/Overlay_p.h"
#include "OrvVisualization/PerformanceInfo.h"
#include "OrvVisualization/View.h"

#include <cstdint>

namespace orv {
namespace vis {

namespace {

// "<x, y, z>" with five significant digits.
Str viewDebugInfoVector(const Vec3d& v)
{
    // The 'g' format drops trailing zeros and turns to an exponent for large or small values: with
    // five digits 1234567 reads 1.2346e+06 and 0.5 stays 0.5.
    return Str("<%1, %2, %3>").arg(v.x(), 0, 'g', 5).arg(v.y(), 0, 'g', 5).arg(v.z(), 0, 'g', 5);
}

Str viewDebugInfoModeLine(TransparencyMode::Mode mode)
{
    // There is no default label, so a compiler that checks enumerations can point out a mode added
    // later without a line here.
    switch (mode)
    {
        case TransparencyMode::AUTO: return "TransparencyMode: AUTO\n";
        case TransparencyMode::DEPTH_PEELING: return "TransparencyMode: DEPTH_PEELING\n";
        case TransparencyMode::DEPTH_PEELING_FRONT: return "TransparencyMode: DEPTH_PEELING_FRONT\n";
        case TransparencyMode::WEIGHTED_AVERAGE: return "TransparencyMode: WEIGHTED_AVERAGE\n";
        case TransparencyMode::SIMPLE: return "TransparencyMode: SIMPLE\n";
    }
    // Reached only by a value that matches none of the cases above. It reads as SIMPLE, in line
    // with updateTransparencyComposer, whose default branch treats such a value the same way.
    return "TransparencyMode: SIMPLE\n";
}

} // namespace

// renderViewContents calls this just before the sequence is rendered, so the view's own times come
// from different moments: the item, sequence and total times were measured in an earlier frame,
// while m_timeUpdateModels already belongs to the current one.
void ViewPrivate::updateDebugInfo()
{
    // Shared by all views, so that their rendering counts interleave.
    static uint32_t drawCount = 0;

    PerformanceInfo info;
    // Without a viewer the info keeps the values it was constructed with.
    if (m_myViewer) m_ownerView->lastRenderingPerformanceInfo(&info);

    const double avg = info.averageTotalDrawTime;
    const double last = info.totalDrawTime;
    // The times are in seconds, so the inverse is frames per second: an average of 0.02 gives 50.
    // A time of zero gives 0 instead of a division by zero.
    const double fps = avg > 0.0 ? 1.0 / avg : 0.0;
    const double fpsLast = last > 0.0 ? 1.0 / last : 0.0;
    const double primitives = static_cast<double>(info.openGLPrimitiveCount);

    Str text = Str("OVK version ") + CoreComponent::versionString() + Str("\n");
    // The count is printed before it is raised, so the first text built in the process shows 0.
    text += Str("Rendering count: %1 - ").arg(static_cast<unsigned int>(drawCount));
    ++drawCount;
    text += Str("FPS: %1 (last: %2)\n").arg(fps, 0, 'f', 2).arg(fpsLast, 0, 'f', 2);
    if (info.openGLPrimitiveCount != 0)
    {
        // Frame rate times primitives per frame, in millions: 50 frames per second with 2000000
        // primitives print 100.00.
        text += Str("Mill. OpenGL prim/s: %1 (last: %2)\n")
                    .arg(fps * primitives / 1000000.0, 0, 'f', 2)
                    .arg(fpsLast * primitives / 1000000.0, 0, 'f', 2);
    }
    text += " \n";

    // Times in milliseconds.
    text += Str("Total draw time: %1 ms (last: %2)\n").arg(avg * 1000.0, 0, 'f', 3).arg(last * 1000.0, 0, 'f', 3);
    text += Str("Compute Vis Parts: %1 ms\n").arg(info.computeVisiblePartsTime * 1000.0, 0, 'f', 3);
    text += Str("Build RenderQueue: %1 ms\n").arg(info.buildRenderQueueTime * 1000.0, 0, 'f', 3);
    text += Str("Sort RenderQueue: %1 ms\n").arg(info.sortRenderQueueTime * 1000.0, 0, 'f', 3);
    text += Str("Render: %1 ms\n").arg(info.renderEngineTime * 1000.0, 0, 'f', 3);
    // What the four measured phases leave of the last total, not of the average printed above.
    // With a total of 0.020 s and phases of 0.002, 0.001, 0.001 and 0.012 s, 0.004 s remain and
    // 4.000 ms is printed.
    const double other =
        last - info.computeVisiblePartsTime - info.buildRenderQueueTime - info.sortRenderQueueTime - info.renderEngineTime;
    text += Str("Other: %1 ms\n \n").arg(other * 1000.0, 0, 'f', 3);
    text += Str("View: Total Render time: %1 ms\n").arg(m_timeTotal * 1000.0, 0, 'f', 3);
    text += Str("Update models: %1 ms, items: %2 ms, renderSeq: %3 ms\n")
                .arg(m_timeUpdateModels * 1000.0, 0, 'f', 3)
                .arg(m_timeUpdateItems * 1000.0, 0, 'f', 3)
                .arg(m_timeRenderSequence * 1000.0, 0, 'f', 3);
    text += " \n";

    text += Str("Num renderings: %1\n").arg(static_cast<unsigned long>(info.renderingCount));
    text += Str("Num visible parts: %1 - ").arg(static_cast<unsigned long>(info.visiblePartsCount));
    text += Str("Num rendered parts: %1\n").arg(static_cast<unsigned long>(info.renderedPartsCount));
    if (info.vertexCount != 0)
    {
        const double vertices = static_cast<double>(info.vertexCount);
        const double triangles = static_cast<double>(info.triangleCount);
        text += Str("Num vertices: %1 - ").arg(static_cast<unsigned long>(info.vertexCount));
        text += Str("Num triangles: %1\n").arg(static_cast<unsigned long>(info.triangleCount));
        text += Str("OpenGL primitives: %1 mill - ").arg(primitives / 1000000.0, 0, 'f', 3);
        // This size is computed from the counts, not measured: 24 bytes for a vertex and three
        // 4-byte values for a triangle. 1048576 vertices and 2097152 triangles give 24 MB + 24 MB,
        // printed as 48.00.
        text += Str("Total OpenGL arrays: %1 MB\n").arg((vertices * 24.0 + triangles * 3.0 * 4.0) / (1024.0 * 1024.0), 0, 'f', 2);
    }
    text += " \n";

    text += Str("Num VBOs: %1 - ").arg(static_cast<unsigned long>(info.bufferObjectCount));
    text += Str("VBO memory usage: %1 MB\n").arg(info.bufferObjectMemoryMB, 0, 'f', 2);
    text += Str("Apply render state count: %1\n").arg(static_cast<unsigned long>(info.applyRenderStateCount));
    text += Str("Change shader prog count: %1 - ").arg(static_cast<unsigned long>(info.shaderProgramChangeCount));
    text += Str("UpdateModelChanged: %1\n").arg(m_renderSequenceUpdateCount);

    BoundingBox box;
    for (zrf::ref<Model>& model : m_models)
    {
        // Models projected in 2D pixels are left out, as in setupCameraAutoClip: their coordinates
        // are pixels and would distort a box in scene units.
        if (model.notNull() && !model->use2dPixelProjection()) box.add(model->boundingBox());
    }
    // If no model contributed, the box is still invalid and both lines are omitted.
    if (box.isValid())
    {
        text += Str("Model bounding box min: ") + viewDebugInfoVector(box.minimum()) + Str("\n");
        text += Str("Model bounding box max: ") + viewDebugInfoVector(box.maximum()) + Str("\n");
    }

    Vec3d eye;
    Vec3d viewReferencePoint;
    Vec3d up;
    m_camera->toLookAt(&eye, &viewReferencePoint, &up);
    text += Str("Camera eye: ") + viewDebugInfoVector(eye) + Str("\n");
    text += Str("Camera vrp: ") + viewDebugInfoVector(viewReferencePoint) + Str("\n");
    text += Str("Camera vup: ") + viewDebugInfoVector(up) + Str("\n");
    // An orthographic camera has no opening angle, so the height of its frustum is printed in
    // place of the field of view.
    if (m_camera->projection() == Camera::ORTHO)
    {
        text += Str("Frustum height: %1, near: %2, far: %3\n")
                    .arg(m_camera->frontPlaneFrustumHeight(), 0, 'g', 5)
                    .arg(m_camera->nearPlane(), 0, 'g', 5)
                    .arg(m_camera->farPlane(), 0, 'g', 5);
    }
    else
    {
        text += Str("FOV: %1, near: %2, far: %3\n")
                    .arg(m_camera->fieldOfViewYDegrees(), 0, 'g', 5)
                    .arg(m_camera->nearPlane(), 0, 'g', 5)
                    .arg(m_camera->farPlane(), 0, 'g', 5);
    }
    text += Str("Viewport: width: %1, height: %2, x: %3, y: %4\n")
                .arg(m_camera->viewportWidth())
                .arg(m_camera->viewportHeight())
                .arg(m_camera->viewportPositionX())
                .arg(m_camera->viewportPositionY());
    text += viewDebugInfoModeLine(m_transparencyMode.mode());
    text += " \n";

    text += Str("Model count: %1").arg(static_cast<unsigned long>(m_models.size()));
    // The count above is complete, but the list stops at five: 12 models print a count of 12 and
    // the entries 1 to 5.
    const size_t listed = m_models.size() < 5 ? m_models.size() : 5;
    for (size_t i = 0; i < listed; ++i)
    {
        Model* model = m_models[i].p();
        text += " \n";
        text += Str("%1: ").arg(static_cast<unsigned long>(i + 1));
        // An empty slot keeps its number and gets no text, so a printed number is still the
        // position in m_models plus one.
        if (!model) continue;
        text += model->modelInfo();
        const BoundingBox modelBox = model->boundingBox();
        if (modelBox.isValid())
        {
            text += Str("BB: ") + viewDebugInfoVector(modelBox.minimum());
            text += Str(" - ") + viewDebugInfoVector(modelBox.maximum()) + Str("\n");
        }
    }

    m_overlay->internal_private()->setDebugInfo(text);
}

} // namespace vis
} // namespace orv
