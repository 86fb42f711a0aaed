/*
 * Implements the states of the old fixed-function pipeline: lighting, material, normal scaling, a
 * single texture, clip planes, shading and line stipple. Each class keeps its settings as plain
 * fields, and applyOpenGL turns them into calls, mostly through the table from fixedFunctions(),
 * which must exist for those states. The states interact inside OpenGL: back-face material colours
 * need two-sided lighting, and the texture state works on unit 0, which shader texture bindings
 * may have switched away from. Switches are written in both directions where a state can be off,
 * so that nothing lingers from the state applied before.
 */
#include "LibRender/zrfRenderState_FF.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"

#include <algorithm>

namespace zrf {

namespace rsffgl {
const unsigned int LIGHTING = 0x0B50;
const unsigned int LIGHT_MODEL_LOCAL_VIEWER = 0x0B51;
const unsigned int LIGHT_MODEL_TWO_SIDE = 0x0B52;
const unsigned int LIGHT_MODEL_AMBIENT = 0x0B53;
const unsigned int FRONT = 0x0404;
const unsigned int BACK = 0x0405;
const unsigned int FRONT_AND_BACK = 0x0408;
const unsigned int AMBIENT = 0x1200;
const unsigned int DIFFUSE = 0x1201;
const unsigned int SPECULAR = 0x1202;
const unsigned int EMISSION = 0x1600;
const unsigned int SHININESS = 0x1601;
const unsigned int AMBIENT_AND_DIFFUSE = 0x1602;
const unsigned int COLOR_MATERIAL = 0x0B57;
const unsigned int NORMALIZE = 0x0BA1;
const unsigned int TEXTURE0 = 0x84C0;
const unsigned int TEXTURE_2D = 0x0DE1;
const unsigned int TEXTURE_ENV = 0x2300;
const unsigned int TEXTURE_ENV_MODE = 0x2200;
const unsigned int MODULATE = 0x2100;
const unsigned int DECAL = 0x2101;
const unsigned int TEXTURE_GEN_S = 0x0C60;
const unsigned int TEXTURE_GEN_T = 0x0C61;
const unsigned int S = 0x2000;
const unsigned int T = 0x2001;
const unsigned int TEXTURE_GEN_MODE = 0x2500;
const unsigned int SPHERE_MAP = 0x2402;
// Plane i uses this value plus i, so the sixth and last plane set by the clip state is 0x3005.
const unsigned int CLIP_PLANE0 = 0x3000;
const unsigned int SMOOTH = 0x1D01;
const unsigned int FLAT = 0x1D00;
const unsigned int LINE_STIPPLE = 0x0B24;

// One row of material settings. The single alpha goes into all the colours sent to OpenGL, and
// shininess is already on OpenGL's scale of 0 to 128. There is no emission here, so a preset
// leaves emission at black.
struct MaterialPreset
{
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float shininess;
    float alpha;
};
const MaterialPreset MATERIAL_PRESETS[37] = {
    { { 1, 1, 1 }, { 1, 1, 1 }, { 0, 0, 0 }, 0, 1 },
    { { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, 0, 1 },
    { { 1, 0, 0 }, { 1, 0, 0 }, { 0, 0, 0 }, 0, 1 },
    { { 0, 1, 0 }, { 0, 1, 0 }, { 0, 0, 0 }, 0, 1 },
    { { 0, 0, 1 }, { 0, 0, 1 }, { 0, 0, 0 }, 0, 1 },
    { { 1, 1, 0 }, { 1, 1, 0 }, { 0, 0, 0 }, 0, 1 },
    { { 1, 0, 1 }, { 1, 0, 1 }, { 0, 0, 0 }, 0, 1 },
    { { 0, 1, 1 }, { 0, 1, 1 }, { 0, 0, 0 }, 0, 1 },
    { { 0.329412f, 0.223529f, 0.027451f }, { 0.780392f, 0.568627f, 0.113725f }, { 0.992157f, 0.941176f, 0.807843f }, 27.8974f, 1 },
    { { 0.2125f, 0.1275f, 0.054f }, { 0.714f, 0.4284f, 0.18144f }, { 0.393548f, 0.271906f, 0.166721f }, 25.6f, 1 },
    { { 0.25f, 0.148f, 0.06475f }, { 0.4f, 0.2368f, 0.1036f }, { 0.774597f, 0.458561f, 0.200621f }, 76.8f, 1 },
    { { 0.25f, 0.25f, 0.25f }, { 0.4f, 0.4f, 0.4f }, { 0.774597f, 0.774597f, 0.774597f }, 76.8f, 1 },
    { { 0.19125f, 0.0735f, 0.0225f }, { 0.7038f, 0.27048f, 0.0828f }, { 0.256777f, 0.137622f, 0.086014f }, 12.8f, 1 },
    { { 0.2295f, 0.08825f, 0.0275f }, { 0.5508f, 0.2118f, 0.066f }, { 0.580594f, 0.223257f, 0.06957f }, 51.2f, 1 },
    { { 0.24725f, 0.1995f, 0.0745f }, { 0.75164f, 0.60648f, 0.22648f }, { 0.628281f, 0.555802f, 0.366065f }, 51.2f, 1 },
    { { 0.24725f, 0.2245f, 0.0645f }, { 0.34615f, 0.3143f, 0.0903f }, { 0.797357f, 0.723991f, 0.208006f }, 83.2f, 1 },
    { { 0.105882f, 0.058824f, 0.113725f }, { 0.427451f, 0.470588f, 0.541176f }, { 0.333333f, 0.333333f, 0.521569f }, 9.8462f, 1 },
    { { 0.19225f, 0.19225f, 0.19225f }, { 0.50754f, 0.50754f, 0.50754f }, { 0.508273f, 0.508273f, 0.508273f }, 51.2f, 1 },
    { { 0.23125f, 0.23125f, 0.23125f }, { 0.2775f, 0.2775f, 0.2775f }, { 0.773911f, 0.773911f, 0.773911f }, 89.6f, 1 },
    { { 0.0215f, 0.1745f, 0.0215f }, { 0.07568f, 0.61424f, 0.07568f }, { 0.633f, 0.727811f, 0.633f }, 76.8f, 0.55f },
    { { 0.135f, 0.2225f, 0.1575f }, { 0.54f, 0.89f, 0.63f }, { 0.316228f, 0.316228f, 0.316228f }, 12.8f, 0.95f },
    { { 0.05375f, 0.05f, 0.06625f }, { 0.18275f, 0.17f, 0.22525f }, { 0.332741f, 0.328634f, 0.346435f }, 38.4f, 0.82f },
    { { 0.25f, 0.20725f, 0.20725f }, { 1.0f, 0.829f, 0.829f }, { 0.296648f, 0.296648f, 0.296648f }, 11.264f, 0.92f },
    { { 0.1745f, 0.01175f, 0.01175f }, { 0.61424f, 0.04136f, 0.04136f }, { 0.727811f, 0.626959f, 0.626959f }, 76.8f, 0.55f },
    { { 0.1f, 0.18725f, 0.1745f }, { 0.396f, 0.74151f, 0.69102f }, { 0.297254f, 0.30829f, 0.306678f }, 12.8f, 0.8f },
    { { 0, 0, 0 }, { 0.01f, 0.01f, 0.01f }, { 0.5f, 0.5f, 0.5f }, 32, 1 },
    { { 0, 0.1f, 0.06f }, { 0, 0.509804f, 0.509804f }, { 0.501961f, 0.501961f, 0.501961f }, 32, 1 },
    { { 0, 0, 0 }, { 0.1f, 0.35f, 0.1f }, { 0.45f, 0.55f, 0.45f }, 32, 1 },
    { { 0, 0, 0 }, { 0.5f, 0, 0 }, { 0.7f, 0.6f, 0.6f }, 32, 1 },
    { { 0, 0, 0 }, { 0.55f, 0.55f, 0.55f }, { 0.7f, 0.7f, 0.7f }, 32, 1 },
    { { 0, 0, 0 }, { 0.5f, 0.5f, 0 }, { 0.6f, 0.6f, 0.5f }, 32, 1 },
    { { 0.02f, 0.02f, 0.02f }, { 0.01f, 0.01f, 0.01f }, { 0.4f, 0.4f, 0.4f }, 10, 1 },
    { { 0, 0.05f, 0.05f }, { 0.4f, 0.5f, 0.5f }, { 0.04f, 0.7f, 0.7f }, 10, 1 },
    { { 0, 0.05f, 0 }, { 0.4f, 0.5f, 0.4f }, { 0.04f, 0.7f, 0.04f }, 10, 1 },
    { { 0.05f, 0, 0 }, { 0.5f, 0.4f, 0.4f }, { 0.7f, 0.04f, 0.04f }, 10, 1 },
    { { 0.05f, 0.05f, 0.05f }, { 0.5f, 0.5f, 0.5f }, { 0.7f, 0.7f, 0.7f }, 10, 1 },
    { { 0.05f, 0.05f, 0 }, { 0.5f, 0.5f, 0.4f }, { 0.7f, 0.7f, 0.04f }, 10, 1 },
};

} // namespace rsffgl

// ---- Lighting ----

RenderStateLighting_FF::RenderStateLighting_FF(bool enableLighting)
    : RenderState(LIGHTING_FF), m_enableLighting(enableLighting), m_twoSided(false), m_localViewer(false), m_ambientIntensity(0.2f, 0.2f, 0.2f, 1.0f)
{
}

// The light model values are sent just when lighting is on, since they have no influence while it
// is off. The individual lights are not touched here.
void RenderStateLighting_FF::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFixedFunctions* glff = oglContext->functions()->fixedFunctions();
    ZRF_ASSERT_RETURN(glff);
    if (m_enableLighting)
    {
        ZRF_ASSERT(m_ambientIntensity.isValid());
        // Two-sided lighting makes OpenGL light back faces with the reversed normal and the back
        // material. Without it, the separate back colours of RenderStateMaterial_FF do not show.
        glff->glLightModeli(rsffgl::LIGHT_MODEL_TWO_SIDE, m_twoSided ? 1 : 0);
        glff->glLightModeli(rsffgl::LIGHT_MODEL_LOCAL_VIEWER, m_localViewer ? 1 : 0);
        glff->glLightModelfv(rsffgl::LIGHT_MODEL_AMBIENT, m_ambientIntensity.ptr());
        oglContext->functions()->glEnable(rsffgl::LIGHTING);
    }
    else
    {
        oglContext->functions()->glDisable(rsffgl::LIGHTING);
    }
    ZRF_CHECK_OGL(oglContext);
}

// ---- Material ----

RenderStateMaterial_FF::RenderStateMaterial_FF()
    : RenderState(MATERIAL_FF),
      m_ambient(0.2f, 0.2f, 0.2f),
      m_diffuse(0.8f, 0.8f, 0.8f),
      m_specular(0.0f, 0.0f, 0.0f),
      m_emission(0.0f, 0.0f, 0.0f),
      m_alpha(1.0f),
      m_shininess(0.0f),
      m_enableColorMaterial(false),
      m_useSeparateBackAmbientAndDiffuse(false),
      m_backAmbient(0.2f, 0.2f, 0.2f),
      m_backDiffuse(0.8f, 0.8f, 0.8f),
      m_useSeparateBackAlpha(false),
      m_backAlpha(1.0f)
{
}

// The delegated default constructor runs first, so specular, emission, shininess and alpha keep
// their defaults and the body replaces just the two front colours.
RenderStateMaterial_FF::RenderStateMaterial_FF(const Color3f& ambientAndDiffuse) : RenderStateMaterial_FF()
{
    m_ambient = ambientAndDiffuse;
    m_diffuse = ambientAndDiffuse;
}

// Starts from the defaults and overwrites them with a table row. A value outside 0 to 36 returns
// early and leaves a usable default material. The upper limit must follow the size of
// MATERIAL_PRESETS.
RenderStateMaterial_FF::RenderStateMaterial_FF(MaterialIdent materialIdent) : RenderStateMaterial_FF()
{
    const int id = static_cast<int>(materialIdent);
    if (id < 0 || id > 36)
    {
        ZRF_FAIL_MSG("Unhandled MaterialIdent");
        return;
    }
    const rsffgl::MaterialPreset& preset = rsffgl::MATERIAL_PRESETS[id];
    m_ambient = Color3f(preset.ambient[0], preset.ambient[1], preset.ambient[2]);
    m_diffuse = Color3f(preset.diffuse[0], preset.diffuse[1], preset.diffuse[2]);
    m_specular = Color3f(preset.specular[0], preset.specular[1], preset.specular[2]);
    m_shininess = preset.shininess;
    m_alpha = preset.alpha;
}

// Also ends the separate back colours, so both faces show this colour again. A separate back alpha
// set through setFrontAndBackAlpha stays in force.
void RenderStateMaterial_FF::setAmbientAndDiffuse(const Color3f& color)
{
    ZRF_ASSERT(color.isValid());
    m_ambient = color;
    m_diffuse = color;
    m_useSeparateBackAmbientAndDiffuse = false;
}

// Changes the front colour and leaves the back-face flag alone. While separate back colours are in
// use, back faces therefore keep their own diffuse colour.
void RenderStateMaterial_FF::setDiffuse(const Color3f& color)
{
    ZRF_ASSERT(color.isValid());
    m_diffuse = color;
}

void RenderStateMaterial_FF::setSpecular(const Color3f& color)
{
    ZRF_ASSERT(color.isValid());
    m_specular = color;
}

void RenderStateMaterial_FF::setEmission(const Color3f& color)
{
    ZRF_ASSERT(color.isValid());
    m_emission = color;
}

// Returns both faces to one alpha, but leaves separate back colours as they are.
void RenderStateMaterial_FF::setAlpha(float alpha)
{
    m_alpha = alpha;
    m_useSeparateBackAlpha = false;
}

// Ambient and diffuse get the same colour per face. The flag makes applyOpenGL send front and back
// separately until setAmbientAndDiffuse clears it.
void RenderStateMaterial_FF::setFrontAndBackAmbientAndDiffuse(const Color3f& front, const Color3f& back)
{
    m_ambient = front;
    m_diffuse = front;
    m_backAmbient = back;
    m_backDiffuse = back;
    m_useSeparateBackAmbientAndDiffuse = true;
}

// Independent of the back colours: alpha may differ between the faces while the colours are
// shared, and the other way round.
void RenderStateMaterial_FF::setFrontAndBackAlpha(float front, float back)
{
    m_alpha = front;
    m_backAlpha = back;
    m_useSeparateBackAlpha = true;
}

void RenderStateMaterial_FF::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFixedFunctions* glff = oglContext->functions()->fixedFunctions();
    ZRF_ASSERT_RETURN(glff);
    // The alpha is repeated in each colour, but OpenGL takes the alpha of a lit fragment from the
    // diffuse colour.
    const Color4f ambient(m_ambient, m_alpha);
    const Color4f diffuse(m_diffuse, m_alpha);
    const Color4f emission(m_emission, m_alpha);
    const Color4f specular(m_specular, m_alpha);
    ZRF_ASSERT(ambient.isValid());
    ZRF_ASSERT(diffuse.isValid());
    ZRF_ASSERT(emission.isValid());
    ZRF_ASSERT(specular.isValid());
    ZRF_ASSERT_MSG(m_shininess >= 0.0f && m_shininess <= 128.0f, "Math::valueInRange(m_shininess, 0.0f, 128.0f)");

