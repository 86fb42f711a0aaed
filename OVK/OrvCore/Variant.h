#pragma once

#include "OrvCore/Color3f.h"
#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include <vector>

namespace orv {

class VariantPrivate;

// A value of one of nine types, or none (INVALID). Copies are deep. Values of different types are
// never equal; numbers compare exactly (a NaN equals nothing).
class Variant
{
public:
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
    Variant(const Vec3d& value);
    Variant(const Color3f& value);
    Variant(const Str& value);
    // A STRING of the 8-bit text widened as Str(const char*) widens it.
    Variant(const char* value);
    // An ARRAY of copies of the elements, nested arrays included.
    Variant(const std::vector<Variant>& elements);
    Variant(const Variant& other);
    ~Variant();
    Variant& operator=(const Variant& other);

    Type type() const;
    // True for every type but INVALID.
    bool isValid() const;

    // Each requires exactly its type (no conversion); another type is reported as a failed assertion
    // and gives the zero of the requested type.
    int getInt() const;
    unsigned int getUInt() const;
    double getDouble() const;
    float getFloat() const;
    bool getBool() const;
    Vec3d getVec3d() const;
    Color3f getColor3f() const;
    Str getString() const;
    std::vector<Variant> getArray() const;

    bool operator==(const Variant& rhs) const;
    bool operator!=(const Variant& rhs) const;

private:
    friend class VariantPrivate;
    internal::PimplPointerHolder<VariantPrivate> m_pimpl;
};

} // namespace orv
