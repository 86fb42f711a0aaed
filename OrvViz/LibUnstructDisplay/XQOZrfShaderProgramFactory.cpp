/*
 * Turns a fixed table of program descriptions into shader programs, each generated when first
 * asked for and then served from a per-factory cache. A request passes a row number to goc, which
 * feeds the row's snippets to a generator, stores the result under the same number and sets the
 * row's default uniforms once. The clipping and mode-shape switches given to the constructor alter
 * the snippets chosen, not the row or its name. Row numbers tie together the table, the cache, the
 * request methods and the const accessors, so they must change together.
 */
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"

#include "LibCore/zrfVector3.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibUnstructGrid/Base/XQAssertText.h"

namespace {

using SSR = zrf::ShaderSourceRepository;

// Vertex stage of a program: one of the stages with a mode-shape variant, or a fixed snippet.
enum ProgramVertexKind
{
    // The first five kinds are resolved through the vs_..._Ident methods, which look at the
    // factory's mode-shape switch when the program is built.
    PVK_STANDARD,
    PVK_STANDARD_NO_TEXTURE,
    PVK_ENVIRONMENT_MAPPING,
    PVK_MINIMAL,
    PVK_MINIMAL_TEXTURE,
    // Takes the row's fixedVertex as it stands, so the programs of rows 27 to 34 have the same
    // vertex stage with and without mode shapes.
    PVK_FIXED
};

// How a program gets its normals. The values exclude one another, as a row holds just one of them,
// and in the table only lit triangle programs use anything but PF_NONE.
enum ProgramFlag
{
    PF_NONE,
    PF_FLAT_INTERPOLATION,
    PF_COMPUTED_FLAT_NORMALS
};

// Which default uniforms goc sets on a program right after generating it. Unlit rows have no
// lighting defaults, because their fragment lists contain no headlight snippet.
enum ProgramDefaults
{
    PD_NONE,
    PD_LIT_01,             // lit, specular 0.1
    PD_LIT_05,             // lit, specular 0.5
    PD_MODE_SHAPE_LIT_05,  // mode-shape texture set, then lit with specular 0.5
    PD_MODE_SHAPE,         // mode-shape texture set only
    PD_TRACKING_OFF        // no defaults; the vector drawables set their matrix and colour themselves
};

// One row of the program table. The rows are filled by position, so the order of these fields must
// match the order of the values in every row and in the XQ_PS_ macros.
struct ProgramSpec
{
    // The same for the clipped, unclipped and mode-shape forms of a program, so the name alone
    // does not tell which factory built it.
    const char* name;
    ProgramVertexKind vertex;
    // Read only when vertex is PVK_FIXED. The other rows name their stage without mode shape here
    // merely to fill the field, and changing it there has no effect.
    SSR::ShaderIdent fixedVertex;
    // Adds the snippet for a direct point size. Only rows 5 and 15 set it; the distance-scaled
    // point programs rely on their own vertex stage.
    bool pointSize;
    // Only the first fragmentCount entries are used. Shorter lists repeat their last snippet to
    // fill the three places, and a count that is too high would add that snippet twice.
    SSR::ShaderIdent fragments[3];
    int fragmentCount;
    ProgramFlag flag;
    ProgramDefaults defaults;
};

// Each macro stands for two fields, the fragment list and its count of 3. In each list the colour
// source comes first, then the headlight, then the final stage, and goc adds them in that order.
#define XQ_PS_FRINGE_LIT {SSR::src_TextureFringesGlobalAlpha, SSR::light_Headlight, SSR::fs_Standard}, 3
#define XQ_PS_COLOR_LIT {SSR::src_Color, SSR::light_Headlight, SSR::fs_Standard}, 3
#define XQ_PS_TWO_SIDED_LIT {SSR::src_TwoSidedColor, SSR::light_Headlight, SSR::fs_Standard}, 3
#define XQ_PS_TEXTURE_LIT {SSR::src_TextureGlobalAlpha, SSR::light_Headlight, SSR::fs_Standard}, 3
#define XQ_PS_MODULATE_LIT {SSR::src_TextureModulateGlobalAlpha, SSR::light_Headlight, SSR::fs_Standard}, 3

// A row's position is its identity: the request methods, ProgramSlot and the cache all use it as a
// plain number. Inserting or moving a row shifts the programs behind it without a compile error. A
// surplus row does not compile, but a missing one leaves a zero-filled row at the end, with a null
// name. New programs therefore go last, together with a higher PROGRAM_COUNT and a new request
// method.
const ProgramSpec PROGRAM_SPECS[XQZrfShaderProgramFactory::PROGRAM_COUNT] = {
    {"ScalarFringesTriangles", PVK_STANDARD, SSR::vs_Standard, false, XQ_PS_FRINGE_LIT, PF_NONE, PD_LIT_01},
    {"ScalarFringesTrianglesNormalInterpolationFlat", PVK_STANDARD, SSR::vs_Standard, false, XQ_PS_FRINGE_LIT,
     PF_FLAT_INTERPOLATION, PD_LIT_01},
    {"ScalarFringesTrianglesShaderComputedFlatNormals", PVK_STANDARD, SSR::vs_Standard, false, XQ_PS_FRINGE_LIT,
     PF_COMPUTED_FLAT_NORMALS, PD_LIT_01},
    {"ScalarFringesTrianglesUnlit", PVK_STANDARD, SSR::vs_Standard, false,
     {SSR::src_TextureFringesGlobalAlpha, SSR::fs_Unlit, SSR::fs_Unlit}, 2, PF_NONE, PD_NONE},
    {"ScalarFringesLines", PVK_MINIMAL_TEXTURE, SSR::vs_MinimalTexture, false,
     {SSR::src_TextureFringes, SSR::fs_Unlit, SSR::fs_Unlit}, 2, PF_NONE, PD_NONE},
    {"ScalarFringesPoints", PVK_MINIMAL_TEXTURE, SSR::vs_MinimalTexture, true,
     {SSR::src_TextureFringes, SSR::fs_Unlit, SSR::fs_Unlit}, 2, PF_NONE, PD_NONE},
    {"NormalTriangles", PVK_STANDARD_NO_TEXTURE, SSR::vs_Standard, false, XQ_PS_COLOR_LIT, PF_NONE, PD_LIT_05},
    {"NormalTrianglesNormalInterpolationFlat", PVK_STANDARD_NO_TEXTURE, SSR::vs_Standard, false, XQ_PS_COLOR_LIT,
     PF_FLAT_INTERPOLATION, PD_LIT_05},
    {"NormalTrianglesShaderComputedFlatNormals", PVK_STANDARD_NO_TEXTURE, SSR::vs_Standard, false, XQ_PS_COLOR_LIT,
     PF_COMPUTED_FLAT_NORMALS, PD_LIT_05},
    {"NormalTrianglesUnlit", PVK_STANDARD_NO_TEXTURE, SSR::vs_Standard, false, {SSR::src_Color, SSR::fs_Unlit, SSR::fs_Unlit},
     2, PF_NONE, PD_NONE},
    {"TwoSidedNormalTriangles", PVK_STANDARD_NO_TEXTURE, SSR::vs_Standard, false, XQ_PS_TWO_SIDED_LIT, PF_NONE,
     PD_LIT_05},
    {"TwoSidedNormalTrianglesNormalInterpolationFlat", PVK_STANDARD_NO_TEXTURE, SSR::vs_Standard, false,
     XQ_PS_TWO_SIDED_LIT, PF_FLAT_INTERPOLATION, PD_LIT_05},
    {"TwoSidedNormalTrianglesShaderComputedFlatNormals", PVK_STANDARD_NO_TEXTURE, SSR::vs_Standard, false,
     XQ_PS_TWO_SIDED_LIT, PF_COMPUTED_FLAT_NORMALS, PD_LIT_05},
    {"TwoSidedNormalTrianglesUnlit", PVK_STANDARD_NO_TEXTURE, SSR::vs_Standard, false,
     {SSR::src_TwoSidedColor, SSR::fs_Unlit, SSR::fs_Unlit}, 2, PF_NONE, PD_NONE},
    {"NormalLines", PVK_MINIMAL, SSR::vs_Minimal, false, {SSR::src_Color, SSR::fs_Unlit, SSR::fs_Unlit}, 2, PF_NONE,
     PD_NONE},
    {"NormalPoints", PVK_MINIMAL, SSR::vs_Minimal, true, {SSR::src_Color, SSR::fs_Unlit, SSR::fs_Unlit}, 2, PF_NONE,
     PD_NONE},
    {"TexturedTriangles", PVK_STANDARD, SSR::vs_Standard, false, XQ_PS_TEXTURE_LIT, PF_NONE, PD_MODE_SHAPE_LIT_05},
    {"TexturedTrianglesNormalInterpolationFlat", PVK_STANDARD, SSR::vs_Standard, false, XQ_PS_TEXTURE_LIT,
     PF_FLAT_INTERPOLATION, PD_MODE_SHAPE_LIT_05},
    {"TexturedTrianglesShaderComputedFlatNormals", PVK_STANDARD, SSR::vs_Standard, false, XQ_PS_TEXTURE_LIT,
     PF_COMPUTED_FLAT_NORMALS, PD_MODE_SHAPE_LIT_05},
    {"TexturedTrianglesUnlit", PVK_STANDARD, SSR::vs_Standard, false,
     {SSR::src_TextureGlobalAlpha, SSR::fs_Unlit, SSR::fs_Unlit}, 2, PF_NONE, PD_MODE_SHAPE},
    {"TexturedTrianglesModulate", PVK_STANDARD, SSR::vs_Standard, false, XQ_PS_MODULATE_LIT, PF_NONE,
     PD_MODE_SHAPE_LIT_05},
    {"TexturedTrianglesModulateNormalInterpolationFlat", PVK_STANDARD, SSR::vs_Standard, false, XQ_PS_MODULATE_LIT,
     PF_FLAT_INTERPOLATION, PD_MODE_SHAPE_LIT_05},
    {"TexturedTrianglesModulateShaderComputedFlatNormals", PVK_STANDARD, SSR::vs_Standard, false, XQ_PS_MODULATE_LIT,
     PF_COMPUTED_FLAT_NORMALS, PD_MODE_SHAPE_LIT_05},
    {"TexturedTrianglesModulateUnlit", PVK_STANDARD, SSR::vs_Standard, false,
     {SSR::src_TextureModulateGlobalAlpha, SSR::fs_Unlit, SSR::fs_Unlit}, 2, PF_NONE, PD_MODE_SHAPE},
    {"EnvironmentMappingTriangles", PVK_ENVIRONMENT_MAPPING, SSR::vs_EnvironmentMapping, false, XQ_PS_TEXTURE_LIT,
     PF_NONE, PD_LIT_01},
    {"EnvironmentMappingTrianglesNormalInterpolationFlat", PVK_ENVIRONMENT_MAPPING, SSR::vs_EnvironmentMapping, false,
     XQ_PS_TEXTURE_LIT, PF_FLAT_INTERPOLATION, PD_LIT_01},
    {"EnvironmentMappingTrianglesShaderComputedFlatNormals", PVK_ENVIRONMENT_MAPPING, SSR::vs_EnvironmentMapping,
     false, XQ_PS_TEXTURE_LIT, PF_COMPUTED_FLAT_NORMALS, PD_LIT_01},
    {"VectorDrawer_UnstructDisplay", PVK_FIXED, SSR::vs_VectorDrawer, false,
     {SSR::fs_VectorDrawer, SSR::fs_VectorDrawer, SSR::fs_VectorDrawer}, 1, PF_NONE, PD_TRACKING_OFF},
    {"VectorSimple_UnstructDisplay", PVK_FIXED, SSR::vs_VectorSimple, false,
     {SSR::fs_VectorSimple, SSR::fs_VectorSimple, SSR::fs_VectorSimple}, 1, PF_NONE, PD_TRACKING_OFF},
    {"DistanceScaledPoints", PVK_FIXED, SSR::vs_DistanceScaledPoints, false,
     {SSR::src_Color, SSR::fs_CenterLitSpherePoints, SSR::fs_CenterLitSpherePoints}, 2, PF_NONE, PD_NONE},
    {"FringesDistanceScaledPoints", PVK_FIXED, SSR::vs_DistanceScaledPoints, false,
     {SSR::src_Texture, SSR::fs_CenterLitSpherePoints, SSR::fs_CenterLitSpherePoints}, 2, PF_NONE, PD_NONE},
    {"Comets", PVK_FIXED, SSR::vs_ParticleTraceComets, false,
     {SSR::src_Color, SSR::fs_ParticleTraceComets, SSR::fs_ParticleTraceComets}, 2, PF_NONE, PD_NONE},
    {"FringesComets", PVK_FIXED, SSR::vs_ParticleTraceComets, false,
     {SSR::src_Texture, SSR::fs_ParticleTraceComets, SSR::fs_ParticleTraceComets}, 2, PF_NONE, PD_NONE},
    {"Arrows", PVK_FIXED, SSR::vs_ParticleTraceArrows, false,
     {SSR::src_Color, SSR::fs_ParticleTraceArrows, SSR::fs_ParticleTraceArrows}, 2, PF_NONE, PD_NONE},
    {"FringesArrows", PVK_FIXED, SSR::vs_ParticleTraceArrows, false,
     {SSR::src_Texture, SSR::fs_ParticleTraceArrows, SSR::fs_ParticleTraceArrows}, 2, PF_NONE, PD_NONE},
};

#undef XQ_PS_FRINGE_LIT
#undef XQ_PS_COLOR_LIT
#undef XQ_PS_TWO_SIDED_LIT
#undef XQ_PS_TEXTURE_LIT
#undef XQ_PS_MODULATE_LIT

// Indices into PROGRAM_SPECS of the programs with const accessors.
enum ProgramSlot
{
    // These values repeat the numbers passed to goc and must stay equal to them. For example,
    // PS_NORMAL_LINES is 14, the row named NormalLines, which gocNormalLines requests with
    // goc(14). A wrong value would make an accessor return another program, or null if that one
    // was not built yet.
    PS_SCALAR_FRINGES_TRIANGLES = 0,
    PS_SCALAR_FRINGES_TRIANGLES_UNLIT = 3,
    PS_SCALAR_FRINGES_LINES = 4,
    PS_NORMAL_TRIANGLES = 6,
    PS_NORMAL_TRIANGLES_UNLIT = 9,
    PS_NORMAL_LINES = 14,
    PS_DISTANCE_SCALED_POINTS = 29,
    PS_FRINGES_DISTANCE_SCALED_POINTS = 30,
    PS_COMETS = 31,
    PS_FRINGES_COMETS = 32,
    PS_ARROWS = 33,
    PS_FRINGES_ARROWS = 34
};

} // namespace