    if (m_enableColorMaterial)
    {
        // The tracked parameters are chosen before the switch is enabled, because enabling copies
        // the current colour into whichever parameters are selected at that moment.
        glff->glColorMaterial(rsffgl::FRONT_AND_BACK, rsffgl::AMBIENT_AND_DIFFUSE);
        oglContext->functions()->glEnable(rsffgl::COLOR_MATERIAL);
    }
    else
    {
        oglContext->functions()->glDisable(rsffgl::COLOR_MATERIAL);
    }

    if (!m_useSeparateBackAmbientAndDiffuse && !m_useSeparateBackAlpha)
    {
        glff->glMaterialfv(rsffgl::FRONT_AND_BACK, rsffgl::AMBIENT, ambient.ptr());
        glff->glMaterialfv(rsffgl::FRONT_AND_BACK, rsffgl::DIFFUSE, diffuse.ptr());
    }
    else
    {
        // Colour and alpha fall back to the front values separately. With front alpha 1.0, back
        // alpha 0.5 and no separate back colours, back faces get the front ambient and diffuse
        // colours with alpha 0.5.
        const float backAlpha = m_useSeparateBackAlpha ? m_backAlpha : m_alpha;
        const Color4f backAmbient(m_useSeparateBackAmbientAndDiffuse ? m_backAmbient : m_ambient, backAlpha);
        const Color4f backDiffuse(m_useSeparateBackAmbientAndDiffuse ? m_backDiffuse : m_diffuse, backAlpha);
        glff->glMaterialfv(rsffgl::FRONT, rsffgl::AMBIENT, ambient.ptr());
        glff->glMaterialfv(rsffgl::FRONT, rsffgl::DIFFUSE, diffuse.ptr());
        glff->glMaterialfv(rsffgl::BACK, rsffgl::AMBIENT, backAmbient.ptr());
        glff->glMaterialfv(rsffgl::BACK, rsffgl::DIFFUSE, backDiffuse.ptr());
    }

