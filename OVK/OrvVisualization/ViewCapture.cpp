// The view's work on pixels and projected geometry outside a normal frame: rendering into an image
// of any size, reading the framebuffer back, and the vertex nearest to the eye in a window rectangle.

#include "OrvVisualization/View_p.h"

#include "OrvCore/Image.h"
#include "OrvCore/Plane.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/Convert.h"
#include "OrvVisualization/Viewer.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfOutOfMemoryLog.h"
#include "LibCore/zrfPlane.h"
#include "LibCore/zrfTextureImage.h"
#include "LibCore/zrfVector3.h"
#include "LibGeometry/zrfPartitionPlane.h"
#include "LibGeometry/zrfPartitioner.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfViewport.h"
#include "LibViewing/zrfOffscreenCapture.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfPartHighlighter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"
#include "LibViewing/zrfTransform.h"

#include <cstdint>
#include <limits>

namespace orv {
namespace vis {

namespace {

const unsigned int VIEW_CAPTURE_GL_PACK_ALIGNMENT = 0x0D05;
const unsigned int VIEW_CAPTURE_GL_RGB = 0x1907;
const unsigned int VIEW_CAPTURE_GL_RGBA = 0x1908;
const unsigned int VIEW_CAPTURE_GL_UNSIGNED_BYTE = 0x1401;
const unsigned int VIEW_CAPTURE_GL_FRAMEBUFFER_BINDING = 0x8CA6;

zrf::Logger* viewCaptureLogger()
{
    return ZRF_LOGGER(zrf::String("orv.comp.Visualization"));
}

// Also when memory is short (a capture refused for want of it): a message there is no memory for is lost, not
// thrown.
void viewCaptureError(const char* message)
{
    zrf::OutOfMemoryLog::Error(viewCaptureLogger, zrf::String(), [message] { return zrf::String(message); });
}

// The viewer's context, made current for a capture; null (the reason logged) without a viewer,
// when the context cannot be made current, or without a context.
zrf::OpenGLContext* viewCaptureCurrentContext(Viewer* viewer)
{
    if (!viewer)
    {
        viewCaptureError("Returns on (!m_myViewer)");
        return nullptr;
    }
    if (!viewer->internal_makeOpenGLContextCurrent())
    {
        viewCaptureError("Returns on (!m_myViewer->internal_makeOpenGLContextCurrent())");
        return nullptr;
    }
    zrf::OpenGLContext* oglContext = viewer->internal_zrfOpenGLContext();
    if (!oglContext)
    {
        viewCaptureError("Returns on (!oglContext)");
        return nullptr;
    }
    return oglContext;
}

// The capture width: the multiple of 4 nearest to the width, the lower one on a tie.
unsigned int viewCaptureWidth(unsigned int width)
{
    const uint64_t w = width;
    const uint64_t down = w - w % 4;
    const uint64_t up = (w + 1) - (w + 1) % 4;
    // Above the largest multiple of 4 that fits, the lower one is taken.
    const uint64_t chosen = (up - w < w - down) ? up : down;
    return chosen <= UINT32_MAX ? static_cast<unsigned int>(chosen) : static_cast<unsigned int>(down);
}

} // namespace

//--------------------------------------------------------------------------------------------------
// Image capture
//--------------------------------------------------------------------------------------------------
bool ViewPrivate::renderViewToImage(unsigned int width, unsigned int height, Image* image)
{
    zrf::OpenGLContext* oglContext = viewCaptureCurrentContext(m_myViewer);
    if (!oglContext) return false;
    if (!zrf::FramebufferObject::supportedOpenGL(oglContext))
    {
        viewCaptureError("Returns on (!zrf::FramebufferObject::supportedOpenGL(oglContext))");
        return false;
    }

    const unsigned int captureWidth = viewCaptureWidth(width);
    // Widths 1 and 2 round to 0, which no framebuffer can have.
    if (captureWidth == 0)
    {
        viewCaptureError("Returns on (captureWidth == 0)");
        return false;
    }
    const zrf::Viewport* mainViewport = m_mainRendering->camera()->viewport();
    const unsigned int oldWidth = mainViewport->width();
    const unsigned int oldHeight = mainViewport->height();

    zrf::OffscreenCapture offscreenCapture(oglContext, captureWidth, height, numSamplesInUse());
    if (!offscreenCapture.createFrameBuffer())
    {
        viewCaptureError("Returns on (!offscreenCapture.createFrameBuffer())");
        return false;
    }

    // The halo is not part of a saved picture.
    if (m_partHighlighter.notNull()) m_partHighlighter->removeRenderingsFromSequence(m_renderSequence.p());
    offscreenCapture.attachRenderings(m_renderSequence.p());

    // This frame neither chooses a composer nor rebuilds the sequence: the sequence attached above
    // is the one that must draw. Pending work, also work the frame's own clipping and model updates
    // ask for, is left to the next frame in the window, so that a capture loses no change. A rebuild
    // here would hand the background rendering back to the window and leave the picture uncleared.
    setViewport(0, 0, captureWidth, height);
    m_capturingFrame = true;
    renderViewContents();
    m_capturingFrame = false;

    // The picture is read back, then copied into the image; without memory for either (logged) the capture is
    // refused and the image left as it was.
    zrf::ref<zrf::TextureImage> zrfImage = new zrf::TextureImage;
    bool captured = offscreenCapture.captureFrameBuffer(zrfImage.p());
    if (captured)
    {
        const unsigned int version = image->version();
        image->setFromRgba(zrfImage->ptr(), zrfImage->width(), zrfImage->height());
        captured = image->version() != version;
        zrfImage = nullptr;
        if (!captured) viewCaptureError("Returns on (!image->setFromRgba(zrfImage->ptr(), zrfImage->width(), zrfImage->height()))");
    }
    else
    {
        viewCaptureError("Returns on (!offscreenCapture.captureFrameBuffer(zrfImage.p()))");
    }

    offscreenCapture.detachRenderings();
    // The halo goes back to its place in the sequence (before the overlay), not to its end.
    if (m_partHighlighter.notNull()) composeRenderSequence();
    setViewport(0, 0, oldWidth, oldHeight);
    return captured;
}

bool ViewPrivate::renderViewToImage(Image* image)
{
    zrf::OpenGLContext* oglContext = viewCaptureCurrentContext(m_myViewer);
    if (!oglContext) return false;

    const zrf::Viewport* viewport = m_mainRendering->camera()->viewport();
    const unsigned int width = viewport->width();
    const unsigned int height = viewport->height();
    if (width == 0 || height == 0)
    {
        viewCaptureError("Height and/or width of the viewport is zero");
        return false;
    }

    const zrf::OpenGLCapabilities* capabilities = oglContext->capabilities();
    if (capabilities && capabilities->hasCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT))
    {
        return renderViewToImage(width, height, image);
    }

