#pragma once

#include "LibCore/zrfObject.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderSourceRepository.h"

namespace zrf {
class ShaderProgramGenerator;
class ShaderSourceProvider;
} // namespace zrf

/// Builds, on first request, each of the named GLSL programs of the display layer from snippets of the
/// snippet library and keeps it for reuse. One instance serves one combination of clipping (clip distances
/// in the vertex stage, discarded fragments) and shader-based mode-shape animation (vertex stages that blend
/// from the undisplaced to the displaced vertex). The program names are the same in every instance; the
/// transparency composers recognise programs by name.
class XQZrfShaderProgramFactory : public zrf::Object
{
public:
    XQZrfShaderProgramFactory(zrf::ShaderSourceProvider* sourceProvider, bool clipping, bool modeShape,
                              float ambientIntensity, const zrf::OpenGLCapabilities& capabilities);
    ~XQZrfShaderProgramFactory() override;

    virtual zrf::ref<zrf::ShaderProgram> gocScalarFringesTriangles();
    virtual zrf::ref<zrf::ShaderProgram> gocScalarFringesTrianglesNormalInterpolationFlat();
    virtual zrf::ref<zrf::ShaderProgram> gocScalarFringesTrianglesShaderComputedFlatNormals();
    virtual zrf::ref<zrf::ShaderProgram> gocScalarFringesTrianglesUnlit();
    virtual zrf::ref<zrf::ShaderProgram> gocScalarFringesLines();
    virtual zrf::ref<zrf::ShaderProgram> gocScalarFringesPoints();
    virtual zrf::ref<zrf::ShaderProgram> gocNormalTriangles();
    virtual zrf::ref<zrf::ShaderProgram> gocNormalTrianglesNormalInterpolationFlat();
    virtual zrf::ref<zrf::ShaderProgram> gocNormalTrianglesShaderComputedFlatNormals();
    virtual zrf::ref<zrf::ShaderProgram> gocNormalTrianglesUnlit();
    virtual zrf::ref<zrf::ShaderProgram> gocTwoSidedNormalTriangles();
    virtual zrf::ref<zrf::ShaderProgram> gocTwoSidedNormalTrianglesNormalInterpolationFlat();
    virtual zrf::ref<zrf::ShaderProgram> gocTwoSidedNormalTrianglesShaderComputedFlatNormals();
    virtual zrf::ref<zrf::ShaderProgram> gocTwoSidedNormalTrianglesUnlit();
    virtual zrf::ref<zrf::ShaderProgram> gocNormalLines();
    virtual zrf::ref<zrf::ShaderProgram> gocNormalPoints();
    virtual zrf::ref<zrf::ShaderProgram> gocTexturedTriangles();
    virtual zrf::ref<zrf::ShaderProgram> gocTexturedTrianglesNormalInterpolationFlat();
    virtual zrf::ref<zrf::ShaderProgram> gocTexturedTrianglesShaderComputedFlatNormals();
    virtual zrf::ref<zrf::ShaderProgram> gocTexturedTrianglesUnlit();
    virtual zrf::ref<zrf::ShaderProgram> gocTexturedTrianglesModulate();
    virtual zrf::ref<zrf::ShaderProgram> gocTexturedTrianglesModulateNormalInterpolationFlat();
    virtual zrf::ref<zrf::ShaderProgram> gocTexturedTrianglesModulateShaderComputedFlatNormals();
    virtual zrf::ref<zrf::ShaderProgram> gocTexturedTrianglesModulateUnlit();
    virtual zrf::ref<zrf::ShaderProgram> gocEnvironmentMappingTriangles();
    virtual zrf::ref<zrf::ShaderProgram> gocEnvironmentMappingTrianglesNormalInterpolationFlat();
    virtual zrf::ref<zrf::ShaderProgram> gocEnvironmentMappingTrianglesShaderComputedFlatNormals();
    virtual zrf::ref<zrf::ShaderProgram> gocVectorDrawer();
    virtual zrf::ref<zrf::ShaderProgram> gocVectorSimple();
    virtual zrf::ref<zrf::ShaderProgram> gocDistanceScaledPoints();
    virtual zrf::ref<zrf::ShaderProgram> gocFringesDistanceScaledPoints();
    virtual zrf::ref<zrf::ShaderProgram> gocComets();
    virtual zrf::ref<zrf::ShaderProgram> gocFringesComets();
    virtual zrf::ref<zrf::ShaderProgram> gocArrows();
    virtual zrf::ref<zrf::ShaderProgram> gocFringesArrows();

    /// The cached programs without building them; null before their get-or-create call.
    virtual zrf::ShaderProgram* scalarFringesTriangles() const;
    virtual zrf::ShaderProgram* scalarFringesTrianglesUnlit() const;
    virtual zrf::ShaderProgram* scalarFringesLines() const;
    virtual zrf::ShaderProgram* normalTriangles() const;
    virtual zrf::ShaderProgram* normalTrianglesUnlit() const;
    virtual zrf::ShaderProgram* normalLines() const;
    virtual zrf::ShaderProgram* distanceScaledPoints() const;
    virtual zrf::ShaderProgram* fringesDistanceScaledPoints() const;
    virtual zrf::ShaderProgram* comets() const;
    virtual zrf::ShaderProgram* fringesComets() const;
    virtual zrf::ShaderProgram* arrows() const;
    virtual zrf::ShaderProgram* fringesArrows() const;

    bool clipping() const { return m_clipping; }
    bool modeShape() const { return m_modeShape; }

    /// Number of programs a factory builds.
    static constexpr int PROGRAM_COUNT = 35;
    /// The get-or-create operation of a program by its place (0 .. PROGRAM_COUNT - 1) in the table.
    zrf::ref<zrf::ShaderProgram> gocProgramByIndex(int index);

private:
    void setupClipping(zrf::ShaderProgramGenerator* generator) const;
    zrf::ShaderSourceRepository::ShaderIdent vs_Standard_Ident() const;
    zrf::ShaderSourceRepository::ShaderIdent vs_Standard_NoTexture_Ident() const;
    zrf::ShaderSourceRepository::ShaderIdent vs_EnvironmentMapping_Ident() const;
    zrf::ShaderSourceRepository::ShaderIdent vs_Minimal_Ident() const;
    zrf::ShaderSourceRepository::ShaderIdent vs_MinimalTexture_Ident() const;
    void addModeShapeDefaultUniforms(zrf::ShaderProgram* program) const;
    void addLitDefaultUniforms(zrf::ShaderProgram* program, float specularIntensity) const;
    zrf::ref<zrf::ShaderProgram> goc(int index);

    zrf::ref<zrf::ShaderSourceProvider> m_shaderSourceProvider;
    zrf::ref<zrf::ShaderProgram> m_programs[PROGRAM_COUNT];
    bool m_clipping;
    bool m_modeShape;
    zrf::OpenGLCapabilities m_capabilities;
    float m_ambientIntensity;
};
