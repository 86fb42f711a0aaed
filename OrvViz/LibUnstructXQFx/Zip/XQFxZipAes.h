#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct evp_cipher_ctx_st;

/// Decryption of one WinZip AES entry (versions 1 and 2, key strengths 128, 192 and 256 bits) from its data
/// held in memory: the keys are derived from the password with PBKDF2-HMAC-SHA1 (1000 iterations over the
/// entry's salt), the two-byte password verifier is compared, the HMAC-SHA1 authentication code is checked
/// over the encrypted bytes, and only then are those same bytes decrypted (AES in counter mode, the counter a
/// little-endian number starting at 1).
class XQFxZipAes
{
public:
    /// Keys already derived for the current password, by key strength and salt: an entry read again (the
    /// main document is read by most operations) needs no second derivation. Wipe it when the password
    /// changes; it wipes itself when destroyed.
    class KeyCache
    {
    public:
        KeyCache() = default;
        ~KeyCache() { Wipe(); }
        KeyCache(KeyCache const&) = delete;
        KeyCache& operator=(KeyCache const&) = delete;
        void Wipe();

    private:
        friend class XQFxZipAes;
        std::map<std::string, std::vector<unsigned char>> m_keys;
    };

    XQFxZipAes();
    /// Wipes the key schedule.
    ~XQFxZipAes();
    XQFxZipAes(XQFxZipAes const&) = delete;
    XQFxZipAes& operator=(XQFxZipAes const&) = delete;

    /// Bytes of salt, verifier and authentication code around the encrypted bytes for a key strength (1..3);
    /// 0 for an unknown strength.
    static size_t Overhead(int strength);

    /// Checks the entry's data (salt, verifier, encrypted bytes, authentication code; count bytes in all)
    /// against the password and prepares the decryption of its encrypted bytes. False with a reason that
    /// never holds the password: "Encryption method not supported", "No password provided", "Wrong password
    /// provided", "Zip archive inconsistent", "Authentication code mismatch: wrong password or damaged entry".
    bool Open(int strength, unsigned char const* data, size_t count, std::string const& password, KeyCache* cache, std::string* errorText);
    /// The encrypted bytes of the opened entry (inside the data given to Open) and their count.
    unsigned char const* Encrypted() const { return m_encrypted; }
    size_t EncryptedSize() const { return m_encryptedSize; }
    /// Decrypts the next count encrypted bytes into out (out may equal in). Every call but the last must
    /// pass a multiple of 16 bytes.
    bool Decrypt(unsigned char const* in, unsigned char* out, size_t count);

private:
    std::unique_ptr<evp_cipher_ctx_st, void (*)(evp_cipher_ctx_st*)> m_cipher;
    unsigned char const* m_encrypted = nullptr;
    size_t m_encryptedSize = 0;
    uint64_t m_counter = 1;
};
