// Typed value entries and the XML value helpers of XQFxAccess.
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"

#include "LibCore/zrfCLocale.h"
#include "LibCore/zrfWorkCounter.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQFileFunctions.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQUtils.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// The vector reads and writes below copy entries as raw bytes, 12 to a value; any padding in
// XQVectorFloat would shift every vector after the first.
static_assert(sizeof(XQVectorFloat) == 12, "vector entries are three packed floats");

namespace {

// Bytes of an entry's values allocated before any is read; the array grows with the bytes produced after.
constexpr uint64_t kValuesFirstBytes = 1u << 20;

// Extracts an entry into the array, which gets its whole values of valueSize bytes (little-endian on disk);
// bytes after the last whole value are read and dropped. The array grows with the bytes the entry produces
// (doubling, never beyond the declared size): its declared size alone allocates no more than the first
// kValuesFirstBytes.
template <class Array>
bool valuesRead(XQFxAccess* access, XQString const& name, unsigned int valueSize, bool swap4, Array* values)
{
    values->Free();
    uint64_t numBytes = 0;
    if (!access->GetEntrySize(name, &numBytes)) return false;
    // Item counts are ints, so an entry this large is never put into the array. The result is then
    // whatever ReadDataInto gives for a null buffer of size 0, and the array stays empty.
    if (numBytes > static_cast<uint64_t>(INT_MAX)) return access->ReadDataInto(name, nullptr, 0);
    const int count = static_cast<int>(numBytes / valueSize);
    // One more slot takes the bytes of a partial last value, so that chunks can be copied without
    // trimming. With 26 bytes and 12-byte values, count is 2 and slots is 3; the last 2 bytes land
    // in the third slot, which the final item count leaves out.
    const int slots = count + (numBytes % valueSize != 0 ? 1 : 0);
    uint64_t done = 0;
    const bool read = slots == 0 || access->ReadDataStream(name, [&](unsigned char const* bytes, size_t n) {
        // An entry that produces more than its declared size is stopped before the copy could run
        // past the slots.
        if (done + n > numBytes) return false;
        // Rounds up to whole values, as a chunk may end inside one: 13 bytes of 4-byte values need
        // (13 + 3) / 4 = 4 slots.
        const uint64_t needed = (done + n + valueSize - 1) / valueSize;
        if (needed > static_cast<uint64_t>(values->GetNumAllocated()))
        {
            // For 4-byte values the first allocation is 262144 slots, the next 524288, and so on;
            // one large chunk may raise this to needed. The cap at slots can't fall below needed,
            // since done + n is at most numBytes.
            uint64_t next = std::max<uint64_t>(kValuesFirstBytes / valueSize, 2 * static_cast<uint64_t>(values->GetNumAllocated()));
            next = std::min<uint64_t>(std::max(next, needed), static_cast<uint64_t>(slots));
            values->Realloc(static_cast<int>(next), -1, false);
        }
        // The offset is counted in bytes because the previous chunk may have ended in the middle
        // of a value. GetData() is asked again for each chunk, as growing the array can move its
        // storage.
        std::memcpy(reinterpret_cast<unsigned char*>(values->GetData()) + done, bytes, n);
        done += n;
        return true;
    });
    // An entry that ends early fails too, and the caller gets an empty array rather than a partly
    // filled one.
    if (!read || done != numBytes)
    {
        values->Free();
        return false;
    }
    values->SetNumItems(count);
    // Each value read is a unit of the program's work.
    zrf::WorkCounter::add(count);
    // Swapping works on 4-byte units, so a 12-byte vector counts as three: 10 vectors give 30
    // units. It runs after the last chunk because a chunk border may split a unit.
    if (swap4 && XQIsBigEndian() && count > 0)
        XQByteSwap(reinterpret_cast<unsigned char*>(values->GetData()), 4, static_cast<unsigned int>(static_cast<uint64_t>(count) * valueSize / 4));
    return true;
}

// Writes numBytes of values (4-byte units swapped on big-endian machines, in a copy).
bool valuesWrite(XQFxAccess* access, XQString const& name, void const* data, size_t numBytes, bool swap4)
{
    // The same limit as in valuesRead, so whatever is written here is small enough to be read back
    // into an array. It also keeps the casts to unsigned int below exact.
    if (numBytes > 0x7fffffffu) return false;
    if (swap4 && XQIsBigEndian() && numBytes >= 4)
    {
        // The data belongs to the caller and is const, so the swap is done on a copy.
        std::vector<unsigned char> copy(static_cast<unsigned char const*>(data), static_cast<unsigned char const*>(data) + numBytes);
        XQByteSwap(copy.data(), 4, static_cast<unsigned int>(numBytes / 4));
        return access->WriteDataRaw(name, copy.data(), static_cast<unsigned int>(numBytes), false);
    }
    return access->WriteDataRaw(name, data, static_cast<unsigned int>(numBytes), false);
}

} // namespace