// Only stores the settings; no program is generated here. The switches and the ambient intensity
// have no setters, so all programs in one cache are built with the same values.
XQZrfShaderProgramFactory::XQZrfShaderProgramFactory(zrf::ShaderSourceProvider* sourceProvider, bool clipping,
                                                     bool modeShape, float ambientIntensity,
                                                     const zrf::OpenGLCapabilities& capabilities)
    : m_shaderSourceProvider(sourceProvider), m_clipping(clipping), m_modeShape(modeShape),
      m_capabilities(capabilities), m_ambientIntensity(ambientIntensity)
{
    // The provider is first used when goc creates a generator, so a missing one is reported here,
    // where the caller that passed it can still be found.
    XQ_ASSERT_TEXT(m_shaderSourceProvider.notNull(), "m_shaderSourceProvider.notNull()");
}

XQZrfShaderProgramFactory::~XQZrfShaderProgramFactory() = default;

// The two snippets belong together: the vertex stage computes the clip distances and the fragment
// stage discards by them. Adding just one would leave the program without complete clipping.
void XQZrfShaderProgramFactory::setupClipping(zrf::ShaderProgramGenerator* generator) const
{
    generator->addVertexCode(SSR::calcClipDistances);
    generator->addFragmentCode(SSR::checkDiscard_ClipDistances);
}

