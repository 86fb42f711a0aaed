// Data entries of XQFxDatabase: binary (".dat") and text (".txt") encodings of int, float, vector,
// tensor and unsigned byte arrays, and the "File" and file-info elements that name them.
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

#include "LibCore/zrfCLocale.h"
#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQFileFunctions.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxNarrow.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Floats above this limit count as undefined, so FLT_MAX (about 3.4e38) and positive infinity both
// qualify. It has to stay below FLT_MAX, because the text readers store FLT_MAX for an "UNDEF"
// float or tensor line and the writers must recognise it again.
constexpr float kUndefinedThreshold = 2.99e38f;

// The name's extension alone picks the encoding when reading: ".txt" in upper or lower case means
// text, anything else is taken as binary. The m_writeASCII flag plays no part here, so a database
// set to write binary still reads text entries.
bool dataIsText(XQString const& name)
{
    return XQGetFileExtension(name).AsUpper() == L".TXT";
}

// The characters are compared directly instead of through isspace, so the result does not depend
// on the process locale and a negative char value is no problem.
bool dataIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// One "%d" conversion: leading white space, optional sign, digits (saturated to the int range).
bool dataParseInt(char const*& p, char const* end, int* value)
{
    while (p < end && dataIsSpace(*p)) ++p;
    // From here a second pointer does the scanning, and the caller's p moves past the number only
    // on success. After a failure p stands on the first character that is not white space.
    char const* q = p;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) negative = (*q++ == '-');
    if (q >= end || *q < '0' || *q > '9') return false;
    long long v = 0;
    while (q < end && *q >= '0' && *q <= '9')
    {
        // Digits are added while v is at most 2147483648, which keeps v far inside long long;
        // later digits are consumed but no longer counted. "99999999999" stops growing at
        // 9999999999 and is then clamped to INT_MAX.
        if (v <= 0x80000000LL) v = v * 10 + (*q - '0');
        ++q;
    }
    // The sign is applied before clamping, so "-2147483648" passes through 2147483648 in long long
    // and ends as exactly INT_MIN.
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) v = std::numeric_limits<int>::min();
    *value = static_cast<int>(v);
    p = q;
    return true;
}

