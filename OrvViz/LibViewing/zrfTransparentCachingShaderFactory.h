#pragma once

#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfShaderSourceRepository.h"

namespace zrf {

class ShaderProgram;
class ShaderSourceProvider;

// Gets or creates the programs with which the transparency composers draw transparent parts: the
// transparency variants of the standard colour, texture and fringe programs, whose last fragment snippet
// writes the outputs of the composer's mode. Programs are generated once per variant and options and
// returned unlinked; the factory keeps them alive.
class TransparentCachingShaderFactory
{
public:
    enum TransparencyMode
    {
        DEPTH_PEELING = 0,
        DEPTH_PEELING_FRONT = 1,
        WEIGHTED_AVERAGE = 2
    };

    enum NormalInterpolation
    {
        SMOOTH = 0,
        FLAT = 1,
        FRAG_COMPUTED_FLAT = 2
    };

    struct Options
    {
        // Clipped by clip planes: clip-distance and discard snippets.
        bool clipping = false;
        // Animated as a mode shape by "u_modeShapeFactor" in the vertex stage.
        bool shaderModeShape = false;
    };

    // The provider is not owned and must outlive the factory.
    TransparentCachingShaderFactory(TransparencyMode transparencyMode, ShaderSourceProvider* shaderSourceProvider,
                                    const OpenGLCapabilities& capabilities);
    ~TransparentCachingShaderFactory();

    TransparentCachingShaderFactory(const TransparentCachingShaderFactory&) = delete;
    TransparentCachingShaderFactory& operator=(const TransparentCachingShaderFactory&) = delete;

    TransparencyMode transparencyMode() const { return m_transparencyMode; }

    // Only in DEPTH_PEELING mode (asserted; null otherwise).
    ShaderProgram* gocDepthPeeling_Init(const Options& options);

    ShaderProgram* gocColorUnlit(const Options& options);
    ShaderProgram* gocTwoSidedColorUnlit(const Options& options);
    ShaderProgram* gocTextureUnlit(const Options& options);
    ShaderProgram* gocTextureModulateUnlit(const Options& options);
    ShaderProgram* gocScalarFringesUnlit(const Options& options);

    ShaderProgram* gocColor(NormalInterpolation normalInterpolation, const Options& options);
    ShaderProgram* gocTwoSidedColor(NormalInterpolation normalInterpolation, const Options& options);
    ShaderProgram* gocTexture(NormalInterpolation normalInterpolation, const Options& options);
    ShaderProgram* gocTextureModulate(NormalInterpolation normalInterpolation, const Options& options);
    ShaderProgram* gocEnvironmentMapping(NormalInterpolation normalInterpolation, const Options& options);
    ShaderProgram* gocScalarFringes(NormalInterpolation normalInterpolation, const Options& options);

    // The last fragment snippet of every program of the mode; fs_Void (asserted) for an unknown mode.
    static ShaderSourceRepository::ShaderIdent mainFragShaderIdentForMode(TransparencyMode transparencyMode);
    // Cache slot: 0..3 without a normal interpolation (null), 0..11 with one.
    static size_t indexFromParams(const NormalInterpolation* normalInterpolation, const Options& options);
    // Base name, then the interpolation, "_clipping" and "_shaderModeShape" suffixes that apply.
    static String nameFromParams(const char* baseName, const NormalInterpolation* normalInterpolation, const Options& options);

private:
    enum Variant
    {
        VARIANT_DEPTH_PEELING_INIT,
        VARIANT_COLOR,
        VARIANT_COLOR_UNLIT,
        VARIANT_TWO_SIDED_COLOR,
        VARIANT_TWO_SIDED_COLOR_UNLIT,
        VARIANT_TEXTURE,
        VARIANT_TEXTURE_UNLIT,
        VARIANT_TEXTURE_MODULATE,
        VARIANT_TEXTURE_MODULATE_UNLIT,
        VARIANT_ENVIRONMENT_MAPPING,
        VARIANT_SCALAR_FRINGES,
        VARIANT_SCALAR_FRINGES_UNLIT,
        VARIANT_COUNT
    };

    static const size_t UNLIT_SLOT_COUNT = 4;
    static const size_t LIT_SLOT_COUNT = 12;

    ShaderProgram* goc(Variant variant, const NormalInterpolation* normalInterpolation, const Options& options);

    TransparencyMode m_transparencyMode;
    ShaderSourceProvider* m_shaderSourceProvider;
    OpenGLCapabilities m_capabilities;
    // One array per variant; unlit variants use the first four slots.
    ref<ShaderProgram> m_programs[VARIANT_COUNT][LIT_SLOT_COUNT];
};

} // namespace zrf
