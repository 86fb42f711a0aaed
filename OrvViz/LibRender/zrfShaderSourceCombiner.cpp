/*
 * Merges several GLSL snippets into one source text that a compiler will accept. A header is built
 * with the version, the defines and the extension lines, and the body follows with the snippets in
 * their given order. Lines that may appear only once or only at the top are moved or dropped on
 * the way. The version comes from the caller, or else from the highest one named in the snippets.
 */
#include "LibRender/zrfShaderSourceCombiner.h"

#include "LibCore/zrfAssert.h"

#include <algorithm>
#include <set>

namespace zrf {

namespace {

const wchar_t* const kCombinerWhitespace = L" \t\n\v\f\r";

// The first word of a line, or empty when the line is empty or a single word.
String combinerFirstWord(const String& line)
{
    const std::wstring text = line.toStdWString();
    const size_t start = text.find_first_not_of(kCombinerWhitespace);
    if (start == std::wstring::npos)
    {
        return String();
    }
    const size_t end = text.find_first_of(kCombinerWhitespace, start);
    if (end == std::wstring::npos || end == start)
    {
        return String();
    }
    return String(text.substr(start, end - start));
}

} // namespace

ShaderSourceCombiner::ShaderSourceCombiner(const std::vector<String>& sourceCodes, const std::vector<String>& sourceNames)
    : m_sourceCodes(sourceCodes)
    , m_sourceNames(sourceNames)
    , m_glslVersion(0)
    , m_isOpenGLES(false)
    , m_enableDebugComments(true)
{
    ZRF_ASSERT(m_sourceCodes.size() == m_sourceNames.size());
}

String ShaderSourceCombiner::combinedSource() const
{
    const unsigned int version = m_glslVersion != 0 ? m_glslVersion : findMaxReferencedGLSLVersion();

    String header;
    if (version != 0)
    {
        // GLSL wants the version directive ahead of everything but comments and white space, so it
        // opens the header.
        header += String("#version %1\n\n").arg(version);
    }
    if (m_isOpenGLES)
    {
        header += "#define ZRF_GLSL_OPENGL_ES\n";
    }
    for (const String& line : m_headerSection)
    {
        header += line + "\n";
    }

    String body;
    // Shared by all snippets, so a line such as "uniform mat4 m;" found in two of them is written
    // once. A repeat would otherwise declare the same name twice in the merged text.
    std::set<String> seenDeclarations;
    for (size_t i = 0; i < m_sourceCodes.size(); ++i)
    {
        if (m_enableDebugComments)
        {
            body += "\n//=========================================================================================================\n//\n";
            body += String("// File: %1\n//-------------------------------------\n\n").arg(m_sourceNames[i]);
        }

        std::vector<String> extensionLines;
        const std::vector<String> lines = detectAndStripExtensionLines(m_sourceCodes[i].split("\n"), &extensionLines);
        for (const String& line : extensionLines)
        {
            // Extension directives must stand before ordinary code, so those of later snippets are
            // lifted above the body as well.
            header += line + "\n";
        }
        for (const String& line : lines)
        {
            // The header already holds the one version line, and another further down would be an
            // error.
            if (line.find("#version") != String::npos)
            {
                continue;
            }
            if (lineStartsWithGlobalStorageQualifier(line))
            {
                if (!seenDeclarations.insert(line.simplified()).second)
                {
                    continue;
                }
            }
            body += line + "\n";
        }
    }

    if (header.isEmpty())
    {
        return body;
    }
    return header + "\n" + body;
}

unsigned int ShaderSourceCombiner::findMaxReferencedGLSLVersion() const
{
    unsigned int maxVersion = 0;
    for (const String& code : m_sourceCodes)
    {
        maxVersion = std::max(maxVersion, findShaderCodeVersion(code));
    }
    return maxVersion;
}

// Looks at the first line only, and that line must end in a newline. "#version 150" gives 150 and
// "#version 300 es" gives 300. Anything else gives 0, which counts as no version.
unsigned int ShaderSourceCombiner::findShaderCodeVersion(const String& code)
{
    const size_t lineEnd = code.find("\n");
    if (lineEnd == String::npos)
    {
        return 0;
    }
    const std::vector<String> parts = (lineEnd > 0 ? code.subString(0, lineEnd) : String()).split(" ");
    if (parts.size() < 2 || parts[0] != "#version")
    {
        return 0;
    }
    bool ok = false;
    const unsigned int version = parts[1].toUInt(&ok);
    return ok ? version : 0;
}

bool ShaderSourceCombiner::lineStartsWithGlobalStorageQualifier(const String& line)
{
    const String word = combinerFirstWord(line);
    return word == "uniform" || word == "attribute" || word == "varying";
}

bool ShaderSourceCombiner::lineStartsWithExtensionDirective(const String& line)
{
    return combinerFirstWord(line) == "#extension";
}

// Splits the lines into two lists and keeps the order within each. Between the section markers
// every line counts as extension code, so an #ifdef around an #extension moves along with it. The
// marker lines themselves go into neither list.
std::vector<String> ShaderSourceCombiner::detectAndStripExtensionLines(const std::vector<String>& lines, std::vector<String>* extensionRelatedSourceLines)
{
    ZRF_ASSERT(extensionRelatedSourceLines);
    std::vector<String> remaining;
    bool insideSection = false;
    for (const String& line : lines)
    {
        if (line.find("!ZRF_BEGIN_EXTENSION_SECTION") != String::npos)
        {
            insideSection = true;
        }
        else if (line.find("!ZRF_END_EXTENSION_SECTION") != String::npos)
        {
            insideSection = false;
        }
        else if (insideSection || lineStartsWithExtensionDirective(line))
        {
            extensionRelatedSourceLines->push_back(line);
        }
        else
        {
            remaining.push_back(line);
        }
    }
    return remaining;
}

} // namespace zrf