// One "%g" conversion in the C form: leading white space, optional "+", then the number.
bool dataParseFloat(char const*& p, char const* end, float* value)
{
    while (p < end && dataIsSpace(*p)) ++p;
    char const* q = p;
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (q < end && *q == '+') ++q;
    if (q < end && *q == '-' && q + 1 < end && q[1] == '+') return false;
    double d = 0.0;
    // from_chars ignores the locale, so the decimal separator is always a point. It parses to
    // double first, and the narrowing to float follows as a separate step.
    const auto result = std::from_chars(q, end, d, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return false;
    // Out of range: the sign and magnitude decide, as for scanf.
    if (result.ec == std::errc::result_out_of_range)
    {
        const bool negative = *q == '-';
        bool tiny = false;
        for (char const* e = q; e < result.ptr; ++e)
            if ((*e == 'e' || *e == 'E') && e + 1 < result.ptr && e[1] == '-') tiny = true;
        // from_chars leaves d untouched when the number is out of range, so a value has to be
        // chosen here. A negative exponent gives zero and anything else a signed HUGE_VAL:
        // "1e-400" becomes 0, "-1e400" becomes -HUGE_VAL.
        d = tiny ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    *value = XQFxNarrowToFloat(d);
    p = result.ptr;
    return true;
}

// Longest line of a text entry: a line holds at most twenty numbers, so a longer one is damaged (and is not
// gathered further).
constexpr size_t kDataMaxLine = 65536;
// Bytes of a text entry whose items are reserved before any is read; the array grows with the items after.
constexpr unsigned int kDataReserveBytes = 262144;

// Splits the pieces of a streamed text entry into lines and calls onLine(begin, end) for each (without LF
// and a CR before it), as the pieces come; stops when it returns false. A line split between pieces is
// gathered (never beyond kDataMaxLine bytes).
template <class OnLine>
class DataLines
{
public:
    // All three arguments are kept as references, so the callback, the logger and the path must
    // outlive this object. dataReadEntry meets this by holding them for the whole read.
    DataLines(OnLine& onLine, zrf::ref<zrf::Logger> const& logger, XQString const& path) : m_onLine(onLine), m_logger(logger), m_path(path) {}
    // Takes the next piece of the stream; pieces must come in entry order. With the pieces "1\n2"
    // and "3\n", the first call delivers "1" and keeps "2", and the second joins them and delivers
    // "23". A false result means that a line was too long or that the callback refused it.
    bool Take(unsigned char const* bytes, size_t count)
    {
        char const* p = reinterpret_cast<char const*>(bytes);
        char const* const end = p + count;
        while (p < end)
        {
            char const* lineEnd = static_cast<char const*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!lineEnd)
            {
                // No line feed is left in this piece, so the rest is the start of a line that the
                // next piece or Finish completes.
                if (!Gather(p, end)) return false;
                break;
            }
            // A start kept from an earlier piece must be joined with this piece's first part
            // before the line can be parsed. Lines lying wholly inside one piece skip the copy and
            // are parsed in place.
            if (!m_carry.empty())
            {
                if (!Gather(p, lineEnd)) return false;
                if (!Line(m_carry.data(), m_carry.data() + m_carry.size())) return false;
                // Without clearing, the finished line would be put in front of the next one, and
                // Finish would deliver it a second time.
                m_carry.clear();
            }
            else if (!Line(p, lineEnd))
            {
                return false;
            }
            p = lineEnd + 1;
        }
        return true;
    }
    // The last line, when the entry does not end with a line feed.
    bool Finish() { return m_carry.empty() || Line(m_carry.data(), m_carry.data() + m_carry.size()); }

private:
    bool Gather(char const* begin, char const* end)
    {
        // The length is tested before appending, so an entry without line feeds cannot make the
        // buffer grow with its size.
        if (m_carry.size() + static_cast<size_t>(end - begin) > kDataMaxLine)
        {
            ZRF_LOG_ERROR(m_logger, zrf::String("Line of more than %1 bytes in '%2'").arg(static_cast<int>(kDataMaxLine)).arg(m_path));
            return false;
        }
        m_carry.append(begin, end);
        return true;
    }
    bool Line(char const* begin, char const* end)
    {
        // The carriage return is removed here rather than in Take, because a CR and its LF may
        // arrive in different pieces; by now the line is complete.
        if (end > begin && end[-1] == '\r') --end;
        // A line found whole inside one piece never went through Gather, so the limit is applied
        // to it here.
        if (static_cast<size_t>(end - begin) > kDataMaxLine)
        {
            ZRF_LOG_ERROR(m_logger, zrf::String("Line of more than %1 bytes in '%2'").arg(static_cast<int>(kDataMaxLine)).arg(m_path));
            return false;
        }
        return m_onLine(begin, end);
    }

    OnLine& m_onLine;
    zrf::ref<zrf::Logger> const& m_logger;
    XQString const& m_path;
    // Start of a line whose line feed has not arrived yet; empty when the last piece ended exactly
    // at a line end.
    std::string m_carry;
};

// Makes an excerpt of a bad line for log messages, cut to at most limit bytes so that a long
// damaged line does not flood the log.
XQString dataText(char const* begin, char const* end, size_t limit)
{
    const size_t n = std::min(static_cast<size_t>(end - begin), limit);
    return XQString(zrf::String::fromUtf8(begin, n));
}

// Reservation from the stated count, limited to what the entry's bytes can hold.
int dataReservation(int expected, unsigned int numBytes, unsigned int bytesPerItem)
{
    if (expected <= 0) return 0;
    // bytesPerItem is the shortest text an item normally takes, separator included. The extra one
    // covers a last item without a line feed: "1\n2" has 3 bytes, and 3 / 2 + 1 gives room for 2
    // items. The result is just a reservation, since the arrays grow when more items come.
    const unsigned int bound = numBytes / bytesPerItem + 1;
    return static_cast<int>(std::min<unsigned int>(static_cast<unsigned int>(expected), bound));
}

// A NaN compares false and so counts as defined, as does negative infinity.
bool dataIsUndefined(float v)
{
    return v > kUndefinedThreshold;
}

// Requires an exact match, so too many items fail just as too few do. A negative expected count
// can never match a real one.
bool dataCheckCount(zrf::ref<zrf::Logger> const& logger, int expected, int count, XQString const& path)
{
    if (count == expected) return true;
    ZRF_LOG_ERROR(logger, zrf::String("Number of specified items (%1) does not match number of items (%2) in '%3'")
                              .arg(expected).arg(count).arg(path));
    return false;
}

// Reads a data entry of the expected number of items into values: binary entries (itemBytes each) through
// readBinary, text entries as a stream, line by line through parseLine, after reserving items for the first
// bytes (reserve(numBytes)). The entry's declared size is compared with the expected count before anything is
// extracted: a binary entry must hold exactly that many items, a text entry at least one byte per item. A
// text entry is never held whole, and its reading stops at the first line that does not parse and as soon as
// values holds more than capacity items (what the expected count can use). Logs and returns false when the
// entry cannot be read or cannot hold the items.
// Compares the entry's declared size with the expected count (a binary entry must hold exactly that many items
// of itemBytes, a text entry at least one byte per item) and gives the declared size; logs and returns false
// when the entry cannot be found or cannot hold the items.
bool dataEntryHolds(XQFxAccess* access, zrf::ref<zrf::Logger> const& logger, XQString const& name, XQString const& path, char const* kind,
                    int expected, unsigned int itemBytes, uint64_t* declared)
{
    const bool text = dataIsText(name);
    if (!access || !access->GetEntrySize(path, declared))
    {
        ZRF_LOG_ERROR(logger, zrf::String(text ? "Could not read ASCII %1 data" : "Could not read binary %1 data.").arg(kind));
        return false;
    }
    // For text the size gives only an upper bound, so held is capped at the expected count: 100
    // bytes for 40 items gives 40 and passes, while 30 bytes gives 30 and fails. For binary the
    // division gives the item count itself, so 40 bytes of 4-byte items hold 10.
    const uint64_t held = text ? std::min<uint64_t>(*declared, static_cast<uint64_t>(std::max(expected, 0))) : *declared / itemBytes;
    // The 64-bit count is capped before the cast, so a huge declared size cannot wrap round to a
    // small int that happens to match.
    const int count = static_cast<int>(std::min<uint64_t>(held, static_cast<uint64_t>(std::numeric_limits<int>::max())));
    return dataCheckCount(logger, expected, count, path);
}

// Shared reading path of the typed readers, which supply the binary read, the reservation and the
// line parser as callables. The parser must append to values and log its own failure. On failure
// values may keep the items read so far, so callers should not use them.
template <class Array, class ReadBinary, class Reserve, class ParseLine>
bool dataReadEntry(XQFxAccess* access, zrf::ref<zrf::Logger> const& logger, XQString const& name, XQString const& path,
                   char const* kind, int expected, unsigned int itemBytes, long long capacity, Array* values, ReadBinary readBinary,
                   Reserve reserve, ParseLine parseLine)
{
    const bool text = dataIsText(name);
    uint64_t declared = 0;
    // This also rejects a null access, which the dereference and the stream call below rely on.
    if (!dataEntryHolds(access, logger, name, path, kind, expected, itemBytes, &declared)) return false;
    if (!text)
    {
        if (!readBinary(*access))
        {
            ZRF_LOG_ERROR(logger, zrf::String("Could not read binary %1 data.").arg(kind));
            return false;
        }
        return true;
    }
    // Text lines are appended, so earlier contents must go first or they would be counted with the
    // new items.
    values->Free();
    // The declared size is capped, so a large or false size does not cause a large allocation
    // before any text has been parsed. For 2-byte items at most 262144 / 2 + 1 = 131073 are
    // reserved.
    values->Alloc(reserve(static_cast<unsigned int>(std::min<uint64_t>(declared, kDataReserveBytes))));
    bool parsed = true;
    bool overflow = false;
    auto onLine = [&](char const* begin, char const* end) {
        parsed = parseLine(begin, end);
        // Tested after each line, so values can pass capacity by no more than one line's items.
        // With 3 expected ints, a line of 5 leaves 5 in the array and stops the reading.
        overflow = parsed && values->GetNumItems() > capacity;
        return parsed && !overflow;
    };
    DataLines<decltype(onLine)> lines(onLine, logger, path);
    const bool read = access->ReadDataStream(path, [&](unsigned char const* bytes, size_t n) { return lines.Take(bytes, n); });
    if (overflow)
    {
        // Items beyond the expected count: nothing after them is read.
        dataCheckCount(logger, expected, static_cast<int>(std::min<long long>(values->GetNumItems(), std::numeric_limits<int>::max())), path);
        return false;
    }
    if (!read)
    {
        // When parsed is false the line parser has already logged the cause, so this message is
        // kept for failures of the read itself or of the line splitting.
        if (parsed) ZRF_LOG_ERROR(logger, zrf::String("Could not read ASCII %1 data").arg(kind));
        return false;
    }
    // Delivers a last line without a line feed; without this call "1\n2" would lose its 2. It
    // comes after the checks above, so a partial line from a broken read is not parsed.
    return lines.Finish();
}

} // namespace