    // Specular, emission and shininess have no separate back values. Both faces share them, with
    // the front alpha in the two colours, even after a split above.
    glff->glMaterialfv(rsffgl::FRONT_AND_BACK, rsffgl::SPECULAR, specular.ptr());
    glff->glMaterialfv(rsffgl::FRONT_AND_BACK, rsffgl::EMISSION, emission.ptr());
    glff->glMaterialf(rsffgl::FRONT_AND_BACK, rsffgl::SHININESS, m_shininess);
    // Sets the current colour, which OpenGL uses directly when lighting is off. With colour
    // material on, ambient and diffuse follow the current colour and ignore the glMaterialfv calls
    // above, so this line gives both the diffuse colour until a vertex colour replaces it.
    glff->glColor4fv(diffuse.ptr());
    ZRF_CHECK_OGL(oglContext);
}

// ---- Normalize ----

RenderStateNormalize_FF::RenderStateNormalize_FF(bool enableNormalization) : RenderState(NORMALIZE_FF), m_enable(enableNormalization) {}

void RenderStateNormalize_FF::applyOpenGL(OpenGLContext* oglContext) const
{
    // Normalisation is always switched on; the flag only serves the getters.
    oglContext->functions()->glEnable(rsffgl::NORMALIZE);
    ZRF_CHECK_OGL(oglContext);
}