zrf::ShaderSourceRepository::ShaderIdent XQZrfShaderProgramFactory::vs_Standard_Ident() const
{
    return m_modeShape ? SSR::vs_Standard_ModeShape : SSR::vs_Standard;
}

// Only the mode-shape form has a variant without texture. Otherwise the plain standard stage
// serves here too, so rows 6 (NormalTriangles) and 16 (TexturedTriangles) then start from the same
// vertex snippet.
zrf::ShaderSourceRepository::ShaderIdent XQZrfShaderProgramFactory::vs_Standard_NoTexture_Ident() const
{
    return m_modeShape ? SSR::vs_Standard_NoTexture_ModeShape : SSR::vs_Standard;
}

zrf::ShaderSourceRepository::ShaderIdent XQZrfShaderProgramFactory::vs_EnvironmentMapping_Ident() const
{
    return m_modeShape ? SSR::vs_EnvironmentMapping_ModeShape : SSR::vs_EnvironmentMapping;
}

zrf::ShaderSourceRepository::ShaderIdent XQZrfShaderProgramFactory::vs_Minimal_Ident() const
{
    return m_modeShape ? SSR::vs_Minimal_ModeShape : SSR::vs_Minimal;
}

zrf::ShaderSourceRepository::ShaderIdent XQZrfShaderProgramFactory::vs_MinimalTexture_Ident() const
{
    return m_modeShape ? SSR::vs_MinimalTexture_ModeShape : SSR::vs_MinimalTexture;
}

