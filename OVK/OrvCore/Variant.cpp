/*
 * Implements the variant as a wrapper around a framework variant kept in a private part.
 * Constructors convert their argument to the framework's type and store it; accessors check the
 * type first, then convert the stored value back. Arrays pass through PropertyConvert, which
 * converts their elements in both directions. Copying and comparison are left to the framework
 * variant.
 */
#include "OrvCore/Variant.h"

#include "OrvCore/Convert.h"
#include "OrvCore/PropertyConvert.h"
#include "OrvCore/Variant_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {

Variant::Variant() : m_pimpl(new VariantPrivate)
{
}

Variant::Variant(int value) : m_pimpl(new VariantPrivate(zrf::Variant(value)))
{
}

Variant::Variant(unsigned int value) : m_pimpl(new VariantPrivate(zrf::Variant(value)))
{
}

Variant::Variant(double value) : m_pimpl(new VariantPrivate(zrf::Variant(value)))
{
}

Variant::Variant(float value) : m_pimpl(new VariantPrivate(zrf::Variant(value)))
{
}

Variant::Variant(bool value) : m_pimpl(new VariantPrivate(zrf::Variant(value)))
{
}

Variant::Variant(const Vec3d& value) : m_pimpl(new VariantPrivate(zrf::Variant(Convert::toZrfVec3d(value))))
{
}

Variant::Variant(const Color3f& value) : m_pimpl(new VariantPrivate(zrf::Variant(Convert::toZrfColor3f(value))))
{
}

Variant::Variant(const Str& value) : m_pimpl(new VariantPrivate(zrf::Variant(Convert::toZrfString(value))))
{
}

// Without this overload a string literal would become a BOOL, since the built-in conversion from
// pointer to bool is preferred over constructing a Str.
Variant::Variant(const char* value) : m_pimpl(new VariantPrivate(zrf::Variant(zrf::String(value))))
{
}

Variant::Variant(const std::vector<Variant>& elements)
    : m_pimpl(new VariantPrivate(zrf::Variant(PropertyConvert::toZrfVariantArray(elements))))
{
}

// Creates a separate private part, so a later assignment to one variant does not change the other.
Variant::Variant(const Variant& other) : m_pimpl(new VariantPrivate(other.m_pimpl->m_variant))
{
}

Variant::~Variant()
{
}

Variant& Variant::operator=(const Variant& other)
{
    m_pimpl->m_variant = other.m_pimpl->m_variant;
    return *this;
}

Variant::Type Variant::type() const
{
    // The cast relies on both enums using the same numbers from INVALID to ARRAY. Anything outside
    // that range is reported and treated as INVALID, so isValid() is false for it too.
    const zrf::Variant::Type type = m_pimpl->m_variant.type();
    if (type >= zrf::Variant::INVALID && type <= zrf::Variant::ARRAY) return static_cast<Type>(type);
    ZRF_FAIL_MSG("Unhandled variant type");
    return INVALID;
}

bool Variant::isValid() const
{
    return type() != INVALID;
}

int Variant::getInt() const
{
    // The check comes before the framework's accessor is reached: a UINT 1 read here gives 0, not
    // 1.
    ZRF_ASSERT_RETURN_VALUE(type() == INT, 0);
    return m_pimpl->m_variant.getInt();
}

unsigned int Variant::getUInt() const
{
    ZRF_ASSERT_RETURN_VALUE(type() == UINT, 0u);
    return m_pimpl->m_variant.getUInt();
}

double Variant::getDouble() const
{
    ZRF_ASSERT_RETURN_VALUE(type() == DOUBLE, 0.0);
    return m_pimpl->m_variant.getDouble();
}

float Variant::getFloat() const
{
    ZRF_ASSERT_RETURN_VALUE(type() == FLOAT, 0.0f);
    return m_pimpl->m_variant.getFloat();
}

bool Variant::getBool() const
{
    ZRF_ASSERT_RETURN_VALUE(type() == BOOL, false);
    return m_pimpl->m_variant.getBool();
}

Vec3d Variant::getVec3d() const
{
    ZRF_ASSERT_RETURN_VALUE(type() == VEC3D, Vec3d());
    return Convert::toVec3d(m_pimpl->m_variant.getVec3d());
}

Color3f Variant::getColor3f() const
{
    ZRF_ASSERT_RETURN_VALUE(type() == COLOR3F, Color3f());
    return Convert::toColor3f(m_pimpl->m_variant.getColor3f());
}

Str Variant::getString() const
{
    ZRF_ASSERT_RETURN_VALUE(type() == STRING, Str());
    return Convert::toStr(m_pimpl->m_variant.getString());
}

std::vector<Variant> Variant::getArray() const
{
    ZRF_ASSERT_RETURN_VALUE(type() == ARRAY, std::vector<Variant>());
    // Each element converted from where it is stored: the array is not copied whole first.
    return PropertyConvert::toVariantArray(m_pimpl->m_variant.arrayElements());
}

bool Variant::operator==(const Variant& rhs) const
{
    return m_pimpl->m_variant == rhs.m_pimpl->m_variant;
}

bool Variant::operator!=(const Variant& rhs) const
{
    // Defined as the negation of ==, so a variant holding NaN is unequal to itself.
    return !(*this == rhs);
}

} // namespace orv
