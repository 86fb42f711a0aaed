#pragma once

namespace zrf {

// Source location attached to log events and assertions. The names point at static literals;
// they are never copied or freed.
class CodeLocation
{
public:
    // Empty names and line -1.
    CodeLocation();
    // fileName: source path; functionName: full signature; shortFunctionName: bare name.
    CodeLocation(const char* fileName, const char* functionName, const char* shortFunctionName, int lineNumber);
    CodeLocation(const CodeLocation& other);
    CodeLocation& operator=(CodeLocation other);

    // Exchanges all four fields.
    void swap(CodeLocation& other);

    // The source path as the compiler spells it, or "".
    const char* fileName() const;
    // The part of the file name after its last '/', or "".
    const char* shortFileName() const;
    // The full function signature, or "".
    const char* functionName() const;
    // The bare function name, or "".
    const char* shortFunctionName() const;
    // The line number (-1 for a default location).
    int lineNumber() const;

private:
    const char* m_fileName;
    const char* m_functionName;
    const char* m_shortFunctionName;
    int m_lineNumber;
};

} // namespace zrf

// The location of the code where the macro stands.
#define ZRF_CODE_LOCATION ::zrf::CodeLocation(__FILE__, __PRETTY_FUNCTION__, __FUNCTION__, __LINE__)