bool XQFxAccess::ReadDataInt(XQString const& name, XQIntArray* values)
{
    return valuesRead(this, name, 4, true, values);
}

bool XQFxAccess::ReadDataFloat(XQString const& name, XQFloatArray* values)
{
    return valuesRead(this, name, 4, true, values);
}

bool XQFxAccess::ReadDataVectorAsFloat(XQString const& name, XQVectorFloatArray* values)
{
    return valuesRead(this, name, 12, true, values);
}

// Single bytes have no byte order, hence no swap; with a value size of 1 there is no partial last
// value either.
bool XQFxAccess::ReadData(XQString const& name, XQUbyteArray* values)
{
    return valuesRead(this, name, 1, false, values);
}

bool XQFxAccess::ReadDataString(XQString const& name, XQString* text)
{
    *text = XQString(L"");
    std::shared_ptr<XQFxZipRawData const> raw = ReadText(name, LOG_ERRORS, false);
    if (!raw) return false;
    // An entry without bytes is a valid empty string, not a failure, and its data pointer is not
    // touched.
    if (raw->NumBytes() == 0) return true;
    // Every byte counts: up to the first zero byte, or the whole entry when it has none.
    char const* bytes = reinterpret_cast<char const*>(raw->DataPtr());
    void const* zero = std::memchr(bytes, 0, raw->NumBytes());
    const size_t length = zero ? static_cast<size_t>(static_cast<char const*>(zero) - bytes) : raw->NumBytes();
    *text = XQString(zrf::String::fromUtf8(bytes, length));
    return true;
}

bool XQFxAccess::WriteDataInt(XQString const& name, XQIntArray const& values)
{
    // The count is widened before the multiplication: 600 million ints make 2400000000 bytes,
    // which valuesWrite refuses, whereas an int product would overflow first.
    if (valuesWrite(this, name, values.GetData(), static_cast<size_t>(values.GetNumItems()) * 4, true)) return true;
    ZRF_LOG_ERROR(m_logger, "Could not write integer data.");
    return false;
}

bool XQFxAccess::WriteDataFloat(XQString const& name, XQFloatArray const& values)
{
    if (valuesWrite(this, name, values.GetData(), static_cast<size_t>(values.GetNumItems()) * 4, true)) return true;
    ZRF_LOG_ERROR(m_logger, "Could not write float data.");
    return false;
}

bool XQFxAccess::WriteDataVectorAsFloat(XQString const& name, XQVectorFloatArray const& values)
{
    if (valuesWrite(this, name, values.GetData(), static_cast<size_t>(values.GetNumItems()) * 12, true)) return true;
    ZRF_LOG_ERROR(m_logger, "Could not write float vector integer data.");
    return false;
}

bool XQFxAccess::WriteData(XQString const& name, XQUbyteArray const& values)
{
    if (valuesWrite(this, name, values.GetData(), static_cast<size_t>(values.GetNumItems()), false)) return true;
    ZRF_LOG_ERROR(m_logger, "Could not write unsigned byte data.");
    return false;
}

