/*
 * Translates values between the public types and the framework's, in both directions. Vectors and
 * colours are rebuilt component by component, while matrices, strings and rays go through the
 * private classes that hold the framework object. The functions keep no state, so they can be
 * called in any order.
 */
#include "OrvCore/Convert.h"

#include "OrvCore/BoundingBox_p.h"
#include "OrvCore/Mat4d_p.h"
#include "OrvCore/Ray_p.h"
#include "OrvCore/Str_p.h"

#include "LibCore/zrfArray.h"

#include <utility>

namespace orv {

Vec3d Convert::toVec3d(const zrf::Vector3<double>& v)
{
    return Vec3d(v.x(), v.y(), v.z());
}

Vec3d Convert::toVec3d(const zrf::Vector3<float>& v)
{
    return Vec3d(v.x(), v.y(), v.z());
}

zrf::Vector3<double> Convert::toZrfVec3d(const Vec3d& v)
{
    return zrf::Vector3<double>(v.x(), v.y(), v.z());
}

zrf::Vector3<float> Convert::toZrfVec3f(const Vec3d& v)
{
    return zrf::Vector3<float>(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}

zrf::Matrix4<double> Convert::toZrfMat4d(const Mat4d& m)
{
    return Mat4dPrivate::toZrf(m);
}

Mat4d Convert::toMat4d(const zrf::Matrix4<double>& m)
{
    return Mat4dPrivate::fromZrf(m);
}

BoundingBox Convert::toBoundingBox(const zrf::BoundingBox& box)
{
    // Every invalid box becomes the one empty box: corners (1, 0, 0) and (0, 0, 0) are not carried
    // over, since the minimum exceeds the maximum on x.
    if (!box.isValid()) return BoundingBox();
    return BoundingBox(toVec3d(box.min()), toVec3d(box.max()));
}

zrf::BoundingBox Convert::toZrfBoundingBox(const BoundingBox& box)
{
    if (!box.isValid()) return zrf::BoundingBox();
    return BoundingBoxPrivate::toZrf(box);
}

Color3f Convert::toColor3f(const zrf::Color3f& color)
{
    // Filled through the reference accessors because the three-argument constructor would assert
    // on components outside the range.
    Color3f result;
    result.r() = color.r();
    result.g() = color.g();
    result.b() = color.b();
    return result;
}

zrf::Color3f Convert::toZrfColor3f(const Color3f& color)
{
    return zrf::Color3f(color.r(), color.g(), color.b());
}

Color4f Convert::toColor4f(const zrf::Color4f& color)
{
    return Color4f(color.r(), color.g(), color.b(), color.a());
}

zrf::Color4f Convert::toZrfColor4f(const Color4f& color)
{
    return zrf::Color4f(color.r(), color.g(), color.b(), color.a());
}

Str Convert::toStr(const zrf::String& str)
{
    return StrPrivate::fromZrf(str);
}

Str Convert::toStr(zrf::String&& str)
{
    // A named rvalue reference is an lvalue, so without std::move this would pass the string on as
    // one to copy.
    return StrPrivate::fromZrf(std::move(str));
}

zrf::String Convert::toZrfString(const Str& str)
{
    return StrPrivate::toZrf(str);
}

std::string Convert::toStdString(const std::wstring& str)
{
    return zrf::String(str.c_str()).toUtf8String();
}

std::wstring Convert::toStdWString(const std::string& str)
{
    // Sized in bytes, not characters: the two UTF-8 bytes C3 A9 become U+00C3 and U+00A9. For text
    // beyond ASCII this therefore does not reverse toStdString().
    std::wstring result(str.size(), L'\0');
    for (size_t i = 0; i < str.size(); ++i) result[i] = toWChar(str[i]);
    return result;
}

wchar_t Convert::toWChar(char ch)
{
    // Where char is signed, byte 0xE9 is -23 and a direct cast would extend its sign; going
    // through unsigned char gives 0x00E9.
    return static_cast<wchar_t>(static_cast<unsigned char>(ch));
}

zrf::ref<zrf::Ray> Convert::toZrfRay(const Ray& ray)
{
    return zrf::ref<zrf::Ray>(new zrf::Ray(RayPrivate::toZrf(ray)));
}

void Convert::toStdVector(const zrf::Array<zrf::Vector3<float>>* from, std::vector<Vec3d>* to)
{
    // Neither pointer may be null. Earlier contents of the target are dropped even when the source
    // is empty.
    to->clear();
    const size_t count = from->size();
    to->reserve(count);
    for (size_t i = 0; i < count; ++i) to->push_back(toVec3d((*from)[i]));
}

void Convert::toStdVector(const zrf::Array<zrf::Vector2<float>>* from, std::vector<Vec2f>* to)
{
    to->clear();
    const size_t count = from->size();
    to->reserve(count);
    for (size_t i = 0; i < count; ++i) to->push_back(Vec2f((*from)[i].x(), (*from)[i].y()));
}

} // namespace orv