// Lets a caller test an entry's declared size against a count without reading its data. Zero
// itemBytes is refused first, because the size is divided by it.
bool XQFxDatabase::DataEntryHolds(XQString const& name, int expected, unsigned int itemBytes, char const* kind)
{
    uint64_t declared = 0;
    return itemBytes > 0 && dataEntryHolds(m_access, m_logger, name, EntryPath(name), kind, expected, itemBytes, &declared);
}

// name must carry its extension, since that selects the encoding; the Write methods take the name
// without it. The count is checked again after reading because text sizes prove only an upper
// bound.
bool XQFxDatabase::ReadDataInt(XQString const& name, XQIntArray* values, int expected)
{
    const XQString path = EntryPath(name);
    const bool ok = dataReadEntry(
        m_access, m_logger, name, path, "int", expected, 4, expected, values, [&](XQFxAccess& access) { return access.ReadDataInt(path, values); },
        [&](unsigned int numBytes) { return dataReservation(expected, numBytes, 2); },
        [&](char const* p, char const* end) {
            char const* const begin = p;
            int count = 0;
            int v = 0;
            // Takes up to 20 numbers and stops at the first text that is not one. The blank that
            // the writer leaves after the last number of a full line ends the loop in the same
            // way. A line without any number fails the entry.
            while (count < 20 && dataParseInt(p, end, &v))
            {
                values->AddGrow(v);
                ++count;
            }
            if (count > 0) return true;
            ZRF_LOG_ERROR(m_logger, zrf::String("Could not read integer values '%1' from file '%2'").arg(dataText(begin, end, 256)).arg(path));
            return false;
        });
    return ok && dataCheckCount(m_logger, expected, values->GetNumItems(), path);
}