// Does nothing in a factory without mode shapes, so callers need not test the switch. Only the
// textured programs of rows 16 to 23 ask for it.
void XQZrfShaderProgramFactory::addModeShapeDefaultUniforms(zrf::ShaderProgram* program) const
{
    if (m_modeShape) {
        program->setDefaultUniform(new zrf::UniformFloat("u_modeShapeFactorScalar", 1.0f));
    }
}

// The specular intensity depends on the row: 0.1 for the scalar-fringe and environment-mapping
// triangles, 0.5 for the other lit ones. The ambient intensity is the factory's, and the emissive
// colour and light position are the same for all lit programs.
void XQZrfShaderProgramFactory::addLitDefaultUniforms(zrf::ShaderProgram* program, float specularIntensity) const
{
    program->setDefaultUniform(new zrf::UniformFloat("u_specularIntensity", specularIntensity));
    program->setDefaultUniform(new zrf::UniformFloat("u_ambientIntensity", m_ambientIntensity));
    program->setDefaultUniform(new zrf::UniformFloat("u_emissiveColor", zrf::Vector3<float>(0.0f, 0.0f, 0.0f)));
    program->setDefaultUniform(new zrf::UniformFloat("u_ecLightPosition", zrf::Vector3<float>(0.5f, 5.0f, 7.0f)));
}

