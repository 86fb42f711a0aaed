/*
 * Gives access to GLSL snippets by number: a caller passes a ShaderIdent and gets the matching
 * text either raw, in a buffer it owns, or as a string headed by a version line that suits the
 * OpenGL capabilities. The raw lookup is virtual, so a derived class can supply the text from
 * elsewhere. The ident is the key shared by the lookups and the name function.
 */
#pragma once

#include "LibCore/zrfCharArray.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"

namespace zrf {

// A forward declaration is enough, because the class is used here only as a reference parameter.
class OpenGLCapabilities;

// The built-in library of numbered GLSL snippets.
class ShaderSourceRepository : public Object
{
public:
    // No enumerator has an explicit value, so they count up from 0 in the order written:
    // calc_PointSizeDirect is 0, calcClipDistances 1, calcShadowCoord 2. Inserting or moving an
    // entry renumbers those after it, so anything indexed by ident has to change in step.
    enum ShaderIdent
    {
        calc_PointSizeDirect,
        calcClipDistances,
        calcShadowCoord,
        src_Color,
        src_TwoSidedColor,
        src_Texture,
        src_TextureGlobalAlpha,
        src_TextureFromPointCoord,
        src_TextureMultiSample,
        src_TextureRectFromFragCoord_v33,
        src_TextureModulateGlobalAlpha,
        src_TextureFringes,
        src_TextureFringesGlobalAlpha,
        src_MultiTexture_SG2,
        src_MultiTexture_Fringes_SG2,
        light_PassThrough,
        light_Phong,
        light_PhongDual,
        light_SimpleHeadlight,
        light_Headlight,
        checkDiscard_ClipDistances,
        vs_Standard,
        vs_EnvironmentMapping,
        vs_FullScreenQuad,
        vs_Minimal,
        vs_MinimalTexture,
        vs_VectorDrawer,
        vs_VectorSimple,
        vs_DistanceScaledPoints,
        vs_ParticleTraceArrows,
        vs_ParticleTraceComets,
        vs_FixedPixelSize,
        vs_Standard_WorldPos,
        vs_Standard_ModeShape,
        vs_Standard_NoTexture_ModeShape,
        vs_EnvironmentMapping_ModeShape,
        vs_Minimal_ModeShape,
        vs_MinimalTexture_ModeShape,
        fs_Standard,
        fs_Shadow_v33,
        fs_Unlit,
        fs_Void,
        fs_FixedColorMagenta,
        fs_Text,
        fs_VectorDrawer,
        fs_VectorSimple,
        fs_UnlitInstancedDrawer,
        fs_CenterLitSpherePoints,
        fs_ParticleTraceArrows,
        fs_ParticleTraceComets,
        fs_GradientTopBottom,
        fs_GradientTopMiddleBottom,
        fs_HighlightStencilBlur_v33,
        fs_HighlightStencilDraw,
        fs_HighlightStencilMix_v33,
        fs_GaussianBlur,
        fs_HighlightMix,
        fs_DepthPeeling_Init,
        fs_DepthPeeling_Peel_v33,
        fs_DepthPeeling_Blend_v33,
        fs_DepthPeeling_Final_v33,
        fs_DepthPeelingFront_Init,
        fs_DepthPeelingFront_Peel_v33,
        fs_DepthPeelingFront_Blend_v33,
        fs_DepthPeelingFront_Final_v33,
        fs_TransparentWeightedAverage_Init_v33,
        fs_TransparentWeightedAverage_Final_v33,
        fs_TransparentWeightedAverage_Final_Multisample_v33,
        gs_PassThroughTriangle_v33
    };

    ShaderSourceRepository();
    ~ShaderSourceRepository() override;

    // Replaces the buffer's content with the stored text; false (buffer untouched) for an unknown ident.
    virtual bool rawShaderSource(ShaderIdent shaderIdent, CharArray* buffer);

    // The snippet with the version header the capabilities need; empty when there is no text.
    String shaderSource(ShaderIdent shaderIdent, const OpenGLCapabilities& capabilities);

    // Static, so a name can be had from the ident alone, without a repository object.
    static const char* shaderIdentString(ShaderIdent shaderIdent);
};

} // namespace zrf
