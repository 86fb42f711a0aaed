#pragma once

#include "LibCore/zrfCollection.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfShader.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zrf {

class MatrixState;
class OglRcProgram;
class OpenGLContext;
class Uniform;
class UniformSet;

// A named, ordered set of shaders, linked on demand and fed with uniforms.
class ShaderProgram : public Object
{
public:
    enum FixedUniform
    {
        PROJECTION_MATRIX = 0,
        VIEW_MATRIX,
        VIEW_MATRIX_INVERSE,
        MODEL_MATRIX,
        MODEL_MATRIX_INVERSE,
        MODEL_MATRIX_INVERSE_TRANSPOSE,
        MODEL_VIEW_MATRIX,
        MODEL_VIEW_MATRIX_INVERSE,
        MODEL_VIEW_PROJECTION_MATRIX,
        NORMAL_MATRIX,
        VIEWPORT_WIDTH,
        VIEWPORT_HEIGHT,
        PIXEL_HEIGHT_AT_UNIT_DISTANCE
    };

    explicit ShaderProgram(const String& programName = String());
    ~ShaderProgram() override;

    // The name given, or else the names of the shaders joined by " # ".
    const String& programName() const;
    void setProgramName(const String& programName);
    void updateSortHash();
    int sortHash() const { return m_sortHash; }

    void addShader(Shader* shader);
    unsigned int shaderCount() const { return static_cast<unsigned int>(m_shaders.size()); }
    Shader* shader(unsigned int index);

    // Links once; again after a change of the shaders or when the program object went with a cleanup
    // of the context group (its last context shut down), so that a holder only calls this before use.
    bool linkProgram(OpenGLContext* oglContext);
    bool needsLinking() const;
    // False while the program needs linking.
    bool useProgram(OpenGLContext* oglContext) const;
    static void useNoProgram(OpenGLContext* oglContext);
    bool isProgramUsed(OpenGLContext* oglContext) const;
    unsigned int programOglId() const;
    void deleteProgram(OpenGLContext* oglContext);
    static bool supportedOpenGL(OpenGLContext* oglContext);
    String programInfoLog(OpenGLContext* oglContext) const;
    bool validateProgram(OpenGLContext* oglContext) const;

    int attributeLocation(OpenGLContext* oglContext, const char* name) const;
    int uniformLocation(const char* name) const;

    bool applyUniform(OpenGLContext* oglContext, const Uniform& uniform);
    bool applyUniforms(OpenGLContext* oglContext, const UniformSet& uniformSet);
    void applyActiveUniformsOnly(OpenGLContext* oglContext, const UniformSet& uniformSet);
    bool applyDefaultUniforms(OpenGLContext* oglContext);
    void applyFixedUniforms(OpenGLContext* oglContext, const MatrixState& matrixState);
    static void applyUniformAtLocation(OpenGLContext* oglContext, int location, const Uniform& uniform);

    void setDefaultUniform(Uniform* uniform);
    void setDefaultUniformsFromUniformSet(UniformSet* uniformSet);
    UniformSet* defaultUniformSet() { return m_defaultUniformSet.p(); }

    void clearUniformApplyTracking() { m_uniformsApplied.clear(); }
    void disableUniformTrackingForUniform(const char* name) { m_uniformsNotTracked.insert(name); }
    void checkReportAllUniformsApplied(OpenGLContext* oglContext) const;

    static bool mapUniformNameToFixedUniformEnum(const char* name, FixedUniform* fixedUniform);

    bool createProgram(OpenGLContext* oglContext);
    void bindFixedAttributes(OpenGLContext* oglContext);
    void discoverActiveUniforms(OpenGLContext* oglContext);

private:
    String m_programName;
    // The names of the shaders, kept as they are added so that the name is read without being built.
    String m_nameFromShaders;
    int m_sortHash;
    ref<OglRcProgram> m_oglRcProgram;
    Collection<Shader> m_shaders;
    std::vector<int> m_linkedShaderVersionTicks;
    bool m_needsLinking;
    ref<UniformSet> m_defaultUniformSet;
    std::map<FixedUniform, int> m_fixedUniformsMap;
    std::map<std::string, int, std::less<>> m_fixedUniformsNameLocationMap;
    std::map<std::string, int, std::less<>> m_uniformsNameLocationMap;
    std::set<int> m_uniformsApplied;
    std::set<std::string> m_uniformsNotTracked;
};

} // namespace zrf