// Returns the cached program or builds it from its table row. The index is used unchecked on both
// arrays, so it must lie in 0 .. PROGRAM_COUNT - 1; gocProgramByIndex is the entry for numbers
// that come from outside.
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::goc(int index)
{
    // Later requests end here and share one program object, so a change made to it by one user is
    // seen by all the others. The defaults below are not applied again.
    if (m_programs[index].notNull()) {
        return m_programs[index];
    }
    const ProgramSpec& spec = PROGRAM_SPECS[index];
    zrf::ShaderProgramGenerator generator(spec.name, m_shaderSourceProvider.p(), m_capabilities);
    // PF_NONE makes neither call and leaves the generator's own treatment of normals in place.
    if (spec.flag == PF_FLAT_INTERPOLATION) {
        generator.setNormalInterpolationFlat();
    } else if (spec.flag == PF_COMPUTED_FLAT_NORMALS) {
        generator.setFragmentShaderComputedFlatNormals();
    }
    // The clipping and point-size helpers are added ahead of the main vertex stage, and the clip
    // discard ahead of the row's fragment snippets.
    if (m_clipping) {
        setupClipping(&generator);
    }
    if (spec.pointSize) {
        generator.addVertexCode(SSR::calc_PointSizeDirect);
    }
    // The row gives the kind of stage and the factory its variant. NormalLines, for example, gets
    // vs_Minimal, or vs_Minimal_ModeShape in a mode-shape factory, while Comets gets
    // vs_ParticleTraceComets in both.
    switch (spec.vertex) {
    case PVK_STANDARD: generator.addVertexCode(vs_Standard_Ident()); break;
    case PVK_STANDARD_NO_TEXTURE: generator.addVertexCode(vs_Standard_NoTexture_Ident()); break;
    case PVK_ENVIRONMENT_MAPPING: generator.addVertexCode(vs_EnvironmentMapping_Ident()); break;
    case PVK_MINIMAL: generator.addVertexCode(vs_Minimal_Ident()); break;
    case PVK_MINIMAL_TEXTURE: generator.addVertexCode(vs_MinimalTexture_Ident()); break;
    case PVK_FIXED: generator.addVertexCode(spec.fixedVertex); break;
    }
    for (int i = 0; i < spec.fragmentCount; ++i) {
        generator.addFragmentCode(spec.fragments[i]);
    }
    // The cache takes its reference first, which keeps the program alive while the raw pointer
    // below is used to set its defaults.
    m_programs[index] = generator.generate();
    zrf::ShaderProgram* program = m_programs[index].p();

    switch (spec.defaults) {
    case PD_LIT_01: addLitDefaultUniforms(program, 0.1f); break;
    case PD_LIT_05: addLitDefaultUniforms(program, 0.5f); break;
    // Without mode shapes the first call adds nothing, and the program gets just the four lighting
    // defaults, with a specular intensity of 0.5.
    case PD_MODE_SHAPE_LIT_05:
        addModeShapeDefaultUniforms(program);
        addLitDefaultUniforms(program, 0.5f);
        break;
    case PD_MODE_SHAPE: addModeShapeDefaultUniforms(program); break;
    // Applies to VectorDrawer and VectorSimple only. The strings must match the uniform names
    // exactly, as nothing here ties them to the shader source.
    case PD_TRACKING_OFF:
        program->disableUniformTrackingForUniform("u_transformationMatrix");
        program->disableUniformTrackingForUniform("u_color");
        break;
    case PD_NONE: break;
    }
    return m_programs[index];
}

