#include "LibUnstructXQFx/Zip/XQFxZipEntryReader.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const uint16_t kEntryStored = 0;
const uint16_t kEntryDeflate = 8;
const uint16_t kEntryBzip2 = 12;
// Encrypted bytes decrypted per step before they are decompressed (a multiple of the AES block).
const size_t kEntryDecryptChunk = 65536;
// Bytes handed to the decompressor per step: its counters are 32 bits wide.
const size_t kEntryFeedLimit = 1u << 30;
const size_t kEntryFirstBuffer = 65536;

// Result of one decompression step.
enum class EntryStep
{
    Progress,
    End,
    Stuck,
    BadData,
    NoMemory
};

class EntryZlibStream
{
public:
    ~EntryZlibStream()
    {
        if (m_ready) inflateEnd(&m_z);
    }
    bool Init()
    {
        m_ready = inflateInit2(&m_z, -MAX_WBITS) == Z_OK;
        return m_ready;
    }
    EntryStep Step(unsigned char const* in, size_t inCount, unsigned char* out, size_t outCount, size_t* consumed, size_t* produced)
    {
        m_z.next_in = const_cast<Bytef*>(in);
        m_z.avail_in = static_cast<uInt>(std::min(inCount, kEntryFeedLimit));
        m_z.next_out = out;
        m_z.avail_out = static_cast<uInt>(std::min(outCount, kEntryFeedLimit));
        const uInt availIn = m_z.avail_in;
        const uInt availOut = m_z.avail_out;
        const int r = inflate(&m_z, Z_NO_FLUSH);
        *consumed = availIn - m_z.avail_in;
        *produced = availOut - m_z.avail_out;
        if (r == Z_STREAM_END) return EntryStep::End;
        if (r == Z_OK) return EntryStep::Progress;
        if (r == Z_BUF_ERROR) return (*consumed || *produced) ? EntryStep::Progress : EntryStep::Stuck;
        return r == Z_MEM_ERROR ? EntryStep::NoMemory : EntryStep::BadData;
    }

private:
    z_stream m_z{};
    bool m_ready = false;
};

class EntryBzip2Stream
{
public:
    ~EntryBzip2Stream()
    {
        if (m_ready) BZ2_bzDecompressEnd(&m_s);
    }
    bool Init()
    {
        m_ready = BZ2_bzDecompressInit(&m_s, 0, 0) == BZ_OK;
        return m_ready;
    }
    EntryStep Step(unsigned char const* in, size_t inCount, unsigned char* out, size_t outCount, size_t* consumed, size_t* produced)
    {
        m_s.next_in = const_cast<char*>(reinterpret_cast<char const*>(in));
        m_s.avail_in = static_cast<unsigned int>(std::min(inCount, kEntryFeedLimit));
        m_s.next_out = reinterpret_cast<char*>(out);
        m_s.avail_out = static_cast<unsigned int>(std::min(outCount, kEntryFeedLimit));
        const unsigned int availIn = m_s.avail_in;
        const unsigned int availOut = m_s.avail_out;
        const int r = BZ2_bzDecompress(&m_s);
        *consumed = availIn - m_s.avail_in;
        *produced = availOut - m_s.avail_out;
        if (r == BZ_STREAM_END) return EntryStep::End;
        if (r == BZ_OK) return (*consumed || *produced) ? EntryStep::Progress : EntryStep::Stuck;
        return r == BZ_MEM_ERROR ? EntryStep::NoMemory : EntryStep::BadData;
    }

private:
    bz_stream m_s{};
    bool m_ready = false;
};