bool XQFxDatabase::ReadDataFloat(XQString const& name, XQFloatArray* values, int expected)
{
    const XQString path = EntryPath(name);
    const bool ok = dataReadEntry(
        m_access, m_logger, name, path, "float", expected, 4, expected, values, [&](XQFxAccess& access) { return access.ReadDataFloat(path, values); },
        [&](unsigned int numBytes) { return dataReservation(expected, numBytes, 2); },
        [&](char const* p, char const* end) {
            char const* const begin = p;
            float v = FLT_MAX;
            // A line starting with "U" keeps the preset FLT_MAX, which dataIsUndefined recognises,
            // so an undefined value written as "UNDEF" comes back undefined. The "U" must be the
            // line's first character, as no white space is skipped before it.
            if ((p < end && *p == 'U') || dataParseFloat(p, end, &v))
            {
                values->AddGrow(v);
                return true;
            }
            ZRF_LOG_ERROR(m_logger, zrf::String("Could not read one float value in file '%1' (text: %2 ...)").arg(path).arg(dataText(begin, end, 15)));
            return false;
        });
    return ok && dataCheckCount(m_logger, expected, values->GetNumItems(), path);
}

bool XQFxDatabase::ReadDataVector(XQString const& name, XQVectorFloatArray* values, int expected)
{
    const XQString path = EntryPath(name);
    // An "UNDEF" vector line reads as three positive infinities (the undefined double taken to float).
    const float undefined = std::numeric_limits<float>::infinity();
    const bool ok = dataReadEntry(
        m_access, m_logger, name, path, "vector", expected, 12, expected, values, [&](XQFxAccess& access) { return access.ReadDataVectorAsFloat(path, values); },
        [&](unsigned int numBytes) { return dataReservation(expected, numBytes, 6); },
        [&](char const* p, char const* end) {
            char const* const begin = p;
            if (p < end && *p == 'U')
            {
                values->AddGrow(XQVectorFloat(undefined, undefined, undefined));
                return true;
            }
            XQVectorFloat v;
            // The parses run in order through the same p, each continuing where the last one
            // ended, and the && chain stops at the first failure so that no partial vector is
            // appended.
            if (dataParseFloat(p, end, &v.x) && dataParseFloat(p, end, &v.y) && dataParseFloat(p, end, &v.z))
            {
                values->AddGrow(v);
                return true;
            }
            ZRF_LOG_ERROR(m_logger, zrf::String("Could not read three float values in file '%1' (text: %2 ...)").arg(path).arg(dataText(begin, end, 45)));
            return false;
        });
    return ok && dataCheckCount(m_logger, expected, values->GetNumItems(), path);
}