// ---- Texture mapping ----

RenderStateTextureMapping_FF::RenderStateTextureMapping_FF(Texture2D_FF* texture)
    : RenderState(TEXTURE_MAPPING_FF), m_texture(texture), m_textureFunction(MODULATE), m_environmentMapping(false)
{
}

RenderStateTextureMapping_FF::~RenderStateTextureMapping_FF() = default;

// Prepares the texture ahead of drawing and does nothing when there is none or when it already has
// an OpenGL id, so repeated calls cost little. applyOpenGL does not do this for a texture that was
// never set up, so such a texture needs this call to become visible.
void RenderStateTextureMapping_FF::setupTexture(OpenGLContext* oglContext)
{
    if (m_texture.isNull() || m_texture->textureOglId() != 0) return;
    if (oglContext->capabilities()->supportsShaderBasedPipeline()) oglContext->functions()->glActiveTexture(rsffgl::TEXTURE0);
    m_texture->setupTexture(oglContext);
    ZRF_CHECK_OGL(oglContext);
}

void RenderStateTextureMapping_FF::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext->functions();
    OpenGLFixedFunctions* glff = gl->fixedFunctions();
    ZRF_ASSERT_RETURN(glff);
    // RenderStateTextureBindings can leave a higher unit active. The texture enable, environment
    // and coordinate generation below belong to the active unit, so unit 0 has to be selected
    // first.
    if (oglContext->capabilities()->supportsShaderBasedPipeline()) gl->glActiveTexture(rsffgl::TEXTURE0);

    // Deleted with the context group's resources: made again in this context. A texture never set up
    // is left to the code that prepares drawing, and texturing stays off.
    if (m_texture.notNull() && m_texture->isDeletedWithContextGroup() && m_texture->image()) m_texture->setupTexture(oglContext);
    // A texture without an id counts as no texture: the else branch turns texturing off instead of
    // drawing with whatever was bound before.
    if (m_texture.notNull() && m_texture->textureOglId() != 0)
    {
        m_texture->bind(oglContext);
        m_texture->setupTextureParams(oglContext);
        // MODULATE multiplies the texel with the lit colour, so 0.5 on a surface lit to 0.8 gives
        // 0.4. DECAL blends the texel over that colour by the texel's alpha. Values other than
        // DECAL end up as MODULATE.
        glff->glTexEnvi(rsffgl::TEXTURE_ENV, rsffgl::TEXTURE_ENV_MODE, static_cast<int>(m_textureFunction == DECAL ? rsffgl::DECAL : rsffgl::MODULATE));
        gl->glEnable(rsffgl::TEXTURE_2D);
        if (m_environmentMapping)
        {
            // Sphere mapping replaces the S and T coordinates of the mesh with ones computed from
            // the eye direction and the normal, so the geometry needs normals rather than texture
            // coordinates.
            gl->glEnable(rsffgl::TEXTURE_GEN_S);
            gl->glEnable(rsffgl::TEXTURE_GEN_T);
            const int sphereMap = static_cast<int>(rsffgl::SPHERE_MAP);
            glff->glTexGeniv(rsffgl::S, rsffgl::TEXTURE_GEN_MODE, &sphereMap);
            glff->glTexGeniv(rsffgl::T, rsffgl::TEXTURE_GEN_MODE, &sphereMap);
            ZRF_CHECK_OGL(oglContext);
            // Leaves before the two disable calls at the end, which would undo the coordinate
            // generation just enabled.
            return;
        }
    }
    else
    {
        gl->glDisable(rsffgl::TEXTURE_2D);
    }
    // Reached without a texture and with ordinary texturing. Generation left on by an earlier
    // environment map would override the mesh's own texture coordinates.
    gl->glDisable(rsffgl::TEXTURE_GEN_S);
    gl->glDisable(rsffgl::TEXTURE_GEN_T);
    ZRF_CHECK_OGL(oglContext);
}

