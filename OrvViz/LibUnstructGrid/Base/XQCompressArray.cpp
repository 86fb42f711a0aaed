// The byte-array forms of the compression wrappers.

#include "LibUnstructGrid/Base/XQCompress.h"

#include "LibUnstructGrid/Base/XQUbyteArray.h"

#include <climits>
#include <cstdint>

namespace
{

// Smallest trial buffer for compressing an array.
constexpr int MIN_COMPRESS_BUFFER = 64;

} // namespace

bool XQCompress(XQUbyteArray const& source, XQUbyteArray* dest)
{
    // Compressing in place is refused because dest is reallocated below, before the source is
    // read.
    if (!dest || dest == &source)
    {
        return false;
    }
    int const sourceCount = source.GetNumItems();
    // The product is formed in 64 bits because it can exceed int: 600,000,000 bytes give
    // 2,400,000,000, which is then cut to INT_MAX. A 10-byte source gives 40 and is raised to 64.
    int64_t size = static_cast<int64_t>(sourceCount) * 4;
    if (size < MIN_COMPRESS_BUFFER)
    {
        size = MIN_COMPRESS_BUFFER;
    }
    if (size > INT_MAX)
    {
        size = INT_MAX;
    }
    dest->Alloc(static_cast<int>(size), -1, true);
    if (sourceCount == 0 || !source.GetData() || !dest->GetData())
    {
        return false;
    }
    unsigned int destLen = static_cast<unsigned int>(size);
    // bzip2 takes a non-const input pointer but only reads it.
    char* input = reinterpret_cast<char*>(const_cast<unsigned char*>(source.GetData()));
    if (!XQCompress(reinterpret_cast<char*>(dest->GetData()), &destLen, input,
                    static_cast<unsigned int>(sourceCount), nullptr))
    {
        return false;
    }
    // Brings the count down from the trial size to the length of the stream, so that the array can
    // be handed to XQDecompress as it is.
    dest->SetNumItems(static_cast<int>(destLen));
    return true;
}

bool XQDecompress(XQUbyteArray const& source, XQUbyteArray* dest, int uncompressedSize)
{
    // A negative size must stop here, as the cast to unsigned below would turn it into a huge
    // room.
    if (!dest || uncompressedSize < 0)
    {
        return false;
    }
    // The in-place form calls back with a separate source object, so this branch is not taken a
    // second time.
    if (dest == &source)
    {
        return XQDecompress(dest, uncompressedSize);
    }
    int const sourceCount = source.GetNumItems();
    if (uncompressedSize == 0 && sourceCount == 0)
    {
        dest->Free();
        return true;
    }
    dest->Alloc(uncompressedSize, -1, true);
    if (sourceCount == 0 || !source.GetData() || !dest->GetData())
    {
        return false;
    }
    unsigned int destLen = static_cast<unsigned int>(uncompressedSize);
    char* input = reinterpret_cast<char*>(const_cast<unsigned char*>(source.GetData()));
    if (!XQDecompress(reinterpret_cast<char*>(dest->GetData()), &destLen, input,
                      static_cast<unsigned int>(sourceCount)))
    {
        return false;
    }
    // A stream that ends early would leave the tail undefined: the size given must be the size stored.
    return destLen == static_cast<unsigned int>(uncompressedSize);
}

bool XQDecompress(XQUbyteArray* data, int uncompressedSize)
{
    if (!data)
    {
        return false;
    }
    // The separate object is required: passing data as both arguments would lead back to this
    // function without end.
    XQUbyteArray const compressed(*data);
    return XQDecompress(compressed, data, uncompressedSize);
}
