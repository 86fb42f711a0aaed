/*
 * Checks one WinZip AES entry held in memory and turns its encrypted bytes back into plain ones.
 * Open looks up or derives the keys, compares the verifier, checks the authentication code and
 * then sets up the cipher; until that has succeeded, Decrypt returns false. Both share the cipher
 * and a running block counter, so calls to Decrypt must follow the order of the encrypted bytes. A
 * KeyCache passed to Open spares the slow derivation for a strength and salt already met.
 */
#include "LibUnstructXQFx/Zip/XQFxZipAes.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <cstring>

namespace {

const size_t kAesCodeSize = 10;
const size_t kAesVerifierSize = 2;
const size_t kAesBlock = 16;
const int kAesIterations = 1000;
// Counter blocks encrypted per call: 16 KiB of key stream.
const size_t kAesStreamBlocks = 1024;

// Key (and salt) length of a WinZip AES key strength: 1 AES-128, 2 AES-192, 3 AES-256.
size_t aesKeyLength(int strength) { return strength == 1 ? 16 : strength == 2 ? 24 : strength == 3 ? 32 : 0; }

// Supplies the raw block cipher for the counter blocks that Decrypt builds itself, as the CTR mode
// of OpenSSL counts big-endian and this format little-endian. Lengths other than 16 and 24 yield
// AES-256, so Open turns away length 0 beforehand.
EVP_CIPHER const* aesEcb(size_t keyLength)
{
    return keyLength == 16 ? EVP_aes_128_ecb() : keyLength == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
}

struct AesMacDeleter
{
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
    void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
};

// HMAC-SHA1 of the bytes under the key; true when its first 10 bytes equal the code.
bool aesCodeMatches(unsigned char const* key, size_t keyLength, unsigned char const* bytes, size_t count, unsigned char const* code, bool* internalError)
{
    std::unique_ptr<EVP_MAC, AesMacDeleter> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    std::unique_ptr<EVP_MAC_CTX, AesMacDeleter> ctx(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    char digest[] = "SHA1";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    unsigned char result[EVP_MAX_MD_SIZE];
    size_t resultLength = 0;
    // An empty entry skips the update, and its code is then the HMAC of no bytes.
    const bool ok = ctx && EVP_MAC_init(ctx.get(), key, keyLength, params) == 1 && (count == 0 || EVP_MAC_update(ctx.get(), bytes, count) == 1) &&
                    EVP_MAC_final(ctx.get(), result, &resultLength, sizeof(result)) == 1 && resultLength >= kAesCodeSize;
    *internalError = !ok;
    // SHA-1 gives 20 bytes, of which the format stores the first 10. CRYPTO_memcmp takes the same
    // time wherever the bytes differ.
    return ok && CRYPTO_memcmp(result, code, kAesCodeSize) == 0;
}

} // namespace

void XQFxZipAes::KeyCache::Wipe()
{
    // Clearing the map alone would free the key bytes without overwriting them.
    for (auto& item : m_keys) OPENSSL_cleanse(item.second.data(), item.second.size());
    m_keys.clear();
}

XQFxZipAes::XQFxZipAes() : m_cipher(nullptr, EVP_CIPHER_CTX_free) {}

XQFxZipAes::~XQFxZipAes() = default; // EVP_CIPHER_CTX_free wipes the key schedule

size_t XQFxZipAes::Overhead(int strength)
{
    const size_t keyLength = aesKeyLength(strength);
    return keyLength ? keyLength / 2 + kAesVerifierSize + kAesCodeSize : 0;
}

bool XQFxZipAes::Open(int strength, unsigned char const* data, size_t count, std::string const& password, KeyCache* cache, std::string* errorText)
{
    // Dropping the previous entry first means that a failed Open leaves no cipher behind, and that
    // a new entry starts at counter 1.
    m_cipher.reset();
    m_encrypted = nullptr;
    m_encryptedSize = 0;
    m_counter = 1;
    const size_t keyLength = aesKeyLength(strength);
    const size_t saltLength = keyLength / 2;
    if (keyLength == 0)
    {
        *errorText = "Encryption method not supported";
        return false;
    }
    if (password.empty())
    {
        *errorText = "No password provided";
        return false;
    }
    // Keeps the reads of salt, verifier and code in bounds and the subtraction for encryptedSize
    // from wrapping. Strength 3 needs 16 + 2 + 10 = 28 bytes; exactly 28 means no encrypted bytes.
    if (count < Overhead(strength))
    {
        *errorText = "Zip archive inconsistent";
        return false;
    }

    // Encryption key, authentication key and verifier, derived once per salt and password.
    const size_t keysLength = 2 * keyLength + kAesVerifierSize;
    const std::string cacheKey = std::string(1, static_cast<char>(strength)) + std::string(reinterpret_cast<char const*>(data), saltLength);
    std::vector<unsigned char> derived;
    std::vector<unsigned char> const* keys = nullptr;
    if (cache)
    {
        auto found = cache->m_keys.find(cacheKey);
        if (found != cache->m_keys.end()) keys = &found->second;
    }
    if (!keys)
    {
        derived.resize(keysLength);
        // For strength 3 this fills 66 bytes: 0 to 31 encrypt, 32 to 63 authenticate, 64 and 65
        // are the verifier.
        if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), data, static_cast<int>(saltLength), kAesIterations, EVP_sha1(),
                              static_cast<int>(keysLength), derived.data()) != 1)
        {
            *errorText = "Internal error";
            return false;
        }
        // The swap hands the keys to the cache and leaves derived empty; map elements do not move,
        // so the pointer stays valid. Once 4096 keys are stored, further ones last for this call.
        if (cache && cache->m_keys.size() < 4096)
        {
            std::vector<unsigned char>& stored = cache->m_keys[cacheKey];
            stored.swap(derived);
            keys = &stored;
        }
        else
        {
            keys = &derived;
        }
    }
    // Wipes keys that were not cached on each return below; when the cache took them, derived is
    // empty and nothing happens.
    struct WipeDerived
    {
        std::vector<unsigned char>* bytes;
        ~WipeDerived()
        {
            if (!bytes->empty()) OPENSSL_cleanse(bytes->data(), bytes->size());
        }
    } wipe{&derived};

    // Two bytes let about one wrong password in 65536 pass, which is why the later mismatch
    // message also names the password.
    if (CRYPTO_memcmp(keys->data() + 2 * keyLength, data + saltLength, kAesVerifierSize) != 0)
    {
        *errorText = "Wrong password provided";
        return false;
    }
    unsigned char const* encrypted = data + saltLength + kAesVerifierSize;
    const size_t encryptedSize = count - Overhead(strength);
    bool internalError = false;
    if (!aesCodeMatches(keys->data() + keyLength, keyLength, encrypted, encryptedSize, encrypted + encryptedSize, &internalError))
    {
        *errorText = internalError ? "Internal error" : "Authentication code mismatch: wrong password or damaged entry";
        return false;
    }

    m_cipher.reset(EVP_CIPHER_CTX_new());
    if (!m_cipher || EVP_EncryptInit_ex(m_cipher.get(), aesEcb(keyLength), nullptr, keys->data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(m_cipher.get(), 0) != 1)
    {
        m_cipher.reset();
        *errorText = "Internal error";
        return false;
    }
    // Points into the caller's buffer, which must therefore outlive the use of Encrypted().
    m_encrypted = encrypted;
    m_encryptedSize = encryptedSize;
    return true;
}