// ---- Clip planes ----

RenderStateClipPlanes_FF::RenderStateClipPlanes_FF() : RenderState(CLIP_PLANES_FF) {}

// The list itself has no limit, but applyOpenGL uses the first six planes, so the order of adding
// decides which ones cut.
void RenderStateClipPlanes_FF::addPlane(const Plane& plane)
{
    m_clipPlanes.push_back(plane);
}

// Requires at least one plane. An index past the end is clamped to the last plane: with three
// planes, index 7 returns plane 2.
const Plane& RenderStateClipPlanes_FF::plane(size_t index) const
{
    ZRF_ASSERT(index < m_clipPlanes.size());
    return m_clipPlanes[std::min(index, m_clipPlanes.size() - 1)];
}

void RenderStateClipPlanes_FF::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFunctions* gl = oglContext->functions();
    OpenGLFixedFunctions* glff = gl->fixedFunctions();
    ZRF_ASSERT_RETURN(glff);
    // OpenGL guarantees six clip planes, so the code stays within that number without asking the
    // context for its limit.
    const size_t used = std::min<size_t>(m_clipPlanes.size(), 6);
    for (size_t i = 0; i < used; ++i)
    {
        const Plane& p = m_clipPlanes[i];
        const double equation[4] = { p.A(), p.B(), p.C(), p.D() };
        // OpenGL keeps points where A*x + B*y + C*z + D >= 0, so (0, 0, 1, -2) keeps z >= 2. The
        // equation is transformed by the modelview matrix current at this call, so that matrix
        // must be loaded before the state is applied.
        glff->glClipPlane(rsffgl::CLIP_PLANE0 + static_cast<unsigned int>(i), equation);
        gl->glEnable(rsffgl::CLIP_PLANE0 + static_cast<unsigned int>(i));
    }
    // Switches off the planes an earlier state may have enabled. With two planes in the list, 2 to
    // 5 are disabled; an empty list disables all six, which is how the tracker's default ends
    // clipping.
    for (size_t i = used; i < 6; ++i) gl->glDisable(rsffgl::CLIP_PLANE0 + static_cast<unsigned int>(i));
    ZRF_CHECK_OGL(oglContext);
}