    // Without framebuffer objects the picture is read from the window after a frame.
    zrf::OpenGLFunctions* gl = oglContext->functions();
    if (!gl) return false;
    if (numSamplesInUse() > 1)
    {
        int binding = -1;
        gl->glGetIntegerv(VIEW_CAPTURE_GL_FRAMEBUFFER_BINDING, &binding);
        if (binding != 0)
        {
            viewCaptureError("Image capture of multisampled non window-system-provided framebuffer is not supported");
            return false;
        }
    }

    if (m_partHighlighter.notNull()) m_partHighlighter->removeRenderingsFromSequence(m_renderSequence.p());
    m_capturingFrame = true;
    renderViewContents();
    m_capturingFrame = false;

    // The window is read into a picture of its own, then copied into the image; without memory for either
    // (logged) the capture is refused and the image left as it was.
    bool captured = false;
    zrf::ref<zrf::TextureImage> pixels = new zrf::TextureImage;
    if (pixels->allocate(width, height))
    {
        int packAlignment = 4;
        gl->glGetIntegerv(VIEW_CAPTURE_GL_PACK_ALIGNMENT, &packAlignment);
        gl->glPixelStorei(VIEW_CAPTURE_GL_PACK_ALIGNMENT, 1);
        gl->glReadPixels(0, 0, static_cast<int>(width), static_cast<int>(height), VIEW_CAPTURE_GL_RGBA, VIEW_CAPTURE_GL_UNSIGNED_BYTE,
                         pixels->ptr());
        gl->glPixelStorei(VIEW_CAPTURE_GL_PACK_ALIGNMENT, packAlignment);
        pixels->fillAlpha(255);
        const unsigned int version = image->version();
        image->setFromRgba(pixels->ptr(), width, height);
        captured = image->version() != version;
    }
    if (!captured) viewCaptureError("Returns on (no memory for the picture read from the window)");

