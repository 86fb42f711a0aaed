/*
 * Converts strings, vectors, matrices, boxes, planes, colours and arrays between the XQ types and
 * their zrf counterparts by copying their values. The functions share no state and can be called
 * in any order. Larger conversions build on the small ones: boxes go corner by corner through
 * toVec3d and toXQVector, and vector arrays go item by item through toVec3f, so a change to one of
 * those reaches its callers too.
 */
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"

zrf::String XQZrfConvertApi::toString(XQString const& s)
{
    return zrf::String(~s);
}

XQString XQZrfConvertApi::toXQString(zrf::String const& s)
{
    // Only the pointer is handed over, not the length, so the text ends at the first null
    // character.
    return XQString(s.c_str());
}

std::wstring XQZrfConvertApi::toStdWString(std::string const& s)
{
    std::wstring result;
    result.reserve(s.size());
    // The cast to signed char makes the result the same whether plain char is signed or not. Bytes
    // up to 127 keep their value, while 0xE9 is sign-extended from -23 and becomes 0xFFE9 where
    // wchar_t has 16 bits.
    for (char c : s)
        result.push_back(static_cast<wchar_t>(static_cast<signed char>(c)));
    return result;
}

zrf::Vector3<double> XQZrfConvertApi::toVec3d(XQVector const& v)
{
    return zrf::Vector3<double>(v.x, v.y, v.z);
}

zrf::Vector3<double> XQZrfConvertApi::toVec3d(XQVectorFloat const& v)
{
    return zrf::Vector3<double>(v.x, v.y, v.z);
}

zrf::Vector3<float> XQZrfConvertApi::toVec3f(XQVector const& v)
{
    return zrf::Vector3<float>(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

zrf::Vector3<float> XQZrfConvertApi::toVec3f(XQVectorFloat const& v)
{
    return zrf::Vector3<float>(v.x, v.y, v.z);
}

XQVector XQZrfConvertApi::toXQVector(zrf::Vector3<double> const& v)
{
    return XQVector(v.x(), v.y(), v.z());
}

// Widening float to double is exact, so a vector sent back through toVec3f keeps its values.
XQVector XQZrfConvertApi::toXQVector(zrf::Vector3<float> const& v)
{
    return XQVector(v.x(), v.y(), v.z());
}

zrf::Matrix4<double> XQZrfConvertApi::toMat4d(XQMatrix4 const& m)
{
    zrf::Matrix4<double> result;
    double* out = result.ptr();
    for (int i = 0; i < 4; ++i)
    {
        // Row i of the index operator is a run of four doubles that lands at 4 * i in the flat
        // storage: i = 2, j = 1 goes to out[9]. toXQMatrix4 uses the same formula, which makes the
        // two inverses of each other.
        const double* column = m[i];
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = column[j];
    }
    return result;
}

XQMatrix4 XQZrfConvertApi::toXQMatrix4(zrf::Matrix4<double> const& m)
{
    XQMatrix4 result;
    const double* in = m.ptr();
    for (int i = 0; i < 4; ++i)
    {
        double* column = result[i];
        for (int j = 0; j < 4; ++j)
            column[j] = in[4 * i + j];
    }
    return result;
}

zrf::BoundingBox XQZrfConvertApi::toBoundingBox(XQBox const& box)
{
    zrf::BoundingBox result;
    // The corners are read only from a valid box; otherwise the result stays as constructed.
    if (box.IsValid())
    {
        result.add(toVec3d(box.GetMin()));
        result.add(toVec3d(box.GetMax()));
    }
    return result;
}

XQBox XQZrfConvertApi::toXQBox(zrf::BoundingBox const& box)
{
    XQBox result;
    // Add extends the box, so it has to start out empty for the two corners alone to define it.
    result.Reset();
    if (box.isValid())
    {
        result.Add(toXQVector(box.min()));
        result.Add(toXQVector(box.max()));
    }
    return result;
}

zrf::Plane XQZrfConvertApi::toPlane(XQPlane const& plane)
{
    // The four coefficients pass unchanged, with no normalisation or change of sign here.
    return zrf::Plane(plane.a, plane.b, plane.c, plane.d);
}

XQPlane XQZrfConvertApi::toXQPlane(zrf::Plane const& plane)
{
    return XQPlane(plane.A(), plane.B(), plane.C(), plane.D());
}

zrf::Color3f XQZrfConvertApi::toColor3f(XQByteColor const& color)
{
    return zrf::Color3f(zrf::Color3ub(color.r, color.g, color.b));
}

zrf::Color3f XQZrfConvertApi::toColor3f(XQRGBColor const& color)
{
    return zrf::Color3f(color.r, color.g, color.b);
}

zrf::Color3ub XQZrfConvertApi::toColor3ub(XQByteColor const& color)
{
    return zrf::Color3ub(color.r, color.g, color.b);
}

XQByteColor XQZrfConvertApi::toXQByteColor(zrf::Color3f const& color)
{
    return XQByteColor(XQRGBColor(color.r(), color.g(), color.b()));
}

zrf::ref<zrf::Array<zrf::Vector3<float>>> XQZrfConvertApi::toVec3fArray(XQVectorArray const& vectors)
{
    zrf::ref<zrf::Array<zrf::Vector3<float>>> result = new zrf::Array<zrf::Vector3<float>>;
    const int count = vectors.GetNumItems();
    if (count > 0)
    {
        result->resize(static_cast<size_t>(count));
        // The pointer is taken after resize, since resizing can move the storage.
        zrf::Vector3<float>* out = result->ptr();
        const XQVector* in = vectors.GetData();
        for (int i = 0; i < count; ++i)
            out[i] = toVec3f(in[i]);
    }
    return result;
}

zrf::ref<zrf::Array<float>> XQZrfConvertApi::toFloatArray(XQRealArray const& values)
{
    zrf::ref<zrf::Array<float>> result = new zrf::Array<float>;
    const int count = values.GetNumItems();
    if (count > 0)
    {
        result->resize(static_cast<size_t>(count));
        float* out = result->ptr();
        const double* in = values.GetData();
        // Whole numbers above 2^24 may change here: 16777217.0 becomes 16777216.0f.
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<float>(in[i]);
    }
    return result;
}

XQIntArray XQZrfConvertApi::toXQIntArray(std::vector<int> const& values)
{
    XQIntArray result;
    // data() of an empty vector may be null, so the copy is skipped.
    if (!values.empty())
        result.CopyData(values.data(), static_cast<int>(values.size()), 0);
    return result;
}