// An item here is one tensor of six consecutive floats, while values counts single floats. That is
// why the item size is 24 bytes, and why the capacity and the reservation are multiplied by 6; the
// 6LL keeps the capacity from overflowing int for large counts.
bool XQFxDatabase::ReadDataTensor(XQString const& name, XQFloatArray* values, int expected)
{
    const XQString path = EntryPath(name);
    const bool ok = dataReadEntry(
        m_access, m_logger, name, path, "tensor", expected, 24, 6LL * expected, values, [&](XQFxAccess& access) { return access.ReadDataFloat(path, values); },
        [&](unsigned int numBytes) { return dataReservation(expected, numBytes, 12) * 6; },
        [&](char const* p, char const* end) {
            char const* const begin = p;
            float t[6] = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
            bool read = p < end && *p == 'U';
            if (!read)
            {
                read = true;
                // Once a component fails, the short circuit skips the remaining parses, and
                // nothing is appended unless all six were read.
                for (float& c : t) read = read && dataParseFloat(p, end, &c);
            }
            if (read)
            {
                values->AddGrow(t, 6);
                return true;
            }
            ZRF_LOG_ERROR(m_logger, zrf::String("Could not read six float values in file '%1' (text: %2 ...)").arg(path).arg(dataText(begin, end, 45)));
            return false;
        });
    if (!ok) return false;
    // Converts the float count back to tensors, so 12 floats match an expected count of 2.
    const int tensors = values->GetNumItems() / 6;
    if (tensors != expected)
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Number of specified tensors (%1) does not match number of tensors (%2) in '%3'")
                                    .arg(expected).arg(tensors).arg(path));
        return false;
    }
    return true;
}

bool XQFxDatabase::ReadData(XQString const& name, XQUbyteArray* values, int expected)
{
    const XQString path = EntryPath(name);
    const bool ok = dataReadEntry(
        m_access, m_logger, name, path, "unsigned byte", expected, 1, expected, values, [&](XQFxAccess& access) { return access.ReadData(path, values); },
        [&](unsigned int numBytes) { return dataReservation(expected, numBytes, 2); },
        [&](char const* p, char const* end) {
            char const* const begin = p;
            int v = 0;
            if (!dataParseInt(p, end, &v))
            {
                ZRF_LOG_ERROR(m_logger, zrf::String("Could not read one unsigned byte value in file '%1' (text: %2 ...)").arg(path).arg(dataText(begin, end, 4)));
                return false;
            }
            // dataParseInt saturates instead of wrapping, so an oversized number such as
            // 99999999999 arrives as INT_MAX and is rejected here rather than turning into some
            // valid byte.
            if (v < 0 || v > 255)
            {
                ZRF_LOG_ERROR(m_logger, zrf::String("Found value %1 (index %2) outside unsigned byte range.").arg(v).arg(values->GetNumItems()));
                return false;
            }
            values->AddGrow(static_cast<unsigned char>(v));
            return true;
        });
    return ok && dataCheckCount(m_logger, expected, values->GetNumItems(), path);
}

