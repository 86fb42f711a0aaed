/*
 * Carries the file, function and line of a log event as bare pointers and a number. Null texts are
 * stored as given and become "" only when read.
 */
#include "OrvCore/CodeLocation.h"

#include <cstring>
#include <utility>

namespace orv {

CodeLocation::CodeLocation() : m_fileName(""), m_functionName(""), m_lineNumber(-1)
{
}

CodeLocation::CodeLocation(const char* fileName, const char* functionName, int lineNumber)
    : m_fileName(fileName), m_functionName(functionName), m_lineNumber(lineNumber)
{
}

CodeLocation::CodeLocation(const CodeLocation& other) = default;

// rhs is already a copy, so swapping with it completes the assignment, self-assignment included.
CodeLocation& CodeLocation::operator=(CodeLocation rhs)
{
    swap(rhs);
    return *this;
}

void CodeLocation::swap(CodeLocation& other)
{
    std::swap(m_fileName, other.m_fileName);
    std::swap(m_functionName, other.m_functionName);
    std::swap(m_lineNumber, other.m_lineNumber);
}

const char* CodeLocation::fileName() const
{
    return m_fileName ? m_fileName : "";
}

const char* CodeLocation::functionName() const
{
    return m_functionName ? m_functionName : "";
}

const char* CodeLocation::shortFileName() const
{
    if (!m_fileName) return "";
    // "a/b/Foo.cpp" gives "Foo.cpp", and a path ending in '/' gives "". A backslash does not count
    // as a separator.
    const char* slash = std::strrchr(m_fileName, '/');
    return slash ? slash + 1 : m_fileName;
}

int CodeLocation::lineNumber() const
{
    return m_lineNumber;
}

} // namespace orv