bool XQFxAccess::WriteDataString(XQString const& name, XQString const& text)
{
    // The project's UTF-8 codec cannot fail (invalid units become U+FFFD).
    const std::string bytes = zrf::String(text).toUtf8String();
    // The size includes the zero byte that c_str() provides, so even an empty text makes an entry
    // of one byte. ReadDataString ends the text at that byte, and would also end it at a zero
    // character inside the text.
    if (WriteDataRaw(name, bytes.c_str(), static_cast<unsigned int>(bytes.size() + 1), false)) return true;
    ZRF_LOG_ERROR(m_logger, "Could not write string.");
    return false;
}

// Adds one child per value, named Value0, Value1 and so on. If a child can't be added, those
// already added stay in the element.
bool XQFxAccess::SetIntArray(zrf::XmlElement* element, XQIntArray const& values)
{
    if (!element) return false;
    zrf::CLocaleScope cLocale;
    for (int i = 0; i < values.GetNumItems(); ++i)
    {
        zrf::XmlElement* child = element->addChildElement(XQString::MakeForm("Value%d", i));
        if (!child) return false;
        child->setValueText(XQString::MakeForm("%d", values[i]));
    }
    return true;
}

// Appends to the array without clearing it, so the caller decides what it holds beforehand. Values
// are taken in document order from every child element, whatever its name; text that doesn't start
// with a number counts as 0.
void XQFxAccess::GetIntArray(zrf::XmlElement const* element, XQIntArray* values)
{
    if (!element) return;
    for (zrf::XmlElement const* child = element->firstChildElement(); child; child = child->nextSiblingElement())
    {
        const std::string text = child->valueText().toUtf8String();
        values->AddGrow(static_cast<int>(std::strtol(text.c_str(), nullptr, 10)));
    }
}

bool XQFxAccess::SetMatrix(zrf::XmlElement* element, XQMatrix4 const& matrix)
{
    if (!element) return false;
    // The decimal separator must be a point whatever the program's locale, because GetMatrix
    // parses with the C locale.
    zrf::CLocaleScope cLocale;
    static char const* const rowNames[4] = {"Row1", "Row2", "Row3", "Row4"};
    for (int k = 0; k < 4; ++k)
    {
        // The text row is the second index of the matrix: Row1 holds matrix[0][0], matrix[1][0],
        // matrix[2][0] and matrix[3][0]. GetMatrix relies on the same order.
        const XQString text = XQString::MakeForm("%f %f %f %f", matrix[0][k], matrix[1][k], matrix[2][k], matrix[3][k]);
        if (!element->addChildElement(rowNames[k], text)) return false;
    }
    return true;
}

// Reads what SetMatrix writes. A missing row is no error and keeps the values the matrix already
// has, so the caller should preset it. A malformed row makes the result false, but the remaining
// rows are still read.
bool XQFxAccess::GetMatrix(zrf::XmlElement const* element, XQMatrix4* matrix)
{
    if (!element) return false;
    static char const* const rowNames[4] = {"Row1", "Row2", "Row3", "Row4"};
    bool ok = true;
    for (int k = 0; k < 4; ++k)
    {
        zrf::XmlElement const* row = element->firstChildElement(rowNames[k]);
        if (!row) continue;
        const std::string text = row->valueText().toUtf8String();
        float values[4];
        int count = 0;
        bool rowOk = true;
        char const* p = text.c_str();
        // Stops after four numbers, so further text behind the fourth is ignored, while a row such
        // as "1 2 3" ends with count 3 and is rejected below.
        while (rowOk && count < 4)
        {
            while (*p == ' ' || *p == '\t') ++p;
            if (!*p) break;
            char* end = nullptr;
            const float v = strtof_l(p, &end, zrf::cLocale());
            // A number must end at a blank, a tab or the end of the text: "1.5x" parses as 1.5 but
            // stops at the x, so the row is refused.
            if (end == p || (*end && *end != ' ' && *end != '\t')) rowOk = false;
            else values[count++] = v;
            p = end;
        }
        if (!rowOk || count < 4)
        {
            ok = false;
            continue;
        }
        // The matrix is touched only once all four numbers are known, so a refused row keeps its
        // old values.
        for (int j = 0; j < 4; ++j) (*matrix)[j][k] = static_cast<double>(values[j]);
    }
    return ok;
}
