#pragma once

namespace orv {

// Source location of a log event. The texts are not copied: they must outlive the object
// (compile-time literals such as __FILE__).
class CodeLocation
{
public:
    // "" texts, line -1.
    CodeLocation();
    // fileName: source path; functionName: full function signature; either may be null.
    CodeLocation(const char* fileName, const char* functionName, int lineNumber);
    CodeLocation(const CodeLocation& other);
    CodeLocation& operator=(CodeLocation rhs);
    void swap(CodeLocation& other);

    // The texts, "" for null.
    const char* fileName() const;
    const char* functionName() const;
    // The file name after its last '/' (all of it without '/'), "" for null.
    const char* shortFileName() const;
    int lineNumber() const;

private:
    const char* m_fileName;
    const char* m_functionName;
    int m_lineNumber;
};

} // namespace orv

// The location of the code where the macro stands.
#define ORV_CODE_LOCATION ::orv::CodeLocation(__FILE__, __PRETTY_FUNCTION__, __LINE__)
