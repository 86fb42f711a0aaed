/*
 * Assembles shader programs for transparent parts from source snippets and keeps them for reuse. A
 * table holds one recipe per variant; the named goc methods pick a variant and hand it to the
 * private goc, with a normal interpolation for lit variants and null for unlit ones. That method
 * turns the parameters into a cache slot, returns the program stored there, or generates, stores
 * and returns a new one. The transparency mode is fixed at construction and is in neither the slot
 * nor the name, so one factory serves one mode. Returned pointers stay owned by the factory's
 * array of references.
 */
#include "LibViewing/zrfTransparentCachingShaderFactory.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfUniformFloat.h"

namespace zrf {

namespace {

using TranspSSR = ShaderSourceRepository;

// How one variant is assembled. The main fragment snippet of the mode follows the listed snippets,
// except for the init program, whose last snippet is its own.
struct TransparentVariantRecipe
{
    // Start of the generated program's name; nameFromParams appends the suffixes.
    const char* baseName;
    // Decides in goc whether the normal interpolation counts for slot, name and generator, and
    // whether the program gets default lighting uniforms.
    bool lit;
    // Exactly one of the two vertex snippets is used: this one, or vertexModeShape when the mode
    // shape option is set.
    TranspSSR::ShaderIdent vertex;
    TranspSSR::ShaderIdent vertexModeShape;
    TranspSSR::ShaderIdent source;
    // Not read for the init variant, whose row only fills the place with fs_Void.
    TranspSSR::ShaderIdent light;
    // Read for lit rows only, so the 0.0f of an unlit row never reaches a program.
    float specularIntensity;
};

// In the order of the factory's Variant enum.
const TransparentVariantRecipe kTransparentVariantRecipes[] = {
    { "DepthPeelingInit", false, TranspSSR::vs_Minimal, TranspSSR::vs_Minimal_ModeShape, TranspSSR::fs_DepthPeeling_Init, TranspSSR::fs_Void, 0.0f },
    { "TranspColor", true, TranspSSR::vs_Standard, TranspSSR::vs_Standard_ModeShape, TranspSSR::src_Color, TranspSSR::light_Headlight, 0.5f },
    { "TranspColorUnlit", false, TranspSSR::vs_Standard, TranspSSR::vs_Standard_ModeShape, TranspSSR::src_Color, TranspSSR::light_PassThrough, 0.0f },
    { "TranspTwoSidedColor", true, TranspSSR::vs_Standard, TranspSSR::vs_Standard_ModeShape, TranspSSR::src_TwoSidedColor, TranspSSR::light_Headlight, 0.5f },
    { "TranspTwoSidedColorUnlit", false, TranspSSR::vs_Standard, TranspSSR::vs_Standard_ModeShape, TranspSSR::src_TwoSidedColor, TranspSSR::light_PassThrough, 0.0f },
    { "TranspTexture", true, TranspSSR::vs_Standard, TranspSSR::vs_Standard_ModeShape, TranspSSR::src_TextureGlobalAlpha, TranspSSR::light_Headlight, 0.1f },
    { "TranspTextureUnlit", false, TranspSSR::vs_Standard, TranspSSR::vs_Standard_ModeShape, TranspSSR::src_TextureGlobalAlpha, TranspSSR::light_PassThrough, 0.0f },
    { "TranspTextureModulate", true, TranspSSR::vs_Standard, TranspSSR::vs_Standard_ModeShape, TranspSSR::src_TextureModulateGlobalAlpha, TranspSSR::light_Headlight, 0.5f },
    { "TranspTextureModulateUnlit", false, TranspSSR::vs_Standard, TranspSSR::vs_Standard_ModeShape, TranspSSR::src_TextureModulateGlobalAlpha, TranspSSR::light_PassThrough, 0.0f },
    { "TranspEnvironmentMapping", true, TranspSSR::vs_EnvironmentMapping, TranspSSR::vs_EnvironmentMapping_ModeShape, TranspSSR::src_TextureGlobalAlpha, TranspSSR::light_Headlight, 0.1f },
    { "ScalarFringes", true, TranspSSR::vs_Standard, TranspSSR::vs_Standard_ModeShape, TranspSSR::src_TextureFringesGlobalAlpha, TranspSSR::light_Headlight, 0.1f },
    { "ScalarFringesUnlit", false, TranspSSR::vs_Standard, TranspSSR::vs_Standard_ModeShape, TranspSSR::src_TextureFringesGlobalAlpha, TranspSSR::light_PassThrough, 0.0f },
};

} // namespace

// Generates nothing yet: a program is made at its first request. The capabilities are copied into
// the factory, while the provider is kept as a plain pointer.
TransparentCachingShaderFactory::TransparentCachingShaderFactory(TransparencyMode transparencyMode, ShaderSourceProvider* shaderSourceProvider,
                                                                 const OpenGLCapabilities& capabilities)
    : m_transparencyMode(transparencyMode), m_shaderSourceProvider(shaderSourceProvider), m_capabilities(capabilities)
{
    // This checks the number of rows, not their order. goc indexes the table by the enum value, so
    // two swapped rows would still compile and give the wrong program; change the enum and the
    // table together.
    static_assert(sizeof(kTransparentVariantRecipes) / sizeof(kTransparentVariantRecipes[0]) == VARIANT_COUNT, "one recipe per variant");
}

// Defined here, where ShaderProgram is a complete type, because destroying m_programs releases
// references to programs the header only forward-declares.
TransparentCachingShaderFactory::~TransparentCachingShaderFactory() = default;

ShaderProgram* TransparentCachingShaderFactory::gocDepthPeeling_Init(const Options& options)
{
    // The init recipe takes no snippet from the mode, so nothing further down in goc would notice
    // a factory of the wrong mode.
    ZRF_ASSERT_RETURN_VALUE(m_transparencyMode == DEPTH_PEELING, nullptr);
    return goc(VARIANT_DEPTH_PEELING_INIT, nullptr, options);
}

// As in the other unlit methods, the null interpolation keeps the variant to slots 0..3 and its
// name free of a "_norm" suffix.
ShaderProgram* TransparentCachingShaderFactory::gocColorUnlit(const Options& options)
{
    return goc(VARIANT_COLOR_UNLIT, nullptr, options);
}

ShaderProgram* TransparentCachingShaderFactory::gocTwoSidedColorUnlit(const Options& options)
{
    return goc(VARIANT_TWO_SIDED_COLOR_UNLIT, nullptr, options);
}

ShaderProgram* TransparentCachingShaderFactory::gocTextureUnlit(const Options& options)
{
    return goc(VARIANT_TEXTURE_UNLIT, nullptr, options);
}

ShaderProgram* TransparentCachingShaderFactory::gocTextureModulateUnlit(const Options& options)
{
    return goc(VARIANT_TEXTURE_MODULATE_UNLIT, nullptr, options);
}

ShaderProgram* TransparentCachingShaderFactory::gocScalarFringesUnlit(const Options& options)
{
    return goc(VARIANT_SCALAR_FRINGES_UNLIT, nullptr, options);
}

// As in the other lit methods, the address of the by-value parameter is passed on. That holds
// because goc reads it during the call and does not store it.
ShaderProgram* TransparentCachingShaderFactory::gocColor(NormalInterpolation normalInterpolation, const Options& options)
{
    return goc(VARIANT_COLOR, &normalInterpolation, options);
}

ShaderProgram* TransparentCachingShaderFactory::gocTwoSidedColor(NormalInterpolation normalInterpolation, const Options& options)
{
    return goc(VARIANT_TWO_SIDED_COLOR, &normalInterpolation, options);
}

ShaderProgram* TransparentCachingShaderFactory::gocTexture(NormalInterpolation normalInterpolation, const Options& options)
{
    return goc(VARIANT_TEXTURE, &normalInterpolation, options);
}

ShaderProgram* TransparentCachingShaderFactory::gocTextureModulate(NormalInterpolation normalInterpolation, const Options& options)
{
    return goc(VARIANT_TEXTURE_MODULATE, &normalInterpolation, options);
}

// Uses the same source and light snippets as the lit texture variant; the vertex snippet is what
// differs. There is no unlit counterpart in the table.
ShaderProgram* TransparentCachingShaderFactory::gocEnvironmentMapping(NormalInterpolation normalInterpolation, const Options& options)
{
    return goc(VARIANT_ENVIRONMENT_MAPPING, &normalInterpolation, options);
}

ShaderProgram* TransparentCachingShaderFactory::gocScalarFringes(NormalInterpolation normalInterpolation, const Options& options)
{
    return goc(VARIANT_SCALAR_FRINGES, &normalInterpolation, options);
}

ShaderSourceRepository::ShaderIdent TransparentCachingShaderFactory::mainFragShaderIdentForMode(TransparencyMode transparencyMode)
{
    switch (transparencyMode)
    {
        case DEPTH_PEELING: return ShaderSourceRepository::fs_DepthPeeling_Peel_v33;
        case DEPTH_PEELING_FRONT: return ShaderSourceRepository::fs_DepthPeelingFront_Peel_v33;
        case WEIGHTED_AVERAGE: return ShaderSourceRepository::fs_TransparentWeightedAverage_Init_v33;
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    ZRF_FAIL_MSG("Unhandled transparency mode");
    return ShaderSourceRepository::fs_Void;
}

// Packs the parameters into one number: clipping adds 1, mode shape adds 2, and the interpolation
// adds a multiple of 4. FLAT with both options gives 4 * 1 + 3 = 7; the largest,
// FRAG_COMPUTED_FLAT with both, gives 4 * 2 + 3 = 11, the last of the 12 slots. A new option would
// double the range and needs a larger LIT_SLOT_COUNT.
size_t TransparentCachingShaderFactory::indexFromParams(const NormalInterpolation* normalInterpolation, const Options& options)
{
    const size_t optionIndex = (options.clipping ? 1u : 0u) + (options.shaderModeShape ? 2u : 0u);
    // Null lands on the same slots as SMOOTH. The two cannot collide, since the slots belong to
    // one variant and a variant is requested either with or without an interpolation.
    if (!normalInterpolation) return optionIndex;
    size_t k = 0;
    if (*normalInterpolation == FLAT) k = 1;
    else if (*normalInterpolation == FRAG_COMPUTED_FLAT) k = 2;
    return 4 * k + optionIndex;
}

// Makes names that differ wherever the slots of a variant differ. "TranspColor" with FLAT and
// clipping becomes "TranspColor_normFlat_clipping".
String TransparentCachingShaderFactory::nameFromParams(const char* baseName, const NormalInterpolation* normalInterpolation, const Options& options)
{
    String name(baseName);
    if (normalInterpolation)
    {
        switch (*normalInterpolation)
        {
            case SMOOTH: name += "_normSmooth"; break;
            case FLAT: name += "_normFlat"; break;
            case FRAG_COMPUTED_FLAT: name += "_normFragComputedFlat"; break;
        }
    }
    if (options.clipping) name += "_clipping";
    if (options.shaderModeShape) name += "_shaderModeShape";
    return name;
}

ShaderProgram* TransparentCachingShaderFactory::goc(Variant variant, const NormalInterpolation* normalInterpolation, const Options& options)
{
    const TransparentVariantRecipe& recipe = kTransparentVariantRecipes[variant];
    // An unlit recipe drops the interpolation here and in the name below, so that it could not
    // spread equal programs over several slots.
    const size_t slot = indexFromParams(recipe.lit ? normalInterpolation : nullptr, options);
    // A reference to the array element itself, so that the assignment after generation fills the
    // cache.
    ref<ShaderProgram>& cached = m_programs[variant][slot];
    if (cached.notNull()) return cached.p();

    ShaderProgramGenerator generator(nameFromParams(recipe.baseName, recipe.lit ? normalInterpolation : nullptr, options),
                                     m_shaderSourceProvider, m_capabilities);
    if (recipe.lit && normalInterpolation)
    {
        // SMOOTH makes no call and leaves the generator as it was constructed.
        if (*normalInterpolation == FLAT) generator.setNormalInterpolationFlat();
        else if (*normalInterpolation == FRAG_COMPUTED_FLAT) generator.setFragmentShaderComputedFlatNormals();
    }
    if (options.clipping)
    {
        // The clipping snippets go in as a pair, one per stage, ahead of the variant's own code.
        generator.addVertexCode(ShaderSourceRepository::calcClipDistances);
        generator.addFragmentCode(ShaderSourceRepository::checkDiscard_ClipDistances);
    }
    generator.addVertexCode(options.shaderModeShape ? recipe.vertexModeShape : recipe.vertex);
    if (variant == VARIANT_DEPTH_PEELING_INIT)
    {
        generator.addFragmentCode(recipe.source);
    }
    else
    {
        // A lit colour program in WEIGHTED_AVERAGE mode gets src_Color, light_Headlight and
        // fs_TransparentWeightedAverage_Init_v33, in this order.
        generator.addFragmentCode(recipe.source);
        generator.addFragmentCode(recipe.light);
        generator.addFragmentCode(mainFragShaderIdentForMode(m_transparencyMode));
    }
    cached = generator.generate();

    if (recipe.lit)
    {
        // Set once, when the program is made, and shared by all effects that use it. Of these
        // four, createPassEffect carries over only "u_ambientIntensity" from a source, so the
        // specular, emissive and light position values of a pass come from here.
        cached->setDefaultUniform(new UniformFloat("u_specularIntensity", recipe.specularIntensity));
        cached->setDefaultUniform(new UniformFloat("u_ambientIntensity", 0.2f));
        cached->setDefaultUniform(new UniformFloat("u_emissiveColor", Vector3<float>(0.0f, 0.0f, 0.0f)));
        cached->setDefaultUniform(new UniformFloat("u_ecLightPosition", Vector3<float>(0.5f, 5.0f, 7.0f)));
    }
    return cached.p();
}

} // namespace zrf