// The extracted bytes: a buffer of its own that grows with the output, up to a limit; the caller's buffer
// of exactly the declared size, behind which one spare byte takes output beyond that size; or a piece buffer
// handed to a sink whenever it is full (the entry is never held whole).
class EntryOutput
{
public:
    EntryOutput() = default;
    EntryOutput(unsigned char* into, size_t size) : m_data(into), m_capacity(size), m_fixed(true) {}
    explicit EntryOutput(XQFxZipEntryReader::Sink const* sink) : m_sink(sink) {}
    ~EntryOutput()
    {
        if (!m_fixed) std::free(m_data);
    }
    EntryOutput(EntryOutput const&) = delete;
    EntryOutput& operator=(EntryOutput const&) = delete;
    unsigned char* Data() { return m_data; }
    unsigned char* End() { return m_fixed && m_size >= m_capacity ? &m_spare : m_data + m_fill; }
    size_t Room() const { return m_fixed && m_size >= m_capacity ? 1 : m_capacity - m_fill; }
    /// Bytes produced so far (handed to the sink or held).
    size_t Size() const { return m_size; }
    void Produced(size_t n)
    {
        m_size += n;
        m_fill += n;
    }
    /// Whether the sink asked to stop.
    bool Stopped() const { return m_stopped; }
    // Doubles the buffer (at least kEntryFirstBuffer bytes), never beyond limit; a caller's buffer never grows.
    // A piece buffer (at most kEntryFirstBuffer bytes, and not beyond limit) is handed to the sink and emptied
    // instead.
    bool Grow(size_t limit)
    {
        if (m_sink) return m_capacity == 0 ? AllocatePiece(limit) : Flush();
        if (m_fixed) return false;
        size_t next = m_capacity < kEntryFirstBuffer ? kEntryFirstBuffer : m_capacity * 2;
        if (next > limit) next = limit;
        if (next <= m_capacity) return false;
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(m_data, next));
        if (!grown) return false;
        m_data = grown;
        m_capacity = next;
        return true;
    }
    // Room for n bytes at once: a caller's buffer has it (it is of the declared size). Not for a sink.
    bool Allocate(size_t n)
    {
        if (m_fixed) return n <= m_capacity;
        m_data = static_cast<unsigned char*>(std::malloc(n));
        m_capacity = m_data ? n : 0;
        return m_data != nullptr;
    }
    // Hands the held bytes of a piece buffer to the sink (with the CRC taken over them); false when it stops.
    bool Flush()
    {
        if (!m_sink || m_fill == 0) return !m_stopped;
        m_crc = crc32_z(m_crc, m_data, m_fill);
        const size_t n = m_fill;
        m_fill = 0;
        if (!(*m_sink)(m_data, n)) m_stopped = true;
        return !m_stopped;
    }
    bool Streams() const { return m_sink != nullptr; }
    // The CRC of every byte produced (a piece buffer must be flushed first).
    uLong Crc() const
    {
        if (m_sink) return m_crc;
        return m_size ? crc32_z(crc32_z(0L, Z_NULL, 0), m_data, m_size) : 0;
    }
    unsigned char* Release()
    {
        unsigned char* data = m_data;
        m_data = nullptr;
        m_size = m_fill = m_capacity = 0;
        return data;
    }

private:
    // A piece of at most the limit: a small entry, such as an element set's list of a few items, is not
    // handed over through a buffer sized for a large one.
    bool AllocatePiece(size_t limit)
    {
        const size_t size = std::max<size_t>(1, std::min(kEntryFirstBuffer, limit));
        m_data = static_cast<unsigned char*>(std::malloc(size));
        m_capacity = m_data ? size : 0;
        return m_data != nullptr;
    }

    unsigned char* m_data = nullptr;
    size_t m_size = 0;
    // Bytes held in the buffer: all of them, except for a piece buffer, which the sink empties.
    size_t m_fill = 0;
    size_t m_capacity = 0;
    bool m_fixed = false;
    unsigned char m_spare = 0;
    XQFxZipEntryReader::Sink const* m_sink = nullptr;
    uLong m_crc = crc32_z(0L, Z_NULL, 0);
    bool m_stopped = false;
};

