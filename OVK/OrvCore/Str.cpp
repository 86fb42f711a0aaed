/*
 * Implements the public string as a thin layer over the framework string in its private part: a
 * method calls the framework on m_pimpl->m_string and wraps a string result through
 * StrPrivate::fromZrf. The constructors each create a private object and the methods use it
 * untested, so a moved-from string has to keep one too. Wildcard matching, address formatting, the
 * 'F' format and the cut of UTF-8 text at a NUL are worked out here instead. Appending, replacing
 * and assigning change the string in place, while trimming, case change and arg() return a new
 * one.
 */
#include "OrvCore/Str.h"

#include "OrvCore/Str_p.h"

#include <cinttypes>
#include <cstdio>
#include <cstdint>
#include <utility>

namespace orv {

Str::Str() : m_pimpl(new StrPrivate)
{
}

Str::Str(const char* str) : m_pimpl(new StrPrivate(zrf::String(str)))
{
}

Str::Str(const std::string& str) : m_pimpl(new StrPrivate(zrf::String(str)))
{
}

Str::Str(char c) : m_pimpl(new StrPrivate(zrf::String(c)))
{
}

Str::Str(const wchar_t* str) : m_pimpl(new StrPrivate(zrf::String(str)))
{
}

Str::Str(const std::wstring& str) : m_pimpl(new StrPrivate(zrf::String(str)))
{
}

Str::Str(const Str& other) : m_pimpl(new StrPrivate(other.m_pimpl->m_string))
{
}

// Creates a private object for the new string and moves just the characters, so other keeps its
// own and can still be used or assigned to.
Str::Str(Str&& other) : m_pimpl(new StrPrivate(std::move(other.m_pimpl->m_string)))
{
    // The moved-from state of the framework string is not relied on; this makes other empty for
    // certain.
    other.m_pimpl->m_string = zrf::String();
}

Str::~Str()
{
}

Str& Str::operator=(const Str& other)
{
    m_pimpl->m_string = other.m_pimpl->m_string;
    return *this;
}

Str& Str::operator=(Str&& other)
{
    // A self-move would otherwise reach the clearing below and lose the text.
    if (this != &other)
    {
        m_pimpl->m_string = std::move(other.m_pimpl->m_string);
        other.m_pimpl->m_string = zrf::String();
    }
    return *this;
}

Str Str::fromUnspecifiedWCharPointer(const void* str)
{
    // The cast is unchecked: the caller must pass the address of wchar_t text that ends in a NUL.
    return Str(static_cast<const wchar_t*>(str));
}

Str Str::number(int n)
{
    return StrPrivate::fromZrf(zrf::String(n));
}

Str Str::number(unsigned int n)
{
    return StrPrivate::fromZrf(zrf::String(n));
}

Str Str::number(double n, char format, int precision)
{
    // The framework writes 'F' as 'f'; only infinity and not-a-number differ in upper case.
    if (format == 'F') return StrPrivate::fromZrf(zrf::String::number(n, 'f', precision).toUpper());
    return StrPrivate::fromZrf(zrf::String::number(n, format, precision));
}

Str Str::number(float n, char format, int precision)
{
    // Widening is exact, so a high precision shows the float's own binary value: 0.1f holds
    // 0.100000001490116..., not 0.1.
    return number(static_cast<double>(n), format, precision);
}

Str Str::numberFromAddress(const void* address)
{
    // The format below would write null as "0x0".
    if (!address) return Str("0");
    // Room for "0x", the 16 digits of a 64-bit address and the NUL, 19 bytes in all.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(address));
    return Str(buffer);
}

std::string Str::toStdString() const
{
    return m_pimpl->m_string.toStdString();
}

std::string Str::toUtf8() const
{
    std::string bytes = m_pimpl->m_string.toUtf8String();
    // In UTF-8 a zero byte stands only for the NUL character, so the cut cannot split a longer
    // sequence.
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    return bytes;
}

std::wstring Str::toStdWString() const
{
    return m_pimpl->m_string.toStdWString();
}

const wchar_t* Str::c_str() const
{
    return m_pimpl->m_string.c_str();
}

const void* Str::unspecifiedWCharPointer() const
{
    return m_pimpl->m_string.c_str();
}

size_t Str::size() const
{
    return m_pimpl->m_string.size();
}

bool Str::isEmpty() const
{
    return m_pimpl->m_string.isEmpty();
}

bool Str::operator==(const Str& rhs) const
{
    return m_pimpl->m_string == rhs.m_pimpl->m_string;
}

bool Str::operator!=(const Str& rhs) const
{
    return m_pimpl->m_string != rhs.m_pimpl->m_string;
}

bool Str::operator<(const Str& rhs) const
{
    return m_pimpl->m_string < rhs.m_pimpl->m_string;
}

size_t Str::find(const Str& needle, size_t start) const
{
    return m_pimpl->m_string.find(needle.m_pimpl->m_string, start);
}

bool Str::startsWith(const Str& prefix) const
{
    return m_pimpl->m_string.startsWith(prefix.m_pimpl->m_string);
}

// Keeping only the latest '*' is enough, because letting an earlier one take more text would just
// leave less for the rest. With text "abcbd" and pattern "a*bd", the '*' first takes nothing, 'b'
// matches but 'd' fails on 'c'; the '*' then grows to "b" and to "bc", after which "bd" matches to
// the end.
bool Str::matches(const Str& pattern) const
{
    // One scan with a single back-up point: the position after the last '*' seen and the string
    // position it is currently assumed to match up to.
    const zrf::String& text = m_pimpl->m_string;
    const zrf::String& wild = pattern.m_pimpl->m_string;
    size_t s = 0;
    size_t p = 0;
    size_t starPattern = npos;
    size_t starText = 0;
    while (s < text.size())
    {
        // Tested before the literal comparison, so that a '*' in the text is not used up as an
        // ordinary match for the one in the pattern.
        if (p < wild.size() && wild[p] == L'*')
        {
            // A '*' at the very end takes whatever text is left, so nothing more needs comparing.
            if (++p == wild.size()) return true;
            starPattern = p;
            starText = s;
        }
        else if (p < wild.size() && (wild[p] == L'?' || wild[p] == text[s]))
        {
            ++p;
            ++s;
        }
        else if (starPattern != npos)
        {
            // Mismatch after a '*': let it take one more character and try the rest of the pattern
            // again from there.
            p = starPattern;
            s = ++starText;
        }
        else
        {
            return false;
        }
    }
    while (p < wild.size() && wild[p] == L'*') ++p;
    // The text is used up and trailing '*' have been skipped, so leftover pattern means no match:
    // "ab" against "ab?" stops at 2 of 3.
    return p == wild.size();
}

Str Str::operator+(const Str& rhs) const
{
    return StrPrivate::fromZrf(m_pimpl->m_string + rhs.m_pimpl->m_string);
}

Str Str::subStr(size_t start, size_t length) const
{
    return StrPrivate::fromZrf(m_pimpl->m_string.subString(start, length));
}

Str Str::toUpper() const
{
    return StrPrivate::fromZrf(m_pimpl->m_string.toUpper());
}

Str Str::toLower() const
{
    return StrPrivate::fromZrf(m_pimpl->m_string.toLower());
}

Str Str::trimmed() const
{
    return StrPrivate::fromZrf(m_pimpl->m_string.trimmed());
}

Str Str::trimmedLeft() const
{
    return StrPrivate::fromZrf(m_pimpl->m_string.trimmedLeft());
}

Str Str::trimmedRight() const
{
    return StrPrivate::fromZrf(m_pimpl->m_string.trimmedRight());
}

Str Str::simplified() const
{
    return StrPrivate::fromZrf(m_pimpl->m_string.simplified());
}

std::vector<Str> Str::split(const Str& delimiters) const
{
    const std::vector<zrf::String> parts = m_pimpl->m_string.split(delimiters.m_pimpl->m_string);
    std::vector<Str> result;
    // Growing the vector later would copy the strings already stored, as the move constructor of
    // Str is not noexcept.
    result.reserve(parts.size());
    for (const zrf::String& part : parts) result.push_back(StrPrivate::fromZrf(part));
    return result;
}

Str Str::arg(const Str& a, int fieldWidth, char fillChar) const
{
    // The result keeps no record of what was inserted, so in a chain of calls a value that itself
    // contains "%1" can be taken for a placeholder by the next one.
    return StrPrivate::fromZrf(m_pimpl->m_string.arg(a.m_pimpl->m_string, fieldWidth, StrPrivate::widenFillChar(fillChar)));
}

Str Str::arg(char a, int fieldWidth, char fillChar) const
{
    return StrPrivate::fromZrf(m_pimpl->m_string.arg(a, fieldWidth, StrPrivate::widenFillChar(fillChar)));
}

Str Str::arg(int a, int fieldWidth, char fillChar) const
{
    return StrPrivate::fromZrf(m_pimpl->m_string.arg(a, fieldWidth, StrPrivate::widenFillChar(fillChar)));
}

Str Str::arg(unsigned int a, int fieldWidth, char fillChar) const
{
    return StrPrivate::fromZrf(m_pimpl->m_string.arg(a, fieldWidth, StrPrivate::widenFillChar(fillChar)));
}

Str Str::arg(long a, int fieldWidth, char fillChar) const
{
    return StrPrivate::fromZrf(m_pimpl->m_string.arg(a, fieldWidth, StrPrivate::widenFillChar(fillChar)));
}

Str Str::arg(unsigned long a, int fieldWidth, char fillChar) const
{
    return StrPrivate::fromZrf(m_pimpl->m_string.arg(a, fieldWidth, StrPrivate::widenFillChar(fillChar)));
}

Str Str::arg(double a, int fieldWidth, char format, int precision, char fillChar) const
{
    // Formatting first and inserting the text keeps the output the same as number(): "%1 m" with
    // 2.5, 'f' and 2 gives "2.50 m".
    return arg(number(a, format, precision), fieldWidth, fillChar);
}

Str Str::arg(float a, int fieldWidth, char format, int precision, char fillChar) const
{
    return arg(number(a, format, precision), fieldWidth, fillChar);
}

Str& Str::operator+=(const Str& rhs)
{
    m_pimpl->m_string += rhs.m_pimpl->m_string;
    return *this;
}

Str& Str::replace(const Str& before, const Str& after)
{
    m_pimpl->m_string.replace(before.m_pimpl->m_string, after.m_pimpl->m_string);
    return *this;
}

void Str::swap(Str& other)
{
    // Exchanges the private objects and not the characters, so a pointer taken from c_str()
    // afterwards belongs to the other string.
    m_pimpl.swap(other.m_pimpl);
}

int Str::toInt(bool* ok) const
{
    return m_pimpl->m_string.toInt(ok);
}

unsigned int Str::toUInt(bool* ok) const
{
    return m_pimpl->m_string.toUInt(ok);
}

float Str::toFloat(bool* ok) const
{
    return m_pimpl->m_string.toFloat(ok);
}

double Str::toDouble(bool* ok) const
{
    return m_pimpl->m_string.toDouble(ok);
}

// A call toInt(0) lands here, since 0 is an exact int, and not in the overload taking a bool
// pointer.
int Str::toInt(int defaultValue) const
{
    return m_pimpl->m_string.toInt(defaultValue);
}

unsigned int Str::toUInt(unsigned int defaultValue) const
{
    return m_pimpl->m_string.toUInt(defaultValue);
}

float Str::toFloat(float defaultValue) const
{
    return m_pimpl->m_string.toFloat(defaultValue);
}

double Str::toDouble(double defaultValue) const
{
    return m_pimpl->m_string.toDouble(defaultValue);
}

// A member operator does not convert its left operand, so a literal on the left needs this free
// function.
Str operator+(const char* str1, const Str& str2)
{
    return Str(str1) + str2;
}

} // namespace orv