// Common text path of the Write methods. formatLine is called once for each index from 0 to count
// - 1 and appends one complete line, with its line feed, to the shared string. The context is
// untyped, so each caller must pass the type that its formatter casts to. A count of 0 writes an
// empty entry.
bool XQFxDatabase::WriteTextLines(XQString const& path, int count, char const* openMessage, char const* lineMessage,
                                  bool (*formatLine)(void const* context, int index, std::string* line), void const* context)
{
    if (!m_access)
    {
        ZRF_LOG_ERROR(m_logger, openMessage);
        return false;
    }
    // The entry is formatted whole (the archive buffers a streamed entry whole as well) and added in one
    // step: a failure adds nothing half-written and leaves the archive usable.
    std::string text;
    {
        // snprintf follows the C library's numeric locale, and a decimal comma in the text could
        // not be read back by from_chars. The block ends the scope as soon as the formatting is
        // done.
        zrf::CLocaleScope cLocale;
        for (int i = 0; i < count; ++i) formatLine(context, i, &text);
    }
    // WriteDataRaw takes the size as a 32-bit unsigned int, so a longer text would be cut by the
    // cast below.
    if (text.size() > 0xffffffffu)
    {
        ZRF_LOG_ERROR(m_logger, lineMessage);
        return false;
    }
    if (!m_access->WriteDataRaw(path, text.data(), static_cast<unsigned int>(text.size()), false))
    {
        ZRF_LOG_ERROR(m_logger, openMessage);
        return false;
    }
    return true;
}

namespace {

// Context for dataFormatIntLine, which needs the line width besides the array. It borrows the
// array and lives on WriteDataInt's stack during the call.
struct DataIntLines
{
    XQIntArray const* values;
    int perLine;
};

// With the "%g" that the formatters pass, a value keeps six significant digits: 1234567 is written
// as 1.23457e+06. Text entries therefore do not in general give back the exact float.
void dataAppendf(std::string* line, char const* format, double v)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof(buffer), format, v);
    // snprintf returns the length that the full text would have, which may exceed the buffer; 63
    // is the most it can have stored beside the terminating zero.
    if (n > 0) line->append(buffer, static_cast<size_t>(std::min(n, 63)));
}

void dataAppendInt(std::string* line, int v, bool blank)
{
    // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room. It
    // writes no terminating zero, so result.ptr marks the end.
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
    line->append(buffer, result.ptr);
    if (blank) line->push_back(' ');
}

bool dataFormatFloatLine(void const* context, int index, std::string* line)
{
    const float v = (*static_cast<XQFloatArray const*>(context))[index];
    if (dataIsUndefined(v)) line->append("UNDEF");
    else dataAppendf(line, "%g", v);
    line->push_back('\n');
    return true;
}

bool dataFormatVectorLine(void const* context, int index, std::string* line)
{
    XQVectorFloat const& v = (*static_cast<XQVectorFloatArray const*>(context))[index];
    // One undefined component makes the whole vector undefined, and the other two are not kept:
    // (1, FLT_MAX, 2) is written as "UNDEF" and reads back as three infinities.
    if (dataIsUndefined(v.x) || dataIsUndefined(v.y) || dataIsUndefined(v.z))
    {
        line->append("UNDEF\n");
        return true;
    }
    dataAppendf(line, "%g", v.x);
    line->push_back(' ');
    dataAppendf(line, "%g", v.y);
    line->push_back(' ');
    dataAppendf(line, "%g", v.z);
    line->push_back('\n');
    return true;
}

bool dataFormatTensorLine(void const* context, int index, std::string* line)
{
    float const* t = static_cast<XQFloatArray const*>(context)->GetData() + static_cast<size_t>(index) * 6;
    // All six components are tested before any is written, because "UNDEF" has to stand alone on
    // its line. The reader turns such a line into six FLT_MAX values.
    for (int c = 0; c < 6; ++c)
    {
        if (dataIsUndefined(t[c]))
        {
            line->append("UNDEF\n");
            return true;
        }
    }
    for (int c = 0; c < 6; ++c)
    {
        if (c > 0) line->push_back(' ');
        dataAppendf(line, "%g", t[c]);
    }
    line->push_back('\n');
    return true;
}

bool dataFormatByteLine(void const* context, int index, std::string* line)
{
    dataAppendInt(line, (*static_cast<XQUbyteArray const*>(context))[index], false);
    line->push_back('\n');
    return true;
}

// One line per index: a full line of perLine values while they last, then single values.
bool dataFormatIntLine(void const* context, int index, std::string* line)
{
    DataIntLines const& lines = *static_cast<DataIntLines const*>(context);
    const int n = lines.values->GetNumItems();
    const int perLine = lines.perLine;
    // A width of 0 or 1 means one value per line, which leaves fullLines at 0 and also avoids
    // dividing by zero. The line split must agree with the count worked out in WriteDataInt.
    const int fullLines = perLine >= 2 ? n / perLine : 0;
    if (index < fullLines)
    {
        int const* v = lines.values->GetData() + static_cast<size_t>(index) * perLine;
        for (int k = 0; k < perLine; ++k) dataAppendInt(line, v[k], true);
    }
    else
    {
        dataAppendInt(line, (*lines.values)[fullLines * perLine + (index - fullLines)], false);
    }
    line->push_back('\n');
    return true;
}

} // namespace