// Checks the range before using the table: with 35 programs, 0 and 34 are accepted, while -1 and
// 35 give a null reference. It goes straight to goc, so a subclass that overrides one of the
// virtual request methods does not affect what is returned here.
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocProgramByIndex(int index)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(index >= 0 && index < PROGRAM_COUNT, "index >= 0 && index < PROGRAM_COUNT", nullptr);
    return goc(index);
}

// clang-format off
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocScalarFringesTriangles() { return goc(0); }
// The literal in each of these methods is the table row whose name matches the method's. They are
// the typed way to a program and need no range check, since the numbers are constants.
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocScalarFringesTrianglesNormalInterpolationFlat() { return goc(1); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocScalarFringesTrianglesShaderComputedFlatNormals() { return goc(2); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocScalarFringesTrianglesUnlit() { return goc(3); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocScalarFringesLines() { return goc(4); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocScalarFringesPoints() { return goc(5); }
// The triangle families keep one order in the table: plain, flat interpolation, computed flat
// normals, then unlit. Here these are rows 6, 7, 8 and 9. Environment mapping, at 24 to 26, has no
// unlit form.
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocNormalTriangles() { return goc(6); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocNormalTrianglesNormalInterpolationFlat() { return goc(7); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocNormalTrianglesShaderComputedFlatNormals() { return goc(8); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocNormalTrianglesUnlit() { return goc(9); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocTwoSidedNormalTriangles() { return goc(10); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocTwoSidedNormalTrianglesNormalInterpolationFlat() { return goc(11); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocTwoSidedNormalTrianglesShaderComputedFlatNormals() { return goc(12); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocTwoSidedNormalTrianglesUnlit() { return goc(13); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocNormalLines() { return goc(14); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocNormalPoints() { return goc(15); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocTexturedTriangles() { return goc(16); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocTexturedTrianglesNormalInterpolationFlat() { return goc(17); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocTexturedTrianglesShaderComputedFlatNormals() { return goc(18); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocTexturedTrianglesUnlit() { return goc(19); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocTexturedTrianglesModulate() { return goc(20); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocTexturedTrianglesModulateNormalInterpolationFlat() { return goc(21); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocTexturedTrianglesModulateShaderComputedFlatNormals() { return goc(22); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocTexturedTrianglesModulateUnlit() { return goc(23); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocEnvironmentMappingTriangles() { return goc(24); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocEnvironmentMappingTrianglesNormalInterpolationFlat() { return goc(25); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocEnvironmentMappingTrianglesShaderComputedFlatNormals() { return goc(26); }
// From here on the rows have fixed vertex stages. A mode-shape factory still builds and caches its
// own copies of these programs, although its switch changes nothing in them.
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocVectorDrawer() { return goc(27); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocVectorSimple() { return goc(28); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocDistanceScaledPoints() { return goc(29); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocFringesDistanceScaledPoints() { return goc(30); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocComets() { return goc(31); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocFringesComets() { return goc(32); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocArrows() { return goc(33); }
zrf::ref<zrf::ShaderProgram> XQZrfShaderProgramFactory::gocFringesArrows() { return goc(34); }

// The accessors read the cache and never build, which is why they can be const. The pointer is
// borrowed: the factory keeps the reference, so a caller that may outlive the factory should hold
// a zrf::ref from the matching request method instead.
zrf::ShaderProgram* XQZrfShaderProgramFactory::scalarFringesTriangles() const { return m_programs[PS_SCALAR_FRINGES_TRIANGLES].p(); }
zrf::ShaderProgram* XQZrfShaderProgramFactory::scalarFringesTrianglesUnlit() const { return m_programs[PS_SCALAR_FRINGES_TRIANGLES_UNLIT].p(); }
zrf::ShaderProgram* XQZrfShaderProgramFactory::scalarFringesLines() const { return m_programs[PS_SCALAR_FRINGES_LINES].p(); }
zrf::ShaderProgram* XQZrfShaderProgramFactory::normalTriangles() const { return m_programs[PS_NORMAL_TRIANGLES].p(); }
zrf::ShaderProgram* XQZrfShaderProgramFactory::normalTrianglesUnlit() const { return m_programs[PS_NORMAL_TRIANGLES_UNLIT].p(); }
zrf::ShaderProgram* XQZrfShaderProgramFactory::normalLines() const { return m_programs[PS_NORMAL_LINES].p(); }
zrf::ShaderProgram* XQZrfShaderProgramFactory::distanceScaledPoints() const { return m_programs[PS_DISTANCE_SCALED_POINTS].p(); }
zrf::ShaderProgram* XQZrfShaderProgramFactory::fringesDistanceScaledPoints() const { return m_programs[PS_FRINGES_DISTANCE_SCALED_POINTS].p(); }
zrf::ShaderProgram* XQZrfShaderProgramFactory::comets() const { return m_programs[PS_COMETS].p(); }
zrf::ShaderProgram* XQZrfShaderProgramFactory::fringesComets() const { return m_programs[PS_FRINGES_COMETS].p(); }
zrf::ShaderProgram* XQZrfShaderProgramFactory::arrows() const { return m_programs[PS_ARROWS].p(); }
zrf::ShaderProgram* XQZrfShaderProgramFactory::fringesArrows() const { return m_programs[PS_FRINGES_ARROWS].p(); }
// clang-format on