bool XQFxZipAes::Decrypt(unsigned char const* in, unsigned char* out, size_t count)
{
    if (!m_cipher) return false;
    unsigned char counters[kAesStreamBlocks * kAesBlock];
    unsigned char stream[kAesStreamBlocks * kAesBlock];
    size_t done = 0;
    bool ok = true;
    while (ok && done < count)
    {
        // A request for 40000 bytes runs as 16384, 16384 and 7232.
        const size_t n = std::min(count - done, sizeof(stream));
        const size_t blocks = (n + kAesBlock - 1) / kAesBlock;
        std::memset(counters, 0, blocks * kAesBlock);
        // A counter of 258 is written as 2, 1 and fourteen zeros. A last piece of 20 bytes uses
        // two blocks and drops 12 stream bytes, so a later call could not resume inside that
        // block.
        for (size_t b = 0; b < blocks; ++b, ++m_counter)
            for (int k = 0; k < 8; ++k) counters[b * kAesBlock + static_cast<size_t>(k)] = static_cast<unsigned char>(m_counter >> (8 * k));
        int produced = 0;
        ok = EVP_EncryptUpdate(m_cipher.get(), stream, &produced, counters, static_cast<int>(blocks * kAesBlock)) == 1 &&
             static_cast<size_t>(produced) == blocks * kAesBlock;
        for (size_t i = 0; ok && i < n; ++i) out[done + i] = static_cast<unsigned char>(in[done + i] ^ stream[i]);
        done += n;
    }
    OPENSSL_cleanse(stream, sizeof(stream));
    return ok;
}