bool XQFxDatabase::WriteDataInt(XQString const& name, XQIntArray const& values, unsigned int itemsPerLine)
{
    // ReadDataInt takes no more than 20 numbers from a line, so wider lines would lose values on
    // reading. The limit is applied before the encoding is chosen and so holds for binary output
    // too.
    if (itemsPerLine > 20)
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Max number of items per line is 20, %1 were requested").arg(itemsPerLine));
        return false;
    }
    const XQString path = EntryPath(GetFilenameWithExtension(name));
    if (!m_writeASCII)
    {
        if (m_access && m_access->WriteDataInt(path, values)) return true;
        ZRF_LOG_ERROR(m_logger, "CCould not write new file for binary int data.");
        return false;
    }
    DataIntLines lines{&values, static_cast<int>(itemsPerLine)};
    const int n = values.GetNumItems();
    const int fullLines = itemsPerLine >= 2 ? n / static_cast<int>(itemsPerLine) : 0;
    // Full lines plus one line for each leftover value: 45 values at 20 per line give 2 + 5 = 7
    // lines. A number that disagreed with dataFormatIntLine would drop values or index past the
    // array.
    const int numLines = fullLines + (n - fullLines * (itemsPerLine >= 2 ? static_cast<int>(itemsPerLine) : 0));
    return WriteTextLines(path, numLines, "Could not open new file for ASCII int data.", "Could not write new file for ASCII int data.",
                          dataFormatIntLine, &lines);
}

bool XQFxDatabase::WriteDataFloat(XQString const& name, XQFloatArray const& values)
{
    const XQString path = EntryPath(GetFilenameWithExtension(name));
    // In binary mode the array goes to the access object as it is; the "UNDEF" wording belongs to
    // the text form alone.
    if (!m_writeASCII)
    {
        if (m_access && m_access->WriteDataFloat(path, values)) return true;
        ZRF_LOG_ERROR(m_logger, "Error writing binary float data.");
        return false;
    }
    return WriteTextLines(path, values.GetNumItems(), "Could not open new file for ASCII float data.", "Error writing ASCII float value.",
                          dataFormatFloatLine, &values);
}

bool XQFxDatabase::WriteDataVector(XQString const& name, XQVectorFloatArray const& values)
{
    const XQString path = EntryPath(GetFilenameWithExtension(name));
    if (!m_writeASCII)
    {
        if (m_access && m_access->WriteDataVectorAsFloat(path, values)) return true;
        ZRF_LOG_ERROR(m_logger, "Error writing binary vector data.");
        return false;
    }
    return WriteTextLines(path, values.GetNumItems(), "Could not open new file for ASCII vector data.", "Error writing ASCII vector value.",
                          dataFormatVectorLine, &values);
}

bool XQFxDatabase::WriteDataTensor(XQString const& name, XQFloatArray const& values)
{
    const XQString path = EntryPath(GetFilenameWithExtension(name));
    if (!m_writeASCII)
    {
        if (m_access && m_access->WriteDataFloat(path, values)) return true;
        ZRF_LOG_ERROR(m_logger, "Error writing binary tensor data.");
        return false;
    }
    // values holds six floats per tensor and each tensor becomes one line, so 12 floats give 2
    // lines.
    return WriteTextLines(path, values.GetNumItems() / 6, "Could not open new file for ASCII tensor data.", "Error writing ASCII tensor value.",
                          dataFormatTensorLine, &values);
}

bool XQFxDatabase::WriteData(XQString const& name, XQUbyteArray const& values)
{
    const XQString path = EntryPath(GetFilenameWithExtension(name));
    if (!m_writeASCII)
    {
        if (m_access && m_access->WriteData(path, values)) return true;
        ZRF_LOG_ERROR(m_logger, "Error writing binary unsigned byte data.");
        return false;
    }
    return WriteTextLines(path, values.GetNumItems(), "Could not open new file for ASCII unsigned byte data.",
                          "Error writing ASCII unsigned byte value.", dataFormatByteLine, &values);
}