    if (m_partHighlighter.notNull()) composeRenderSequence();
    return captured;
}

//--------------------------------------------------------------------------------------------------
// Framebuffer read-back
//--------------------------------------------------------------------------------------------------
const unsigned char* ViewPrivate::offscreenFramebuffer()
{
    if (!m_myViewer)
    {
        viewCaptureError("Returns on (!m_myViewer)");
        return nullptr;
    }
    if (!m_myViewer->internal_makeOpenGLContextCurrent())
    {
        viewCaptureError("Returns on (!m_myViewer->internal_makeOpenGLContextCurrent())");
        return nullptr;
    }
    zrf::OpenGLContext* oglContext = m_myViewer->internal_zrfOpenGLContext();
    if (!oglContext)
    {
        viewCaptureError("Returns on (!oglContext)");
        return nullptr;
    }
    zrf::OpenGLFunctions* gl = oglContext->functions();
    if (!gl) return nullptr;

    const zrf::Viewport* viewport = m_mainRendering->camera()->viewport();
    const unsigned int width = viewport->width();
    const unsigned int height = viewport->height();
    // A viewport there is no memory to read back (logged) gives no picture.
    const bool allocated = zrf::OutOfMemoryLog::Run(
        viewCaptureLogger,
        [width, height] { return zrf::String("Not enough memory to read back the viewport of %1 x %2 pixels").arg(width).arg(height); },
        [&] {
            m_framebufferData.resize(static_cast<size_t>(width) * height * 3);
            return true;
        });
    if (!allocated)
    {
        m_framebufferData.clear();
        m_framebufferData.shrink_to_fit();
        return nullptr;
    }
    // An empty viewport reads nothing; data() of the empty buffer may be null.
    if (m_framebufferData.empty()) return m_framebufferData.data();

    int packAlignment = 4;
    gl->glGetIntegerv(VIEW_CAPTURE_GL_PACK_ALIGNMENT, &packAlignment);
    gl->glPixelStorei(VIEW_CAPTURE_GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(0, 0, static_cast<int>(width), static_cast<int>(height), VIEW_CAPTURE_GL_RGB, VIEW_CAPTURE_GL_UNSIGNED_BYTE,
                     m_framebufferData.data());
    gl->glPixelStorei(VIEW_CAPTURE_GL_PACK_ALIGNMENT, packAlignment);
    return m_framebufferData.data();
}

void ViewPrivate::setOffsceenRendering(bool enable)
{
    m_offscreenRendering = enable;
    if (!enable) m_framebufferData.clear();
}

bool ViewPrivate::offscreenRendering() const
{
    return m_offscreenRendering;
}

//--------------------------------------------------------------------------------------------------
// Closest vertex
//--------------------------------------------------------------------------------------------------
bool ViewPrivate::isPointClipped(const zrf::Vector3<double>& point, const std::vector<zrf::Plane>& planes, bool mustBeBehindAll)
{
    const size_t needed = mustBeBehindAll ? planes.size() : 1;
    size_t behind = 0;
    for (const zrf::Plane& plane : planes)
    {
        if (plane.A() * point.x() + plane.B() * point.y() + plane.C() * point.z() + plane.D() < 0.0)
        {
            if (++behind >= needed) return true;
        }
    }
    return false;
}

bool ViewPrivate::regionClosestVertex(int x, int y, unsigned int width, unsigned int height, Vec3d* closest)
{
    zrf::ref<zrf::Camera> camera = Convert::toZrfCamera(*m_camera);

    std::vector<zrf::Plane> planes;
    bool mustBeBehindAll = false;
    if (m_clipping.isNull())
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_clipping", nullptr);
        return false;
    }
    const size_t planeCount = m_clipping->planeCount();
    planes.reserve(planeCount);
    for (size_t i = 0; i < planeCount; ++i)
    {
        const Plane& plane = m_clipping->plane(i);
        planes.push_back(zrf::Plane(plane.A(), plane.B(), plane.C(), plane.D()));
    }
    if (planeCount > 0) mustBeBehindAll = m_clipping->mustBeBehindAllPlanesToClip();

    zrf::ref<zrf::Partitioner> partitioner =
        camera->partitionerFromFrustum(x, y, width, height, zrf::PartitionPlane::ON | zrf::PartitionPlane::FRONT);
    if (partitioner.isNull()) return false;

    zrf::Collection<zrf::Part> parts;
    zrf::Scene* scene = m_mainRendering->scene();
    if (scene) scene->allParts(&parts);

    // One matrix per part takes a vertex from its own coordinates to clip space; the window mapping
    // is the camera's own (Camera::project).
    const zrf::Matrix4<double> projectionView = camera->projectionMatrix() * camera->viewMatrix();
    const zrf::Viewport* viewport = camera->viewport();
    const double viewportX = viewport->x();
    const double viewportY = viewport->y();
    const double viewportWidth = viewport->width();
    const double viewportHeight = viewport->height();
    const double minX = x;
    const double minY = y;
    const double maxX = minX + width;
    const double maxY = minY + height;

    double bestDepth = std::numeric_limits<double>::max();
    zrf::Vector3<double> bestPoint;
    for (zrf::ref<zrf::Part>& partRef : parts)
    {
        zrf::Part* part = partRef.p();
        ZRF_ASSERT(part);
        if (!part) continue;
        if (!partitioner->evaluate(part->boundingBox())) continue;

        const zrf::Array<zrf::Vector3<float>>* vertices = nullptr;
        const zrf::Drawable* drawable = part->drawable();
        if (const zrf::DrawableGeo* geo = dynamic_cast<const zrf::DrawableGeo*>(drawable))
            vertices = geo->vertexArray();
        else if (const zrf::DrawableVectors* vectors = dynamic_cast<const zrf::DrawableVectors*>(drawable))
            vertices = vectors->vertexArray();
        if (!vertices) continue;

        const zrf::Transform* transform = part->transform();
        const bool hasWorld = transform && !transform->worldTransform().isIdentity();
        const zrf::Matrix4<double> world = hasWorld ? transform->worldTransform() : zrf::Matrix4<double>();
        const zrf::Matrix4<double> toClip = hasWorld ? projectionView * world : projectionView;
        const double* m = toClip.ptr();
        const double* w = world.ptr();

        const zrf::Vector3<float>* v = vertices->ptr();
        const size_t count = vertices->size();
        for (size_t i = 0; i < count; ++i)
        {
            const double vx = v[i].x();
            const double vy = v[i].y();
            const double vz = v[i].z();
            const double cw = m[3] * vx + m[7] * vy + m[11] * vz + m[15];
            if (cw == 0.0) continue;
            const double depth = ((m[2] * vx + m[6] * vy + m[10] * vz + m[14]) / cw + 1.0) / 2.0;
            if (!(depth < bestDepth)) continue;
            const double wx = viewportX + viewportWidth * ((m[0] * vx + m[4] * vy + m[8] * vz + m[12]) / cw + 1.0) / 2.0;
            if (wx < minX || wx > maxX) continue;
            const double wy = viewportY + viewportHeight * ((m[1] * vx + m[5] * vy + m[9] * vz + m[13]) / cw + 1.0) / 2.0;
            if (wy < minY || wy > maxY) continue;

            const zrf::Vector3<double> point = hasWorld ? zrf::Vector3<double>(w[0] * vx + w[4] * vy + w[8] * vz + w[12],
                                                                               w[1] * vx + w[5] * vy + w[9] * vz + w[13],
                                                                               w[2] * vx + w[6] * vy + w[10] * vz + w[14])
                                                        : zrf::Vector3<double>(vx, vy, vz);
            if (!planes.empty() && isPointClipped(point, planes, mustBeBehindAll)) continue;
            bestDepth = depth;
            bestPoint = point;
        }
    }

    if (!(bestDepth < 1e308)) return false;
    if (closest) *closest = Convert::toVec3d(bestPoint);
    return true;
}

} // namespace vis
} // namespace orv
