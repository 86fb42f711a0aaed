/*
 * Stores one value as a kind tag plus either raw bytes or a list of nested variants. Constructors
 * set the tag and, for kinds other than arrays, copy the value into m_data through assignData();
 * array constructors fill m_arrayData instead. The fixed-size getters check both tag and byte
 * count before copying the bytes back out, so the two sides must agree on each kind's layout.
 * Equality compares tags first, then values, text bytes or elements.
 */
#include "LibCore/zrfVariant.h"

#include "LibCore/zrfAssert.h"

#include <cstring>
#include <string>
#include <utility>

namespace zrf {

Variant::Variant()
    : m_type(INVALID)
{
}

Variant::Variant(int value)
    : m_type(INT)
{
    assignData(&value, sizeof(value));
}

Variant::Variant(unsigned int value)
    : m_type(UINT)
{
    assignData(&value, sizeof(value));
}

Variant::Variant(double value)
    : m_type(DOUBLE)
{
    assignData(&value, sizeof(value));
}

Variant::Variant(float value)
    : m_type(FLOAT)
{
    assignData(&value, sizeof(value));
}

Variant::Variant(bool value)
    : m_type(BOOL)
{
    // Stored as one byte of 1 or 0 whatever the size of bool, matching the exact test for 1 in
    // getBool().
    const unsigned char byte = value ? 1 : 0;
    assignData(&byte, 1);
}

Variant::Variant(const Vector3<double>& value)
    : m_type(VEC3D)
{
    // The components go through a plain array, so the stored layout is x, y, z without depending
    // on how the vector class is laid out; getVec3d() reads the same 24 bytes.
    const double components[3] = {value.x(), value.y(), value.z()};
    assignData(components, sizeof(components));
}

Variant::Variant(const Color3f& value)
    : m_type(COLOR3F)
{
    const float components[3] = {value.r(), value.g(), value.b()};
    assignData(components, sizeof(components));
}

Variant::Variant(const String& value)
    : m_type(STRING)
{
    static_assert(sizeof(wchar_t) == 4, "strings are stored as 32-bit code units");
    // No terminator is stored, so the length follows from the byte count: three characters take 12
    // bytes, and an empty string leaves m_data empty.
    if (!value.isEmpty()) assignData(value.c_str(), value.size() * sizeof(wchar_t));
}

// Without this overload a string literal would pick the bool constructor, because pointer to bool
// is a standard conversion and ranks above the one to String.
Variant::Variant(const char* value)
    : Variant(String(value))
{
}

Variant::Variant(const std::vector<Variant>& elements)
    : m_type(ARRAY),
      m_arrayData(elements)
{
}

Variant::Variant(std::vector<Variant>&& elements) noexcept
    : m_type(ARRAY),
      m_arrayData(std::move(elements))
{
}

Variant::Variant(const Variant& other) = default;

Variant::Variant(Variant&& other) noexcept
    : m_type(other.m_type),
      m_data(std::move(other.m_data)),
      m_arrayData(std::move(other.m_arrayData))
{
    // The moved-from object has lost its bytes and elements, so its tag must go too; otherwise it
    // would still claim a kind whose getter finds no data.
    other.m_type = INVALID;
}

Variant::~Variant() = default;

Variant& Variant::operator=(Variant other)
{
    // The parameter is already a finished copy, so a failed allocation leaves this object
    // unchanged, and assigning one of its own array elements works. The old contents are released
    // with the parameter.
    swap(other);
    return *this;
}

void Variant::swap(Variant& other) noexcept
{
    std::swap(m_type, other.m_type);
    m_data.swap(other.m_data);
    m_arrayData.swap(other.m_arrayData);
}

String Variant::typeName(Type type)
{
    switch (type)
    {
        case INVALID: return String("Invalid");
        case INT: return String("Int");
        case UINT: return String("Uint");
        case DOUBLE: return String("Double");
        case FLOAT: return String("Float");
        case BOOL: return String("Bool");
        case VEC3D: return String("Vec3d");
        case COLOR3F: return String("Color3f");
        case STRING: return String("String");
        case ARRAY: return String("Array");
    }
    return String("Unhandled enum");
}

void Variant::assignData(const void* data, size_t dataSizeInBytes)
{
    ZRF_ASSERT(m_arrayData.size() == 0);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    m_data.assign(bytes, bytes + dataSizeInBytes);
    ZRF_ASSERT(m_data.size() == dataSizeInBytes);
}

// Reads the stored bytes as T when the variant is of that kind and holds exactly sizeof(T) bytes,
// else gives T's zero: a getter of the wrong kind (after a failed assertion) reads nothing.
template <typename T>
T Variant::readValue(Type kind) const
{
    T value{};
    // Copying bytes avoids reading the byte buffer through a pointer to T.
    if (m_type == kind && m_data.size() == sizeof(T)) std::memcpy(&value, m_data.data(), sizeof(T));
    return value;
}

int Variant::getInt() const
{
    ZRF_ASSERT(m_type == INT);
    ZRF_ASSERT(m_data.size() == sizeof(int));
    return readValue<int>(INT);
}

unsigned int Variant::getUInt() const
{
    using uint = unsigned int;
    ZRF_ASSERT(m_type == UINT);
    ZRF_ASSERT(m_data.size() == sizeof(uint));
    return readValue<uint>(UINT);
}

double Variant::getDouble() const
{
    ZRF_ASSERT(m_type == DOUBLE);
    ZRF_ASSERT(m_data.size() == sizeof(double));
    return readValue<double>(DOUBLE);
}

float Variant::getFloat() const
{
    ZRF_ASSERT(m_type == FLOAT);
    ZRF_ASSERT(m_data.size() == sizeof(float));
    return readValue<float>(FLOAT);
}

bool Variant::getBool() const
{
    ZRF_ASSERT(m_type == BOOL);
    ZRF_ASSERT(m_data.size() == 1);
    // The size is tested first so that an empty buffer is not indexed.
    return m_data.size() == 1 && m_type == BOOL && m_data[0] == 1;
}

Vector3<double> Variant::getVec3d() const
{
    ZRF_ASSERT(m_type == VEC3D);
    ZRF_ASSERT(m_data.size() == 3*sizeof(double));
    double components[3] = {0.0, 0.0, 0.0};
    if (m_type == VEC3D && m_data.size() == sizeof(components)) std::memcpy(components, m_data.data(), sizeof(components));
    return Vector3<double>(components[0], components[1], components[2]);
}

Color3f Variant::getColor3f() const
{
    ZRF_ASSERT(m_type == COLOR3F);
    ZRF_ASSERT(m_data.size() == 3*sizeof(float));
    float components[3] = {0.0f, 0.0f, 0.0f};
    if (m_type == COLOR3F && m_data.size() == sizeof(components)) std::memcpy(components, m_data.data(), sizeof(components));
    return Color3f(components[0], components[1], components[2]);
}

String Variant::getString() const
{
    ZRF_ASSERT(m_type == STRING);
    if (m_type != STRING) return String();
    const size_t count = m_data.size() / sizeof(wchar_t);
    std::wstring units(count, L'\0');
    if (count > 0) std::memcpy(&units[0], m_data.data(), count * sizeof(wchar_t));
    return String(std::move(units));
}

std::vector<Variant> Variant::getArray() const
{
    ZRF_ASSERT(m_type == ARRAY);
    // Other kinds give an empty list, since only the array constructors fill it.
    return m_arrayData;
}

bool Variant::operator==(const Variant& other) const
{
    // Kinds are not converted: INT 1 and UINT 1 are unequal.
    if (m_type != other.m_type) return false;

    switch (m_type)
    {
        case INVALID: return true;
        case INT: return getInt() == other.getInt();
        case UINT: return getUInt() == other.getUInt();
        // Compared as numbers, not bytes, so 0.0 equals -0.0 although their stored bytes differ.
        case DOUBLE: return getDouble() == other.getDouble();
        case FLOAT: return getFloat() == other.getFloat();
        case BOOL: return getBool() == other.getBool();
        case VEC3D:
        {
            const Vector3<double> a = getVec3d();
            const Vector3<double> b = other.getVec3d();
            return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
        }
        case COLOR3F: return getColor3f() == other.getColor3f();
        case STRING: return m_data == other.m_data;
        case ARRAY:
        {
            if (m_arrayData.size() != other.m_arrayData.size()) return false;
            for (size_t i = 0; i < m_arrayData.size(); ++i)
            {
                // Recurses for nested arrays and stops at the first difference; two empty arrays
                // are equal.
                if (!(m_arrayData[i] == other.m_arrayData[i])) return false;
            }
            return true;
        }
    }

    // Reached only when the tag matches none of the enumerators, as every case above returns.
    ZRF_FAIL_MSG("Unhandled variant type");
    return false;
}

} // namespace zrf