// Appends the extension that dataIsText later uses to choose the decoder. The Write methods and
// the element writers both go through here, so the name stored in an element matches the entry
// written, as long as m_writeASCII does not change in between.
XQString XQFxDatabase::GetFilenameWithExtension(XQString const& name) const
{
    return name + (m_writeASCII ? L".txt" : L".dat");
}

// Records an entry in the XML but does not write its data. Pass the same name without extension as
// to the Write method; the stored "Filename" carries the extension and can be given directly to a
// Read method.
bool XQFxDatabase::AddFile(zrf::XmlElement* parent, XQString const& name, int numItems, XQString const& idsName)
{
    if (!parent) return false;
    zrf::XmlElement* file = parent->addChildElement("File");
    file->setAttributeString("Filename", GetFilenameWithExtension(name));
    file->setAttributeInt("NumItems", numItems);
    if (!idsName.IsBlank()) file->setAttributeString("IDs", GetFilenameWithExtension(idsName));
    return true;
}

// Looks at the first "File" child only. When false is returned after the length checks, the
// outputs have already been overwritten, so callers must go by the result and not by the values.
bool XQFxDatabase::GetFile(zrf::XmlElement const* parent, XQString* name, int* numItems, XQString* idsName) const
{
    zrf::XmlElement const* file = parent ? parent->firstChildElement("File") : nullptr;
    if (!file) return false;
    // Lengths are tested on the raw attributes before they are converted to strings. "IDs" is
    // tested only when the caller asks for it, so an overlong one does not disturb a caller that
    // ignores it.
    if (!EntryNameFits(*file, "Filename") || (idsName && !EntryNameFits(*file, "IDs"))) return false;
    *name = file->getAttributeString("Filename", zrf::String());
    if (idsName) *idsName = file->getAttributeString("IDs", zrf::String());
    // The default of -1 marks a missing count. Passed on as the expected count it makes the Read
    // methods fail, as no entry holds -1 items.
    if (numItems) *numItems = file->getAttributeInt("NumItems", -1);
    return !name->IsBlank();
}

bool XQFxDatabase::EntryNameFits(zrf::XmlElement const& element, char const* attribute) const
{
    return EntryNameFits(element, attribute, m_folder, m_logger.p());
}

bool XQFxDatabase::EntryNameFits(zrf::XmlElement const& element, char const* attribute, XQString const& folder, zrf::Logger* logger)
{
    std::string const* text = zrf::xmlAttributeUtf8(element, attribute);
    // A missing attribute passes, leaving the callers to reject a blank name themselves. Otherwise
    // the name, the folder and one more character must fit within the archive's name limit: a
    // 10-byte name in a folder of length 4 counts as 15.
    if (!text || text->size() + static_cast<size_t>(folder.Length()) + 1 <= XQFxZipArchive::MAX_NAME_BYTES) return true;
    // The logger may be null, in which case the name is refused without a message.
    if (logger)
    {
        ZRF_LOG_ERROR(logger, zrf::String("The entry named by %1 of <%2> (%3 bytes) is longer than any entry's name can be")
                                  .arg(zrf::String(attribute)).arg(element.name()).arg(static_cast<unsigned long>(text->size())));
    }
    return false;
}

// Counterpart of AddFile for elements whose tag the caller chooses; it stores no "IDs".
// GetFileInfo finds the element again by the same tag.
bool XQFxDatabase::AddFileInfo(zrf::XmlElement* parent, XQString const& elementName, XQString const& name, int numItems)
{
    if (!parent) return false;
    zrf::XmlElement* info = parent->addChildElement(elementName);
    info->setAttributeString("Filename", GetFilenameWithExtension(name));
    info->setAttributeInt("NumItems", numItems);
    return true;
}

// Reads the first child with the given tag under the same rules as GetFile: an overlong or blank
// name fails, and a missing count is given as -1.
bool XQFxDatabase::GetFileInfo(zrf::XmlElement const* parent, XQString const& elementName, XQString* name, int* numItems) const
{
    zrf::XmlElement const* info = parent ? parent->firstChildElement(elementName) : nullptr;
    if (!info || !EntryNameFits(*info, "Filename")) return false;
    *name = info->getAttributeString("Filename", zrf::String());
    if (numItems) *numItems = info->getAttributeInt("NumItems", -1);
    return !name->IsBlank();
}
