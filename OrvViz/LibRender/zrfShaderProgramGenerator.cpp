/*
 * Gathers GLSL snippets for each shader stage, from a source provider or as plain text, and joins
 * them into one shader per stage of a new program. The add and configure methods only append to
 * lists; the work happens in generate, which runs each list through a combiner, settles a common
 * GLSL version for the vertex and fragment stages and adds the extensions and defines that the
 * options call for. At least one vertex and one fragment snippet must be added before that.
 */
#include "LibRender/zrfShaderProgramGenerator.h"

#include "LibCore/zrfAssert.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderSourceCombiner.h"
#include "LibRender/zrfShaderSourceProvider.h"

#include <algorithm>

namespace zrf {

ShaderProgramGenerator::ShaderProgramGenerator(String programName, ShaderSourceProvider* sourceProvider, const OpenGLCapabilities& capabilities)
    : m_sourceProvider(sourceProvider)
    , m_programName(programName)
    , m_capabilities(capabilities)
    , m_normalInterpolationFlat(false)
    , m_fragmentShaderComputedFlatNormals(false)
{
    ZRF_ASSERT(m_sourceProvider);
}

// Code and name are pushed together here and in the other add methods. The combiner asserts that
// both lists have the same length and pairs them by index.
void ShaderProgramGenerator::addVertexCode(ShaderSourceRepository::ShaderIdent shaderIdent)
{
    m_vertexCodes.push_back(m_sourceProvider->getSourceFromRepository(shaderIdent, m_capabilities));
    m_vertexCodeNames.push_back(ShaderSourceRepository::shaderIdentString(shaderIdent));
}

void ShaderProgramGenerator::addFragmentCode(ShaderSourceRepository::ShaderIdent shaderIdent)
{
    m_fragmentCodes.push_back(m_sourceProvider->getSourceFromRepository(shaderIdent, m_capabilities));
    m_fragmentCodeNames.push_back(ShaderSourceRepository::shaderIdentString(shaderIdent));
}

void ShaderProgramGenerator::addGeometryCode(ShaderSourceRepository::ShaderIdent shaderIdent)
{
    m_geometryCodes.push_back(m_sourceProvider->getSourceFromRepository(shaderIdent, m_capabilities));
    m_geometryCodeNames.push_back(ShaderSourceRepository::shaderIdentString(shaderIdent));
}

void ShaderProgramGenerator::addVertexCode(const String& code)
{
    m_vertexCodes.push_back(code);
    // The name serves only as a label in the comment that the combiner writes above each snippet.
    m_vertexCodeNames.push_back("Vert");
}

void ShaderProgramGenerator::addFragmentCode(const String& code)
{
    m_fragmentCodes.push_back(code);
    m_fragmentCodeNames.push_back("Frag");
}

void ShaderProgramGenerator::addVertexCodeFromFile(String fileName)
{
    m_vertexCodes.push_back(m_sourceProvider->getSourceFromFile(fileName));
    m_vertexCodeNames.push_back(fileName);
}

void ShaderProgramGenerator::addFragmentCodeFromFile(String fileName)
{
    m_fragmentCodes.push_back(m_sourceProvider->getSourceFromFile(fileName));
    m_fragmentCodeNames.push_back(fileName);
}

// Snippets end up in the final source in the order they are added, so the sequence of these calls
// matters. With clipping there are two vertex and four fragment snippets, without it one and
// three.
void ShaderProgramGenerator::configureStandardHeadlight(ShaderSourceRepository::ShaderIdent source, bool clipping)
{
    if (clipping) addVertexCode(ShaderSourceRepository::calcClipDistances);
    addVertexCode(ShaderSourceRepository::vs_Standard);
    if (clipping) addFragmentCode(ShaderSourceRepository::checkDiscard_ClipDistances);
    addFragmentCode(source);
    addFragmentCode(ShaderSourceRepository::light_SimpleHeadlight);
    addFragmentCode(ShaderSourceRepository::fs_Standard);
}

void ShaderProgramGenerator::configureStandardHeadlightColor()
{
    configureStandardHeadlight(ShaderSourceRepository::src_Color, false);
}

void ShaderProgramGenerator::configureStandardHeadlightColorWithClipping()
{
    configureStandardHeadlight(ShaderSourceRepository::src_Color, true);
}

void ShaderProgramGenerator::configureStandardHeadlightTexture()
{
    configureStandardHeadlight(ShaderSourceRepository::src_Texture, false);
}

// The lists and options are left unchanged, so a second call builds another program from the same
// snippets.
ref<ShaderProgram> ShaderProgramGenerator::generate()
{
    ZRF_ASSERT((m_vertexCodes.size() > 0) && (m_fragmentCodes.size() > 0));

    ShaderSourceCombiner vertexCombiner(m_vertexCodes, m_vertexCodeNames);
    ShaderSourceCombiner fragmentCombiner(m_fragmentCodes, m_fragmentCodeNames);

    // Both stages get the higher of their two versions, so 120 in the vertex code and 150 in the
    // fragment code give 150 for both. The result is 0 if neither names a version.
    unsigned int version = std::max(vertexCombiner.findMaxReferencedGLSLVersion(), fragmentCombiner.findMaxReferencedGLSLVersion());
    vertexCombiner.setIsOpenGLES(m_capabilities.isOpenGLES());
    fragmentCombiner.setIsOpenGLES(m_capabilities.isOpenGLES());

    if (m_fragmentShaderComputedFlatNormals)
    {
        if (m_capabilities.isOpenGLES())
        {
            // On OpenGL ES, derivative functions such as dFdx are an extension in GLSL ES 1.00 and
            // have to be enabled in the source.
            fragmentCombiner.addCodeToHeaderSection("#extension GL_OES_standard_derivatives : enable");
        }
        fragmentCombiner.addCodeToHeaderSection("#define ZRF_FRAGMENT_COMPUTED_FLAT_NORMALS");
    }

    if (m_normalInterpolationFlat)
    {
        if (m_capabilities.supportsDesktopOpenGLVer(3, 0))
        {
            // The flat qualifier is part of GLSL from 1.30 on, so a lower or absent version is
            // raised to 130 and a higher one kept. Contexts below 3.0 take it from the extension
            // instead.
            version = std::max(version, 130u);
        }
        else
        {
            vertexCombiner.addCodeToHeaderSection("#extension GL_EXT_gpu_shader4 : require");
            fragmentCombiner.addCodeToHeaderSection("#extension GL_EXT_gpu_shader4 : require");
        }
        vertexCombiner.addCodeToHeaderSection("#define ZRF_NORMAL_INTERPOLATION_FLAT");
        fragmentCombiner.addCodeToHeaderSection("#define ZRF_NORMAL_INTERPOLATION_FLAT");
    }

    // Has to come before combinedSource, which writes the version into the text. If it is still 0,
    // the combiner finds none in its own snippets either and writes no version line.
    vertexCombiner.setGLSLVersion(version);
    fragmentCombiner.setGLSLVersion(version);

    ref<ShaderProgram> program = new ShaderProgram(m_programName);
    program->addShader(new Shader(Shader::VERTEX_SHADER, m_programName + "-vert", vertexCombiner.combinedSource()));
    program->addShader(new Shader(Shader::FRAGMENT_SHADER, m_programName + "-frag", fragmentCombiner.combinedSource()));

    if (!m_geometryCodes.empty())
    {
        ShaderSourceCombiner geometryCombiner(m_geometryCodes, m_geometryCodeNames);
        program->addShader(new Shader(Shader::GEOMETRY_SHADER, m_programName + "-geo", geometryCombiner.combinedSource()));
    }

    return program;
}

} // namespace zrf
