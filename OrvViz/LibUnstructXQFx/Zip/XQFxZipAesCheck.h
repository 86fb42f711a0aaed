#pragma once

#include "LibUnstructXQFx/Zip/XQFxZipDirectory.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

/// Checks the authentication code of a WinZip AES entry: the keys are derived from the password with
/// PBKDF2-HMAC-SHA1 (1000 iterations over the entry's salt) and the HMAC-SHA1 of the encrypted bytes is
/// compared with the 10-byte code that ends the entry's data. The encrypted bytes are found through the
/// entry's local header at the offset taken from the central directory.
class XQFxZipAesCheck
{
public:
    /// Reads count bytes of the archive at an offset; false when they are not there.
    using ReadAt = std::function<bool(uint64_t offset, void* buffer, size_t count)>;

    /// Authentication keys already derived for the current password, by salt: an entry read again (the main
    /// document is read by most operations) needs no second key derivation. Wipe it when the password
    /// changes.
    class KeyCache
    {
    public:
        ~KeyCache() { Wipe(); }
        void Wipe();

    private:
        friend class XQFxZipAesCheck;
        std::map<std::string, std::vector<unsigned char>> m_keys;
    };

    /// True when the code matches. False with a reason that never holds the password.
    static bool Verify(XQFxZipDirectory::Entry const& entry, std::string const& password, ReadAt const& readAt, KeyCache* cache,
                       std::string* errorText);
};
