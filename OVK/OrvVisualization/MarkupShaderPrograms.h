#pragma once

// For use inside the SDK only: names framework types.

#include "OrvCore/Mat4d.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector3.h"

#include <cfloat>
#include <cmath>

#include <vector>

namespace zrf {
class DrawableGeo;
class OpenGLCapabilities;
class OpenGLContext;
class Part;
class ShaderProgram;
} // namespace zrf

// The checks of the markup classes: ORV_MARKUP_CHECK(cond, "cond", message) is cond, reported when false.
#define ORV_MARKUP_CHECK(cond, text, message) ::orv::vis::MarkupPartBuild::check((cond), __FILE__, __LINE__, (text), (message))
// The message of every colour check.
#define ORV_MARKUP_COLOR_MESSAGE "Invalid color specified. All components must be in the 0.0 to 1.0 range."

namespace orv {
namespace vis {

// The shader programs of the markup parts: one program per kind and variant for the whole process,
// made on first use and handed to every part of that kind and variant. A program whose OpenGL object
// went with a cleanup of the context group links again where it is next drawn (zrf::ShaderProgram).
class MarkupShaderPrograms
{
public:
    enum Variant : int
    {
        LINES_NO_CLIP = 0,
        LINES_CLIP,
        POINTS_NO_CLIP,
        POINTS_CLIP,
        TRIANGLES_NO_CLIP,
        TRIANGLES_CLIP,
        UNLIT_TRIANGLES_NO_CLIP,
        UNLIT_TRIANGLES_CLIP,
        INSTANCED_LIT,
        INSTANCED_LIT_CLIP,
        INSTANCED_LIT_FIXED_SIZE,
        INSTANCED_LIT_FIXED_SIZE_CLIP,
        INSTANCED_UNLIT,
        INSTANCED_UNLIT_CLIP,
        INSTANCED_UNLIT_FIXED_SIZE,
        INSTANCED_UNLIT_FIXED_SIZE_CLIP,
        SPHERE_NO_CLIP,
        SPHERE_CLIP,
        TEXT_CLIP,
        VARIANT_COUNT
    };

    // The process's program of the variant, generated for the capabilities on first use.
    static zrf::ShaderProgram* program(Variant variant, const zrf::OpenGLCapabilities& capabilities);

private:
    MarkupShaderPrograms() = delete;
};

// Steps of the part rebuild that the markup kinds share.
class MarkupPartBuild
{
public:
    // A drawable of the vertices as floats with one indexed primitive set of the type (a
    // zrf::PrimitiveType) over 0 .. n-1: 16-bit indices up to 65534 vertices, 32-bit beyond. With
    // triangleNormals every vertex gets the normal of its triangle. Filled in one pass.
    static zrf::ref<zrf::DrawableGeo> indexedDrawable(const std::vector<Vec3d>& vertices, int primitiveType, bool triangleNormals);

    // Eye lift and transformation: an eye lift other than 0 puts a new transform with that factor on
    // the part; a transformation other than the identity goes onto the part's transform (made when
    // missing).
    static void applyEyeLiftAndTransformation(zrf::Part* part, float eyeLiftFactor, const Mat4d& transformation);

    // Float comparison of the setters: a NaN on either side always counts as a change.
    static bool floatChanged(float stored, float value) { return !(stored == value); }
    static bool doubleChanged(double stored, double value) { return !(stored == value); }

    // Reports a failed assertion (condition text and message, either may be null) when ok is false;
    // returns ok.
    static bool check(bool ok, const char* file, int line, const char* condition, const char* message);

    // A double point narrowed to floats; magnitudes beyond the float range become infinities.
    static zrf::Vector3<float> toZrfVec3f(const Vec3d& point)
    {
        return zrf::Vector3<float>(toFloat(point.x()), toFloat(point.y()), toFloat(point.z()));
    }
    static float toFloat(double value)
    {
        if (value > static_cast<double>(FLT_MAX)) return HUGE_VALF;
        if (value < -static_cast<double>(FLT_MAX)) return -HUGE_VALF;
        return static_cast<float>(value);
    }
    // A double matrix narrowed to floats; magnitudes beyond the float range become infinities.
    static zrf::Matrix4<float> toZrfMat4f(const Mat4d& matrix);

    // The framework part priority of the kinds that add the markup base.
    static int zrfPriority(int priority);

    // The state every markup kind keeps in its private part d (m_priority, m_transformation,
    // m_dirty): the setters mark d for rebuild only when the value changes.
    template <class PartData>
    static void setPriority(PartData& d, int priority)
    {
        if (priority == d.m_priority) return;
        d.m_priority = priority;
        d.m_dirty = true;
    }
    template <class PartData>
    static void setTransformation(PartData& d, const Mat4d& transformation)
    {
        if (transformation == d.m_transformation) return;
        d.m_transformation = transformation;
        d.m_dirty = true;
    }
    // Whether the rebuild before a frame is due: d changed since the last one, or forceUpdate is set.
    template <class PartData>
    static bool rebuildDue(const PartData& d, bool forceUpdate)
    {
        return forceUpdate || d.m_dirty;
    }

private:
    MarkupPartBuild() = delete;
};

} // namespace vis
} // namespace orv
