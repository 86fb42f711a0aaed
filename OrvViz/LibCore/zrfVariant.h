#pragma once

#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector3.h"

#include <vector>

namespace zrf {

// Tagged value: one value of one of nine kinds, or no value (INVALID). A plain value type that is
// copied deeply; the elements of an ARRAY may be arrays themselves.
class Variant
{
public:
    // The kinds. The numeric values are stable.
    enum Type
    {
        INVALID = 0,
        INT = 1,
        UINT = 2,
        DOUBLE = 3,
        FLOAT = 4,
        BOOL = 5,
        VEC3D = 6,
        COLOR3F = 7,
        STRING = 8,
        ARRAY = 9
    };

    // INVALID.
    Variant();
    Variant(int value);
    Variant(unsigned int value);
    Variant(double value);
    Variant(float value);
    Variant(bool value);
    Variant(const Vector3<double>& value);
    Variant(const Color3f& value);
    Variant(const String& value);
    // STRING of String(value).
    Variant(const char* value);
    // ARRAY of copies of the elements.
    Variant(const std::vector<Variant>& elements);
    // ARRAY of the elements themselves, taken over without a copy (a list built for the array).
    Variant(std::vector<Variant>&& elements) noexcept;
    // Deep copy.
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    ~Variant();

    // Deep copy; self-assignment is harmless.
    Variant& operator=(Variant other);
    // Exchanges kind, bytes and elements without copying.
    void swap(Variant& other) noexcept;

    // The kind.
    Type type() const { return m_type; }
    // True for every kind but INVALID.
    bool isValid() const { return m_type != INVALID; }
    // "Invalid", "Int", "Uint", "Double", "Float", "Bool", "Vec3d", "Color3f", "String", "Array";
    // "Unhandled enum" for other values.
    static String typeName(Type type);

    // Getters assert the kind; a wrong kind gives the zero of the requested kind.
    int getInt() const;
    unsigned int getUInt() const;
    double getDouble() const;
    float getFloat() const;
    // True only when the stored byte is exactly 1.
    bool getBool() const;
    Vector3<double> getVec3d() const;
    Color3f getColor3f() const;
    String getString() const;
    // The characters of a STRING, counted without a copy; 0 for the other kinds.
    size_t stringLength() const { return m_type == STRING ? m_data.size() / sizeof(wchar_t) : 0; }
    // The characters of a STRING read in place (stringLength() of them, no terminating NUL); null for the other
    // kinds and for an empty text. Valid until the variant changes.
    const wchar_t* stringData() const
    {
        return m_type == STRING && !m_data.empty() ? reinterpret_cast<const wchar_t*>(m_data.data()) : nullptr;
    }
    // Copies of the elements, in order.
    std::vector<Variant> getArray() const;
    // The elements of an ARRAY read in place, in order (empty for the other kinds). Valid until the variant changes.
    const std::vector<Variant>& arrayElements() const { return m_arrayData; }

    // Same kind and equal value; arrays compare element by element. Floating-point values compare
    // exactly (NaN equals nothing).
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    void assignData(const void* data, size_t dataSizeInBytes);
    template <typename T> T readValue(Type kind) const;

    Type m_type;
    std::vector<unsigned char> m_data;
    std::vector<Variant> m_arrayData;
};

} // namespace zrf
