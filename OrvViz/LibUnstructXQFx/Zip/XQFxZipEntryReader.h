#pragma once

#include "LibUnstructXQFx/Zip/XQFxZipAes.h"
#include "LibUnstructXQFx/Zip/XQFxZipDirectory.h"

#include <cstddef>
#include <functional>
#include <string>

/// Extracts one entry of an archive held in memory, from the bytes its checked directory entry points to:
/// WinZip AES entries are authenticated and decrypted (XQFxZipAes), stored, deflated (zlib) and bzip2 data
/// (libbz2) are decompressed. The output buffer grows with the bytes produced, never beyond the declared
/// size plus one byte (which shows output beyond the size); fewer bytes than declared, and a CRC that does
/// not match (not checked for WinZip AES version 2, whose authentication code stands for it), fail.
class XQFxZipEntryReader
{
public:
    enum class Outcome
    {
        Done,
        /// The entry's compression or encryption method is not one this layer reads.
        Unsupported,
        /// The entry cannot be read: wrong or missing password, damaged data.
        Failed,
        /// There was no memory for the entry's bytes or its decompression.
        NoMemory,
        /// The reader of a streamed entry asked to stop before its end.
        Stopped
    };

    /// Takes the next piece of a streamed entry; false stops the extraction.
    using Sink = std::function<bool(unsigned char const* bytes, size_t count)>;

    /// Extracts the entry of the archive bytes into a malloc'ed buffer handed to the caller (null for an
    /// empty entry). The reason of a failure goes to errorText; it never holds the password.
    static Outcome Extract(XQFxZipDirectory::Entry const& entry, unsigned char const* archive, std::string const& password,
                           XQFxZipAes::KeyCache* keys, unsigned char** data, size_t* numBytes, std::string* errorText);
    /// As Extract, into the caller's buffer of numBytes, which must be the entry's declared size (else it
    /// fails before anything is read): the entry's bytes are written there and nowhere else.
    static Outcome ExtractInto(XQFxZipDirectory::Entry const& entry, unsigned char const* archive, std::string const& password,
                               XQFxZipAes::KeyCache* keys, unsigned char* into, size_t numBytes, std::string* errorText);
    /// Extracts the entry in pieces of at most 64 KiB handed to the sink as they are produced: the entry is
    /// never held whole. Its size and CRC are checked at its end, after the last piece; a sink that stops
    /// the reading ends it at once (Outcome::Stopped, nothing more is decompressed).
    static Outcome ExtractStream(XQFxZipDirectory::Entry const& entry, unsigned char const* archive, std::string const& password,
                                 XQFxZipAes::KeyCache* keys, Sink const& sink, std::string* errorText);
};