// The entry's compressed bytes, handed out in steps; decrypted into a scratch buffer first when encrypted.
class EntryInput
{
public:
    EntryInput(unsigned char const* bytes, size_t count, XQFxZipAes* aes) : m_bytes(bytes), m_count(count), m_aes(aes)
    {
        if (aes) m_scratch.resize(kEntryDecryptChunk);
    }
    bool AtEnd() const { return m_pos == m_count; }
    // The next piece of input, or false when decryption failed.
    bool Next(unsigned char const** piece, size_t* pieceCount)
    {
        const size_t n = std::min(m_count - m_pos, m_aes ? kEntryDecryptChunk : kEntryFeedLimit);
        if (m_aes)
        {
            if (!m_aes->Decrypt(m_bytes + m_pos, m_scratch.data(), n)) return false;
            *piece = m_scratch.data();
        }
        else
        {
            *piece = m_bytes + m_pos;
        }
        *pieceCount = n;
        m_pos += n;
        return true;
    }

private:
    unsigned char const* m_bytes;
    size_t m_count;
    size_t m_pos = 0;
    XQFxZipAes* m_aes;
    std::vector<unsigned char> m_scratch;
};

template <class Stream>
XQFxZipEntryReader::Outcome entryDecompress(Stream& stream, EntryInput& input, size_t declared, EntryOutput* output, std::string* errorText)
{
    auto fail = [errorText](char const* text) {
        *errorText = text;
        return XQFxZipEntryReader::Outcome::Failed;
    };
    auto noMemory = [errorText]() {
        *errorText = "Malloc failure";
        return XQFxZipEntryReader::Outcome::NoMemory;
    };
    if (!stream.Init()) return noMemory();
    const size_t limit = declared + 1; // one byte more shows output beyond the declared size
    unsigned char const* in = nullptr;
    size_t inCount = 0;
    for (;;)
    {
        if (inCount == 0 && !input.AtEnd() && !input.Next(&in, &inCount)) return fail("Internal error");
        if (output->Room() == 0 && !output->Grow(limit))
        {
            if (output->Stopped()) return XQFxZipEntryReader::Outcome::Stopped;
            return noMemory();
        }
        size_t consumed = 0;
        size_t produced = 0;
        const EntryStep step = stream.Step(in, inCount, output->End(), output->Room(), &consumed, &produced);
        in += consumed;
        inCount -= consumed;
        output->Produced(produced);
        if (output->Size() > declared) return fail("Entry holds more data than its declared size");
        if (step == EntryStep::End) break;
        if (step == EntryStep::NoMemory) return noMemory();
        if (step == EntryStep::BadData) return fail("Compressed data invalid");
        if (step == EntryStep::Stuck) return fail(inCount == 0 && input.AtEnd() ? "Premature end of file" : "Compressed data invalid");
    }
    if (output->Size() != declared) return fail("Premature end of file");
    if (!output->Flush()) return XQFxZipEntryReader::Outcome::Stopped;
    return XQFxZipEntryReader::Outcome::Done;
}

