/*
 * Generates and caches the shader programs of the markup parts, and supplies the steps their
 * rebuilds share: vertex data, transforms, priorities and assertion reports. A program request
 * runs from variant to recipe, from recipe to generator, and ends in a cache slot that later
 * requests read directly. The cache is the one piece of state that outlives a call; the build
 * helpers work on their arguments alone. Geometry goes from double vertices to float arrays,
 * indices and a box in one pass, and comes back as a finished drawable.
 */
#include "OrvVisualization/MarkupShaderPrograms.h"

#include "OrvCore/Convert.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfVector3.h"
#include "LibCore/zrfVector4.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

#include <climits>
#include <cstdint>

namespace orv {
namespace vis {

namespace {

using MarkupShaderIdent = zrf::ShaderSourceRepository::ShaderIdent;

// What one variant is generated from.
struct MarkupProgramRecipe
{
    const char* name;
    // Both source lists are handed to the generator in list order.
    std::vector<MarkupShaderIdent> vertex;
    std::vector<MarkupShaderIdent> fragment;
    // Set for the recipes that contain the headlight source; generateMarkupProgram then gives the
    // program default values for four lighting uniforms.
    bool headlightDefaults;
    // Uniforms whose tracking is switched off after generation. The entries point to string
    // literals, so they stay valid when the recipe is copied.
    std::vector<const char*> untracked;
};

// Maps a variant to its sources. In every clipping recipe the clip source comes first in both
// stages, ahead of the code of the kind itself. The switch has no default, so a compiler that
// checks enum switches can point out a new variant without a case.
MarkupProgramRecipe markupProgramRecipe(MarkupShaderPrograms::Variant variant)
{
    using R = zrf::ShaderSourceRepository;
    const MarkupShaderIdent clipV = R::calcClipDistances;
    const MarkupShaderIdent clipF = R::checkDiscard_ClipDistances;
    const std::vector<const char*> instanced = {"u_transformationMatrix", "u_color"};
    switch (variant)
    {
    case MarkupShaderPrograms::LINES_NO_CLIP: return {"MarkupPart:LinesNoClip", {R::vs_Minimal}, {R::src_Color, R::fs_Unlit}, false, {}};
    case MarkupShaderPrograms::LINES_CLIP:
        return {"MarkupPart:LinesClip", {clipV, R::vs_Minimal}, {clipF, R::src_Color, R::fs_Unlit}, false, {}};
    case MarkupShaderPrograms::POINTS_NO_CLIP:
        return {"MarkupPart:PointsNoClip", {R::calc_PointSizeDirect, R::vs_Minimal}, {R::src_Color, R::fs_Unlit}, false, {}};
    case MarkupShaderPrograms::POINTS_CLIP:
        return {"MarkupPart:PointsClip", {clipV, R::calc_PointSizeDirect, R::vs_Minimal}, {clipF, R::src_Color, R::fs_Unlit}, false, {}};
    case MarkupShaderPrograms::TRIANGLES_NO_CLIP:
    // Spheres share the recipe of the triangles but have their own cache slot, so they get a
    // separate program object.
    case MarkupShaderPrograms::SPHERE_NO_CLIP:
        return {"MarkupPart:TrianglesNoClip", {R::vs_Standard}, {R::src_Color, R::light_Headlight, R::fs_Standard}, true, {}};
    case MarkupShaderPrograms::TRIANGLES_CLIP:
    case MarkupShaderPrograms::SPHERE_CLIP:
        return {"MarkupPart:TrianglesClip", {clipV, R::vs_Standard}, {clipF, R::src_Color, R::light_Headlight, R::fs_Standard}, true, {}};
    case MarkupShaderPrograms::UNLIT_TRIANGLES_NO_CLIP:
        return {"MarkupPart:UnlitTrianglesNoClip", {R::vs_Standard}, {R::src_Color, R::fs_Unlit}, false, {}};
    case MarkupShaderPrograms::UNLIT_TRIANGLES_CLIP:
        return {"MarkupPart:TrianglesClip", {clipV, R::vs_Standard}, {clipF, R::src_Color, R::fs_Unlit}, false, {}};
    case MarkupShaderPrograms::INSTANCED_LIT:
        return {"MarkupPart:InstancedTriangles", {R::vs_VectorDrawer}, {R::fs_VectorDrawer}, false, instanced};
    case MarkupShaderPrograms::INSTANCED_LIT_CLIP:
        return {"MarkupPart:InstancedTrianglesClip", {clipV, R::vs_VectorDrawer}, {clipF, R::fs_VectorDrawer}, false, instanced};
    case MarkupShaderPrograms::INSTANCED_LIT_FIXED_SIZE:
        return {"MarkupPart:InstancedTrianglesFixedSizeNoClip", {R::vs_FixedPixelSize}, {R::fs_VectorDrawer}, false, instanced};
    case MarkupShaderPrograms::INSTANCED_LIT_FIXED_SIZE_CLIP:
        return {"MarkupPart:InstancedTrianglesFixedSizeClip", {clipV, R::vs_FixedPixelSize}, {clipF, R::fs_VectorDrawer}, false, instanced};
    case MarkupShaderPrograms::INSTANCED_UNLIT:
        return {"MarkupPart:InstancedTriangles", {R::vs_VectorDrawer}, {R::fs_UnlitInstancedDrawer}, false, instanced};
    case MarkupShaderPrograms::INSTANCED_UNLIT_CLIP:
        return {"MarkupPart:InstancedTrianglesClip", {clipV, R::vs_VectorDrawer}, {clipF, R::fs_UnlitInstancedDrawer}, false, instanced};
    case MarkupShaderPrograms::INSTANCED_UNLIT_FIXED_SIZE:
        return {"MarkupPart:InstancedTrianglesFixedSizeNoClip", {R::vs_FixedPixelSize}, {R::fs_UnlitInstancedDrawer}, false, instanced};
    case MarkupShaderPrograms::INSTANCED_UNLIT_FIXED_SIZE_CLIP:
        return {"MarkupPart:InstancedTrianglesFixedSizeClip", {clipV, R::vs_FixedPixelSize}, {clipF, R::fs_UnlitInstancedDrawer}, false,
                instanced};
    // Leaves the switch for the return below, which is the text recipe. VARIANT_COUNT does not get
    // here through MarkupShaderPrograms::program, which rejects it first.
    case MarkupShaderPrograms::TEXT_CLIP:
    case MarkupShaderPrograms::VARIANT_COUNT: break;
    }
    return {"TextShaderProgram", {clipV, R::vs_MinimalTexture}, {clipF, R::fs_Text}, false, {"u_texture2D", "u_color"}};
}

// Builds a new program on each call; keeping one per variant is left to
// MarkupShaderPrograms::program.
zrf::ref<zrf::ShaderProgram> generateMarkupProgram(MarkupShaderPrograms::Variant variant, const zrf::OpenGLCapabilities& capabilities)
{
    const MarkupProgramRecipe recipe = markupProgramRecipe(variant);
    zrf::ShaderProgramGenerator generator(recipe.name, zrf::ShaderSourceProvider::instance(), capabilities);
    for (MarkupShaderIdent ident : recipe.vertex) generator.addVertexCode(ident);
    for (MarkupShaderIdent ident : recipe.fragment) generator.addFragmentCode(ident);
    zrf::ref<zrf::ShaderProgram> program = generator.generate();
    // The null result leaves the cache slot empty, so the next request for this variant tries to
    // generate it again.
    if (program.isNull()) return program;
    for (const char* name : recipe.untracked) program->disableUniformTrackingForUniform(name);
    if (recipe.headlightDefaults)
    {
        program->setDefaultUniform(new zrf::UniformFloat("u_specularIntensity", 0.5f));
        program->setDefaultUniform(new zrf::UniformFloat("u_ambientIntensity", 0.2f));
        program->setDefaultUniform(new zrf::UniformFloat("u_emissiveColor", zrf::Vector3<float>(0.0f, 0.0f, 0.0f)));
        program->setDefaultUniform(new zrf::UniformFloat("u_ecLightPosition", zrf::Vector3<float>(0.5f, 5.0f, 7.0f)));
    }
    return program;
}

// Process-wide state; made on first use and never destroyed, so no OpenGL handle is released after
// the contexts are gone.
struct MarkupProgramCache
{
    // Indexed by the enumerator value, so the variants must stay contiguous from 0 with
    // VARIANT_COUNT last.
    zrf::ref<zrf::ShaderProgram> programs[MarkupShaderPrograms::VARIANT_COUNT];
};

MarkupProgramCache& markupProgramCache()
{
    static MarkupProgramCache* cache = new MarkupProgramCache;
    return *cache;
}

// One pass over the vertices: floats, indices 0 .. n-1, the box and, when normals is given, each
// triangle's normal on its three vertices (the triangles share no vertices, so this equals the
// per-vertex normals of the whole mesh). Vertices of an incomplete last triangle get no normal.
template <typename IndexT>
void fillMarkupVertexArrays(const std::vector<Vec3d>& vertices, zrf::Vector3<float>* out, zrf::Vector3<float>* normals, IndexT* indices,
                            zrf::BoundingBox* box)
{
    const size_t count = vertices.size();
    const size_t step = normals ? 3 : 1;
    // The part of the input that forms whole steps. With normals, 8 vertices give step 3 and
    // complete 6, leaving vertices 6 and 7 to the last loop. Without normals the step is 1 and
    // complete equals count.
    const size_t complete = count - count % step;
    for (size_t i = 0; i < complete; i += step)
    {
        for (size_t k = i; k < i + step; ++k)
        {
            out[k] = MarkupPartBuild::toZrfVec3f(vertices[k]);
            // The cast loses nothing as long as the caller picks an index type that can hold count
            // - 1.
            indices[k] = static_cast<IndexT>(k);
            // The box grows by the narrowed point, so it bounds the values that are drawn and not
            // the double input.
            box->add(out[k]);
        }
        if (!normals) continue;
        // The direction follows the vertex order: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and
        // swapping the last two vertices flips it.
        zrf::Vector3<float> normal = (out[i + 1] - out[i]).cross(out[i + 2] - out[i]).normalized();
        normal.normalize();
        normals[i] = normal;
        normals[i + 1] = normal;
        normals[i + 2] = normal;
    }
    // Runs only when normals are wanted, because without them complete equals count. That is why
    // the loop may write to normals without testing the pointer.
    for (size_t k = complete; k < count; ++k)
    {
        out[k] = MarkupPartBuild::toZrfVec3f(vertices[k]);
        indices[k] = static_cast<IndexT>(k);
        box->add(out[k]);
        normals[k] = zrf::Vector3<float>(0.0f, 0.0f, 0.0f);
    }
}

} // namespace

// Returns a pointer the cache keeps alive for the rest of the process, or null when the variant is
// out of range or generation fails. Once a slot is filled, the capabilities of later calls have no
// effect on it.
zrf::ShaderProgram* MarkupShaderPrograms::program(Variant variant, const zrf::OpenGLCapabilities& capabilities)
{
    ZRF_ASSERT_RETURN_VALUE(variant >= 0 && variant < VARIANT_COUNT, nullptr);
    // A reference to the slot, so the assignment below fills the cache itself.
    zrf::ref<zrf::ShaderProgram>& entry = markupProgramCache().programs[variant];
    if (entry.isNull()) entry = generateMarkupProgram(variant, capabilities);
    return entry.p();
}

zrf::ref<zrf::DrawableGeo> MarkupPartBuild::indexedDrawable(const std::vector<Vec3d>& vertices, int primitiveType, bool triangleNormals)
{
    const size_t count = vertices.size();
    // The arrays get their full size here, since the fill function writes through raw pointers and
    // cannot grow them. An empty input gives arrays of size 0 and a box to which nothing was
    // added.
    zrf::ref<zrf::Array<zrf::Vector3<float>>> floats = new zrf::Array<zrf::Vector3<float>>(count);
    zrf::ref<zrf::Array<zrf::Vector3<float>>> normals = triangleNormals ? new zrf::Array<zrf::Vector3<float>>(count) : nullptr;
    zrf::BoundingBox box;
    zrf::ref<zrf::PrimitiveSet> primitives;
    const zrf::PrimitiveType type = static_cast<zrf::PrimitiveType>(primitiveType);
    // At the limit the highest index is 65533, which fits 16 bits; from 65535 vertices on, the
    // 32-bit branch is taken.
    if (count <= 65534)
    {
        zrf::ref<zrf::Array<unsigned short>> indices = new zrf::Array<unsigned short>(count);
        fillMarkupVertexArrays(vertices, floats->ptr(), normals.notNull() ? normals->ptr() : nullptr, indices->ptr(), &box);
        primitives = new zrf::PrimitiveSetIndexedUShort(type, indices.p());
    }
    else
    {
        zrf::ref<zrf::Array<unsigned int>> indices = new zrf::Array<unsigned int>(count);
        fillMarkupVertexArrays(vertices, floats->ptr(), normals.notNull() ? normals->ptr() : nullptr, indices->ptr(), &box);
        primitives = new zrf::PrimitiveSetIndexedUInt(type, indices.p());
    }
    zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
    // The box was gathered during the fill and is passed along with the vertices.
    geo->setVertexArray(floats.p(), box);
    if (normals.notNull()) geo->setNormalArray(normals.p());
    geo->addPrimitiveSet(primitives.p());
    return geo;
}

// The eye lift must come first: it replaces the part's transform, so done second it would drop the
// matrix set below. With a factor of 0 and an identity matrix the part keeps the transform it has.
void MarkupPartBuild::applyEyeLiftAndTransformation(zrf::Part* part, float eyeLiftFactor, const Mat4d& transformation)
{
    if (eyeLiftFactor != 0.0f)
    {
        zrf::ref<zrf::Transform> lift = new zrf::Transform;
        lift->setEyeLiftFactor(eyeLiftFactor);
        part->setTransform(lift.p());
    }
    if (!transformation.isIdentity())
    {
        // Reuses a transform that is already there, so the eye lift factor set above survives.
        if (!part->transform())
        {
            zrf::ref<zrf::Transform> transform = new zrf::Transform;
            part->setTransform(transform.p());
        }
        part->transform()->setLocalTransform(Convert::toZrfMat4d(transformation));
    }
}

bool MarkupPartBuild::check(bool ok, const char* file, int line, const char* condition, const char* message)
{
    if (!ok) zrf::Assert::handleFailedAssert(file, line, condition, message);
    return ok;
}

// Copies by row and column, so the result does not depend on how either matrix type stores its
// elements.
zrf::Matrix4<float> MarkupPartBuild::toZrfMat4f(const Mat4d& matrix)
{
    zrf::Matrix4<float> narrowed;
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 4; ++col) narrowed.setRowCol(row, col, MarkupPartBuild::toFloat(matrix.rowCol(row, col)));
    }
    return narrowed;
}

int MarkupPartBuild::zrfPriority(int priority)
{
    // Held to the int range: a priority near the largest int must not wrap to a negative one.
    const int64_t sum = static_cast<int64_t>(priority) + 400000;
    // Priority 0 gives 400000; the largest int, 2147483647, gives a sum of 2147883647 and is held
    // at 2147483647. The low end needs no limit, because adding a positive number to the smallest
    // int stays in range.
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

} // namespace vis
} // namespace orv