// ---- Shade model ----

RenderStateShadeModel_FF::RenderStateShadeModel_FF(ShadeModel shadeModel) : RenderState(SHADE_MODEL_FF), m_shadeModel(shadeModel) {}

void RenderStateShadeModel_FF::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFixedFunctions* glff = oglContext->functions()->fixedFunctions();
    ZRF_ASSERT_RETURN(glff);
    // SMOOTH interpolates the vertex colours across a primitive, while FLAT uses the colour of one
    // vertex for all of it. Values other than SMOOTH are treated as flat.
    glff->glShadeModel(m_shadeModel == SMOOTH ? rsffgl::SMOOTH : rsffgl::FLAT);
    ZRF_CHECK_OGL(oglContext);
}

// ---- Line stipple ----

RenderStateLineStipple_FF::RenderStateLineStipple_FF(bool enableStipple)
    : RenderState(LINE_STIPPLE_FF), m_enable(enableStipple), m_factor(1), m_pattern(0xAAAA)
{
}

void RenderStateLineStipple_FF::applyOpenGL(OpenGLContext* oglContext) const
{
    OpenGLFixedFunctions* glff = oglContext->functions()->fixedFunctions();
    ZRF_ASSERT_RETURN(glff);
    if (m_enable)
    {
        oglContext->functions()->glEnable(rsffgl::LINE_STIPPLE);
        // The pattern is read from its lowest bit, and the factor stretches each bit. The initial
        // 0xAAAA with factor 1 gives one pixel off and one on; factor 3 gives three off and three
        // on.
        glff->glLineStipple(m_factor, m_pattern);
    }
    else
    {
        oglContext->functions()->glDisable(rsffgl::LINE_STIPPLE);
    }
    ZRF_CHECK_OGL(oglContext);
}

} // namespace zrf
