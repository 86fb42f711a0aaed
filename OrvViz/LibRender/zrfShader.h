#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"

namespace zrf {

class OglRcShader;
class OpenGLContext;

// One GLSL stage with a name and its source text, compiled on demand.
class Shader : public Object
{
public:
    enum ShaderType
    {
        VERTEX_SHADER = 0,
        FRAGMENT_SHADER = 1,
        GEOMETRY_SHADER = 2
    };

    Shader(ShaderType shaderType, const String& shaderName);
    Shader(ShaderType shaderType, const String& shaderName, const String& source);
    ~Shader() override;

    ShaderType shaderType() const { return m_shaderType; }
    String shaderName() const { return m_shaderName; }
    const String& source() const { return m_source; }

    // Compiles once; again when the shader object went with a cleanup of the context group.
    bool compile(OpenGLContext* oglContext);
    // -1 while not compiled into a shader object that still exists.
    int compiledVersionTick() const;
    unsigned int shaderOglId() const;
    String shaderInfoLog(OpenGLContext* oglContext) const;
    void deleteShader(OpenGLContext* oglContext);

private:
    bool hasLiveShaderObject() const;

    ShaderType m_shaderType;
    String m_shaderName;
    String m_source;
    bool m_isCompiled;
    int m_compiledVersionTick;
    ref<OglRcShader> m_oglRcShader;
};

} // namespace zrf
