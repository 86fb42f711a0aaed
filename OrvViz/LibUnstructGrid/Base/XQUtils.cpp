/*
 * Converts between text and values for the data libraries, and helps with time stamps and
 * user-defined IDs. The parsers fill local variables first and write the caller's result only
 * after the whole text has been accepted. The string encoders and decoders share the Unicode
 * helpers in the anonymous namespace and treat one wchar_t as one whole code point. For IDs,
 * XQSortUserIDs must run first, because XQConvertIDsToIndices searches through the order it
 * produces.
 */
#include "LibUnstructGrid/Base/XQUtils.h"

#include <climits>

#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQSort.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVector.h"

#include "LibCore/zrfCLocale.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <unordered_set>
#include <vector>

namespace
{

constexpr char const* UNSTRUCT_LOGGER = "orv.zrf.unstruct";
// Stands in for malformed UTF-8 when decoding and for characters that are not scalar values when
// writing 16-bit units.
constexpr wchar_t REPLACEMENT_CHARACTER = 0xFFFD;
// Widest value span de-duplicated through a bitmap (8 MB) instead of a hash set.
constexpr int64_t MAX_BITMAP_SPAN = int64_t(1) << 26;

zrf::Logger* UnstructLogger()
{
    return ZRF_LOGGER(zrf::String(UNSTRUCT_LOGGER));
}

// Surrogates D800..DFFF are excluded because they have meaning only as halves of a 16-bit pair.
bool IsScalarValue(uint32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Decodes UTF-8 from bytes[0..count); malformed, overlong, surrogate and truncated sequences give U+FFFD.
std::vector<wchar_t> DecodeUtf8(unsigned char const* bytes, size_t count)
{
    std::vector<wchar_t> out;
    // Each output character uses up at least one input byte, so count is enough room.
    out.reserve(count);
    size_t i = 0;
    while (i < count)
    {
        unsigned char const lead = bytes[i];
        if (lead < 0x80)
        {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t code = 0;
        // Smallest code that needs this sequence length. Anything lower is an overlong form: C0 80
        // decodes to 0, which is below 0x80, and gives U+FFFD.
        uint32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0)
        {
            extra = 1;
            code = lead & 0x1F;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            extra = 2;
            code = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            extra = 3;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        else
        {
            // A stray continuation byte or a lead of F8 and above is replaced on its own, and
            // decoding resumes at the next byte.
            out.push_back(REPLACEMENT_CHARACTER);
            ++i;
            continue;
        }
        size_t k = 1;
        for (; k <= static_cast<size_t>(extra); ++k)
        {
            if (i + k >= count || (bytes[i + k] & 0xC0) != 0x80)
            {
                break;
            }
            // Each continuation byte adds six bits. E2 82 AC starts with code 2, becomes 0x82 and
            // ends as 0x20AC.
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        if (k <= static_cast<size_t>(extra))
        {
            // Truncated sequence: one replacement, continue at the byte that broke it.
            out.push_back(REPLACEMENT_CHARACTER);
            // k counts the lead and the continuation bytes accepted so far, so it is at least 1
            // and the loop always advances. E2 82 41 gives one U+FFFD, then "A".
            i += k;
            continue;
        }
        out.push_back(code >= minimum && IsScalarValue(code) ? static_cast<wchar_t>(code) : REPLACEMENT_CHARACTER);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Appends the UTF-8 form of a scalar value.
void EncodeUtf8(uint32_t c, std::vector<char>* out)
{
    if (c < 0x80)
    {
        out->push_back(static_cast<char>(c));
    }
    else if (c < 0x800)
    {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else
    {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

XQString FromWideBuffer(std::vector<wchar_t>* text)
{
    // The added zero ends the text and also gives an empty vector a valid pointer to pass on. The
    // caller's vector is changed by this.
    text->push_back(0);
    return XQString(text->data());
}

} // namespace

bool XQStrToFloat(XQString const& text, float* value)
{
    float parsed = 0.0f;
    // %f expects the decimal separator of the current locale, so this scope must stay alive across
    // the swscanf call. Text after the number is ignored: "2.5mm" gives 2.5.
    const zrf::CLocaleScope cNumbers;
    if (!value || text.IsBlank() || std::swscanf(~text, L"%f", &parsed) != 1)
    {
        return false;
    }
    *value = parsed;
    return true;
}

bool XQStrToDouble(XQString const& text, double* value)
{
    double parsed = 0.0;
    const zrf::CLocaleScope cNumbers;
    if (!value || text.IsBlank() || std::swscanf(~text, L"%lf", &parsed) != 1)
    {
        return false;
    }
    *value = parsed;
    return true;
}

bool XQStrToInt(XQString const& text, int* value)
{
    int parsed = 0;
    // No locale scope is needed here, because %d reads no decimal separator.
    if (!value || text.IsBlank() || std::swscanf(~text, L"%d", &parsed) != 1)
    {
        return false;
    }
    *value = parsed;
    return true;
}

bool XQStrToVector(XQString const& text, XQVector* vector, bool commaSeparated)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // A space in the format matches any amount of white space, including none, so "1,2,3" and "1 ,
    // 2 , 3" both parse. With the comma format "1 2 3" stops after one number and fails.
    wchar_t const* format = commaSeparated ? L" %lf , %lf , %lf " : L" %lf %lf %lf ";
    const zrf::CLocaleScope cNumbers;
    if (!vector || text.IsBlank() || std::swscanf(~text, format, &x, &y, &z) != 3)
    {
        return false;
    }
    vector->Set(x, y, z);
    return true;
}

bool XQStrToColor(XQString const& text, XQByteColor* color, bool commaSeparated, bool allowClamp)
{
    int rgb[3] = {0, 0, 0};
    wchar_t const* format = commaSeparated ? L" %d , %d , %d " : L" %d %d %d ";
    if (!color || text.IsBlank() || std::swscanf(~text, format, &rgb[0], &rgb[1], &rgb[2]) != 3)
    {
        return false;
    }
    bool clamped = false;
    for (int& channel : rgb)
    {
        // Limits each channel and remembers whether any had to change: 300, -5, 20 becomes 255, 0,
        // 20 with clamped true.
        int const limited = channel < 0 ? 0 : (channel > 255 ? 255 : channel);
        clamped = clamped || limited != channel;
        channel = limited;
    }
    if (clamped && !allowClamp)
    {
        return false;
    }
    color->Set(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
               static_cast<unsigned char>(rgb[2]));
    return true;
}

// Works in two passes: the tokens are expanded into collected, then duplicates are squeezed out in
// place. The output array is touched only after both have finished, so an error return leaves it
// as it was.
bool XQStrToIntArray(XQString text, XQIntArray* values)
{
    if (!values || text.IsBlank())
    {
        return false;
    }
    zrf::Logger* logger = UnstructLogger();
    std::vector<int> collected;
    bool found = false;
    for (XQString token = text.GetFirstToken(L',', &found); !token.IsNull(); token = text.GetNextToken(L',', &found))
    {
        if (token.IsBlank())
        {
            break;
        }
        int const hyphen = token.Find(L'-', 0, true, true);
        XQString const firstText = hyphen < 0 ? token : token.Left(hyphen);
        int first = 0;
        // A token that starts with a hyphen has no first number, so "-5" is reported as malformed
        // and not read as a negative value.
        if (firstText.IsBlank() || std::swscanf(~firstText, L"%d", &first) != 1)
        {
            ZRF_LOG_ERROR(logger, zrf::String("Invalid index list entry \"%1\"").arg(zrf::String(~token)));
            return false;
        }
        int last = first;
        if (hyphen >= 0)
        {
            XQString const lastText = token.Mid(hyphen + 1);
            if (lastText.IsBlank() || std::swscanf(~lastText, L"%d", &last) != 1)
            {
                ZRF_LOG_ERROR(logger, zrf::String("Invalid index list entry \"%1\"").arg(zrf::String(~token)));
                return false;
            }
        }
        // Computed in 64 bits because the distance between two ints can exceed an int. "4-7" gives
        // 4, while "7-4" gives -2 and is skipped without an error.
        int64_t const size = static_cast<int64_t>(last) - first + 1;
        if (size <= 0)
        {
            continue;
        }
        // Checked before expanding, so a huge range is refused before it takes memory. Repeated
        // values count towards the limit, since duplicates are removed only later.
        if (size > XQ_MAX_INDEX_LIST_VALUES ||
            static_cast<int64_t>(collected.size()) + size > XQ_MAX_INDEX_LIST_VALUES)
        {
            ZRF_LOG_ERROR(logger, zrf::String("Index list entry \"%1\" gives more than %2 values")
                                      .arg(zrf::String(~token))
                                      .arg(XQ_MAX_INDEX_LIST_VALUES));
            return false;
        }
        // The 64-bit counter lets the loop end when last is INT_MAX, where an int counter would
        // overflow.
        for (int64_t v = first; v <= last; ++v)
        {
            collected.push_back(static_cast<int>(v));
        }
    }
    // Distinct values in order of first appearance, in linear time: a bitmap over the value span when it
    // is small enough, a hash set otherwise.
    size_t distinct = 0;
    // Both branches compact collected while reading it. This works because distinct never passes
    // the read position. "3,1-4" collects 3, 1, 2, 3, 4 with span 4 and leaves 3, 1, 2, 4 in
    // front.
    if (!collected.empty())
    {
        auto const bounds = std::minmax_element(collected.begin(), collected.end());
        int64_t const span = static_cast<int64_t>(*bounds.second) - *bounds.first + 1;
        if (span <= MAX_BITMAP_SPAN)
        {
            int const lowest = *bounds.first;
            std::vector<bool> seen(static_cast<size_t>(span), false);
            for (int v : collected)
            {
                size_t const bit = static_cast<size_t>(static_cast<int64_t>(v) - lowest);
                if (!seen[bit])
                {
                    seen[bit] = true;
                    collected[distinct++] = v;
                }
            }
        }
        else
        {
            std::unordered_set<int> seen;
            seen.reserve(collected.size());
            for (int v : collected)
            {
                if (seen.insert(v).second)
                {
                    collected[distinct++] = v;
                }
            }
        }
    }
    // Reached when all ranges ran backwards, as in "7-4": the list is valid but empty, so the
    // array is cleared and the result is true.
    if (distinct == 0)
    {
        values->SetNumItems(0);
        return true;
    }
    values->Alloc(static_cast<int>(distinct), -1, true);
    std::copy(collected.begin(), collected.begin() + static_cast<std::ptrdiff_t>(distinct), values->GetData());
    return true;
}

float XQNiceNumber(float x)
{
    // The lower cut-off also keeps zero away from log10, which would return minus infinity.
    if (x < 0.0f || std::fabs(x) < 1e-30f)
    {
        return 0.0f;
    }
    // Splits x into a power of ten and a ratio. For 37 the power is 10 and the ratio 3.7, so the
    // factor 5 gives 50; for 70 the ratio 7 passes every step and gives 100.
    float const power = std::pow(10.0f, std::floor(std::log10(x)));
    float const ratio = x / power;
    float factor = 10.0f;
    if (ratio <= 1.0f)
    {
        factor = 1.0f;
    }
    else if (ratio <= 2.0f)
    {
        factor = 2.0f;
    }
    else if (ratio <= 5.0f)
    {
        factor = 5.0f;
    }
    return factor * power;
}

int XQGetNumDigits(unsigned int n)
{
    int digits = 0;
    // Each division drops one digit: 4070, 407, 40, 4, so four digits.
    for (; n > 0; n /= 10)
    {
        ++digits;
    }
    return digits;
}

unsigned int XQCreateHashKey(wchar_t const* text, int count)
{
    if (!text || count < 1)
    {
        return 0;
    }
    uint32_t hash = 0;
    uint32_t multiplier = 63689;
    for (int i = 0; i < count; ++i)
    {
        // The multiplier changes with each character, so the same characters in another order
        // usually give another key. Overflow wraps modulo 2^32 by the rules for unsigned
        // arithmetic. The first character meets a zero hash, so a single "A" gives 65.
        hash = hash * multiplier + static_cast<uint32_t>(text[i]);
        multiplier *= 378551u;
    }
    return hash;
}

unsigned int XQCreateHashKey(XQString const& text)
{
    return XQCreateHashKey(~text, text.Length());
}

char* XQStringToUTF8(XQString const& text, int& byteCount)
{
    int const length = text.Length();
    wchar_t const* chars = ~text;
    // Bytes are gathered in a vector first, so the early return for a bad character has no buffer
    // to release. The reserved size fits plain ASCII, and longer encodings make it grow.
    std::vector<char> bytes;
    bytes.reserve(static_cast<size_t>(length) + 1);
    for (int i = 0; i < length; ++i)
    {
        uint32_t const c = static_cast<uint32_t>(chars[i]);
        if (!IsScalarValue(c))
        {
            byteCount = -1;
            return nullptr;
        }
        EncodeUtf8(c, &bytes);
    }
    bytes.push_back(0);
    char* result = new char[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), result);
    // Includes the zero byte: a text holding only U+00E9 gives C3 A9 00 and a count of 3.
    byteCount = static_cast<int>(bytes.size());
    return result;
}

XQString XQStringFromUTF8(char const* bytes, int length)
{
    if (!bytes)
    {
        return XQString();
    }
    size_t count = 0;
    // The length test comes before the read, so with a positive length the bytes need no
    // terminator. With length 0 or less a terminating zero is required.
    while ((length <= 0 || count < static_cast<size_t>(length)) && bytes[count] != 0)
    {
        ++count;
    }
    unsigned char const* data = reinterpret_cast<unsigned char const*>(bytes);
    // Printable ASCII decodes to itself, so one decoder serves every text.
    std::vector<wchar_t> text = DecodeUtf8(data, count);
    return FromWideBuffer(&text);
}

unsigned char* XQStringToUCS2(XQString const& text, int& byteCount)
{
    int const length = text.Length();
    if (length == 0)
    {
        byteCount = -1;
        return nullptr;
    }
    wchar_t const* chars = ~text;
    std::vector<uint16_t> units;
    units.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
    {
        uint32_t c = static_cast<uint32_t>(chars[i]);
        if (!IsScalarValue(c))
        {
            c = REPLACEMENT_CHARACTER;
        }
        if (c >= 0x10000)
        {
            // Characters above U+FFFF are split into two units of ten bits each. U+1F600 leaves
            // 0xF600, which gives D83D and DE00.
            c -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 | (c >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 | (c & 0x3FF)));
        }
        else
        {
            units.push_back(static_cast<uint16_t>(c));
        }
    }
    unsigned char* result = new unsigned char[units.size() * 2];
    for (size_t k = 0; k < units.size(); ++k)
    {
        // The low byte is written first by shifting and masking, so the result does not depend on
        // the machine's byte order.
        result[2 * k] = static_cast<unsigned char>(units[k] & 0xFF);
        result[2 * k + 1] = static_cast<unsigned char>(units[k] >> 8);
    }
    byteCount = static_cast<int>(units.size() * 2);
    return result;
}

// Here count is in 16-bit units, whereas XQStringToUCS2 reports bytes, so its byteCount must be
// halved before it is passed back in.
XQString XQStringFromUCS2(unsigned char const* data, int count)
{
    std::vector<wchar_t> text;
    if (data && count > 0)
    {
        text.reserve(static_cast<size_t>(count));
        auto unitAt = [data](int k) { return static_cast<uint32_t>(data[2 * k] | (data[2 * k + 1] << 8)); };
        for (int k = 0; k < count; ++k)
        {
            uint32_t const unit = unitAt(k);
            if (unit == 0)
            {
                break;
            }
            // Testing k + 1 keeps the look at the following unit inside the data when a high
            // surrogate comes last.
            if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < count)
            {
                uint32_t const low = unitAt(k + 1);
                if (low >= 0xDC00 && low <= 0xDFFF)
                {
                    // Reverses the split of the encoder: D83D and DE00 give 0x10000 + 0xF400 +
                    // 0x200 = 0x1F600. The extra step of k then skips the low half.
                    text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                    ++k;
                    continue;
                }
            }
            // A surrogate without its partner is kept as it stands and not replaced.
            text.push_back(static_cast<wchar_t>(unit));
        }
    }
    return FromWideBuffer(&text);
}

wchar_t* XQStrnCat(wchar_t* dst, wchar_t const* first, wchar_t const* second, unsigned long size, bool replace)
{
    if (!dst || size == 0)
    {
        return dst;
    }
    unsigned long used = 0;
    // Looks for the end of the present text when appending, and also when replace is set but first
    // is null, which keeps dst. The bound stops the scan at size - 1 if no zero is found.
    if (!(replace && first))
    {
        while (used < size - 1 && dst[used] != 0)
        {
            ++used;
        }
    }
    for (wchar_t const* part : {first, second})
    {
        // One place stays free for the terminator. With size 6, "ab" plus "cd" and "ef" becomes
        // "abcde".
        for (; part && *part && used < size - 1; ++part)
        {
            dst[used++] = *part;
        }
    }
    dst[used] = 0;
    return dst;
}

void XQConvertNewlineToNull(wchar_t* text)
{
    if (!text)
    {
        return;
    }
    // Measured once up front, because the zeros written below would otherwise end the text early.
    // "a", line feed, "b" becomes two terminated strings in a row.
    size_t const length = std::wcslen(text);
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] == L'\n')
        {
            text[i] = 0;
        }
    }
}

void XQGetSystemTime(XQSystemTime* time, bool localTime)
{
    if (!time)
    {
        return;
    }
    std::time_t const now = std::time(nullptr);
    std::tm parts{};
    if (localTime)
    {
        localtime_r(&now, &parts);
    }
    else
    {
        gmtime_r(&now, &parts);
    }
    // The C library counts years from 1900 and months from 0.
    time->year = parts.tm_year + 1900;
    time->month = parts.tm_mon + 1;
    time->day = parts.tm_mday;
    time->hour = parts.tm_hour;
    time->minute = parts.tm_min;
    time->second = parts.tm_sec;
    time->milliseconds = 0;
}

int XQSystemTimeCompare(XQSystemTime const& a, XQSystemTime const& b)
{
    // Fields run from most to least significant, so the first difference decides. The record holds
    // no time zone, so both stamps must be local or both UTC for a meaningful result.
    int const left[] = {a.year, a.month, a.day, a.hour, a.minute, a.second, a.milliseconds};
    int const right[] = {b.year, b.month, b.day, b.hour, b.minute, b.second, b.milliseconds};
    for (int i = 0; i < 7; ++i)
    {
        if (left[i] != right[i])
        {
            return left[i] < right[i] ? -1 : 1;
        }
    }
    return 0;
}

XQString XQSystemTimeToString(XQSystemTime const& time)
{
    // No zone mark is written, so the reader must know whether the time was local or UTC.
    return XQString::MakeForm("%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                              time.minute, time.second);
}

// Converts in place, so a failure leaves the array part converted: 3, 0, 5 becomes 2, -1, 5 and
// returns false. Callers should not use the values after that.
bool XQArrayOneToZeroBased(int* values, int count)
{
    if (!values || count < 0)
    {
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        // Checked before decrementing so that INT_MIN from a file cannot overflow.
        if (values[i] < 1)
        {
            // Widened to 64 bits first, so the logged result is correct even for INT_MIN.
            ZRF_LOG_DEBUG(UnstructLogger(), zrf::String("Index below zero : %1. Node : %2")
                                                .arg(static_cast<int64_t>(values[i]) - 1)
                                                .arg(i));
            if (values[i] > INT_MIN)
            {
                --values[i];
            }
            return false;
        }
        --values[i];
    }
    return true;
}

bool XQSortUserIDs(int const* ids, int* order, int count)
{
    if (!ids || !order || count < 1)
    {
        return false;
    }
    // IDs already in order need no sort, and the permutation is then the identity.
    if (XQIsSorted(ids, count))
    {
        for (int i = 0; i < count; ++i)
        {
            order[i] = i;
        }
    }
    else
    {
        // Only order is filled and ids keeps its sequence: 30, 10, 20 gives 1, 2, 0.
        XQIntIndexQSort(ids, order, count);
    }
    return true;
}

bool XQConvertIDsToIndices(int const* ids, int const* order, int count, int* references, int numReferences)
{
    if (!ids || !order || !references || count < 1 || numReferences < 1)
    {
        return false;
    }
    for (int r = 0; r < numReferences; ++r)
    {
        // The search returns a place in the sorted order, not an item index. With ids 30, 10, 20
        // and order 1, 2, 0, the reference 20 is found at place 1, and order[1] gives item 2.
        int const position = XQBinaryIndexSearch(ids, order, references[r], 0, count - 1, nullptr);
        if (position < 0)
        {
            ZRF_LOG_DEBUG(UnstructLogger(),
                          zrf::String("Refers to node with user defined ID = %1. No such ID exists.").arg(references[r]));
            // References before this one have already been replaced by indices, so the array now
            // mixes indices and IDs.
            return false;
        }
        references[r] = order[position];
    }
    return true;
}

bool XQIsBigEndian()
{
    uint16_t const probe = 1;
    unsigned char first = 0;
    // Copies the byte at the lowest address of the value 1. It is 1 when the least significant
    // byte is stored first and 0 otherwise.
    std::memcpy(&first, &probe, 1);
    return first == 0;
}