// Extracts the entry into the output (see XQFxZipEntryReader::Extract).
XQFxZipEntryReader::Outcome entryExtract(XQFxZipDirectory::Entry const& entry, unsigned char const* archive, std::string const& password,
                                         XQFxZipAes::KeyCache* keys, EntryOutput& output, std::string* errorText)
{
    using Outcome = XQFxZipEntryReader::Outcome;
    const uint16_t method = entry.DataMethod();
    if (method != kEntryStored && method != kEntryDeflate && method != kEntryBzip2)
    {
        *errorText = "Compression method not supported";
        return Outcome::Unsupported;
    }
    if (entry.Encrypted() && (!entry.Aes() || (entry.aesVersion != 1 && entry.aesVersion != 2) || XQFxZipAes::Overhead(entry.aesStrength) == 0))
    {
        *errorText = "Encryption method not supported";
        return Outcome::Unsupported;
    }
    // The directory placed the data inside the archive; these are the only bytes the entry is read from.
    unsigned char const* payload = archive + entry.dataOffset;
    size_t payloadCount = static_cast<size_t>(entry.compressedSize);
    XQFxZipAes aes;
    if (entry.Aes())
    {
        // Authenticated over exactly the bytes that are decrypted below.
        if (!aes.Open(entry.aesStrength, payload, payloadCount, password, keys, errorText)) return Outcome::Failed;
        payload = aes.Encrypted();
        payloadCount = aes.EncryptedSize();
    }
    const size_t declared = static_cast<size_t>(entry.size);
    if (method == kEntryStored)
    {
        if (payloadCount != declared)
        {
            *errorText = "Zip archive inconsistent";
            return Outcome::Failed;
        }
        if (declared > 0 && output.Streams())
        {
            // Stored bytes go to the sink in pieces, each decrypted or copied into the piece buffer.
            for (size_t done = 0; done < declared;)
            {
                if (output.Room() == 0 && !output.Grow(declared))
                {
                    if (output.Stopped()) return Outcome::Stopped;
                    *errorText = "Malloc failure";
                    return Outcome::NoMemory;
                }
                const size_t n = std::min(output.Room(), declared - done);
                if (!entry.Aes()) std::memcpy(output.End(), payload + done, n);
                else if (!aes.Decrypt(payload + done, output.End(), n))
                {
                    *errorText = "Internal error";
                    return Outcome::Failed;
                }
                output.Produced(n);
                done += n;
            }
            if (!output.Flush()) return Outcome::Stopped;
        }
        else if (declared > 0)
        {
            if (!output.Allocate(declared))
            {
                *errorText = "Malloc failure";
                return Outcome::NoMemory;
            }
            if (entry.Aes())
            {
                if (!aes.Decrypt(payload, output.End(), declared))
                {
                    *errorText = "Internal error";
                    return Outcome::Failed;
                }
            }
            else
            {
                std::memcpy(output.End(), payload, declared);
            }
            output.Produced(declared);
        }
    }
    else
    {
        EntryInput input(payload, payloadCount, entry.Aes() ? &aes : nullptr);
        Outcome outcome = Outcome::Done;
        if (method == kEntryDeflate)
        {
            EntryZlibStream stream;
            outcome = entryDecompress(stream, input, declared, &output, errorText);
        }
        else
        {
            EntryBzip2Stream stream;
            outcome = entryDecompress(stream, input, declared, &output, errorText);
        }
        if (outcome != Outcome::Done) return outcome;
    }
    // WinZip AES version 2 stores no CRC: its authentication code, checked above, covers the data.
    if (!(entry.Aes() && entry.aesVersion == 2))
    {
        if (output.Crc() != entry.crc)
        {
            *errorText = "CRC error";
            return Outcome::Failed;
        }
    }
    return Outcome::Done;
}

} // namespace

XQFxZipEntryReader::Outcome XQFxZipEntryReader::Extract(XQFxZipDirectory::Entry const& entry, unsigned char const* archive, std::string const& password,
                                                        XQFxZipAes::KeyCache* keys, unsigned char** data, size_t* numBytes, std::string* errorText)
{
    *data = nullptr;
    *numBytes = 0;
    EntryOutput output;
    const Outcome outcome = entryExtract(entry, archive, password, keys, output, errorText);
    if (outcome != Outcome::Done) return outcome;
    *numBytes = output.Size();
    if (output.Size() > 0) *data = output.Release();
    return Outcome::Done;
}

XQFxZipEntryReader::Outcome XQFxZipEntryReader::ExtractInto(XQFxZipDirectory::Entry const& entry, unsigned char const* archive,
                                                            std::string const& password, XQFxZipAes::KeyCache* keys, unsigned char* into,
                                                            size_t numBytes, std::string* errorText)
{
    if (numBytes != entry.size || (numBytes > 0 && !into))
    {
        *errorText = "Zip archive inconsistent";
        return Outcome::Failed;
    }
    EntryOutput output(into, numBytes);
    return entryExtract(entry, archive, password, keys, output, errorText);
}

XQFxZipEntryReader::Outcome XQFxZipEntryReader::ExtractStream(XQFxZipDirectory::Entry const& entry, unsigned char const* archive,
                                                              std::string const& password, XQFxZipAes::KeyCache* keys, Sink const& sink,
                                                              std::string* errorText)
{
    EntryOutput output(&sink);
    const Outcome outcome = entryExtract(entry, archive, password, keys, output, errorText);
    if (outcome == Outcome::Stopped) *errorText = "Reading stopped";
    return outcome;
}
