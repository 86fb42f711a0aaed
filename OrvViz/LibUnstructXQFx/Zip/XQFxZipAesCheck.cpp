/*
 * Checks an AES-encrypted zip entry against a password without decrypting it or loading it whole.
 * Verify locates the data through the entry's local header, reads the salt and the stored code
 * with readAt, takes the authentication key from the cache or derives it, then feeds the encrypted
 * bytes to an HMAC in chunks and compares the result with the code. The stored verifier is
 * skipped, so a wrong password shows as an authentication code mismatch.
 */
#include "LibUnstructXQFx/Zip/XQFxZipAesCheck.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

const size_t kAesCodeSize = 10;
const size_t kAesVerifierSize = 2;
const size_t kAesLocalHeaderSize = 30;
const int kAesIterations = 1000;

// Key (and salt) length of a WinZip AES key strength: 1 AES-128, 2 AES-192, 3 AES-256.
size_t aesKeyLength(int strength) { return strength == 1 ? 16 : strength == 2 ? 24 : strength == 3 ? 32 : 0; }

struct AesMacDeleter
{
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
    void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
};

} // namespace

void XQFxZipAesCheck::KeyCache::Wipe()
{
    for (auto& item : m_keys) OPENSSL_cleanse(item.second.data(), item.second.size());
    m_keys.clear();
}

bool XQFxZipAesCheck::Verify(XQFxZipDirectory::Entry const& entry, std::string const& password, ReadAt const& readAt, KeyCache* cache,
                             std::string* errorText)
{
    const size_t keyLength = aesKeyLength(entry.aesStrength);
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
    unsigned char local[kAesLocalHeaderSize];
    if (!readAt(entry.localHeaderOffset, local, sizeof(local)) || local[0] != 'P' || local[1] != 'K' || local[2] != 3 || local[3] != 4)
    {
        *errorText = "Zip archive inconsistent";
        return false;
    }
    // The name and extra field lengths come from the local header, as its extra field may differ
    // in length from the one in the directory. With a name of 10 and an extra field of 11 bytes,
    // the data starts 51 bytes after the header's offset.
    const uint64_t dataOffset = entry.localHeaderOffset + kAesLocalHeaderSize + (local[26] | (local[27] << 8)) + (local[28] | (local[29] << 8));
    // Without this check the unsigned subtraction below would wrap to a huge size.
    if (entry.compressedSize < saltLength + kAesVerifierSize + kAesCodeSize)
    {
        *errorText = "Zip archive inconsistent";
        return false;
    }
    const uint64_t encryptedSize = entry.compressedSize - saltLength - kAesVerifierSize - kAesCodeSize;
    unsigned char salt[16];
    unsigned char code[kAesCodeSize];
    // For strength 3 and a compressed size of 128, 100 bytes are encrypted and the code lies 16 +
    // 2 + 100 = 118 bytes into the data.
    if (!readAt(dataOffset, salt, saltLength) || !readAt(dataOffset + saltLength + kAesVerifierSize + encryptedSize, code, sizeof(code)))
    {
        *errorText = "Premature end of file";
        return false;
    }

    // The password is not part of this key, so cached entries hold for one password and must be
    // wiped when it changes.
    const std::string cacheKey = std::string(1, static_cast<char>(entry.aesStrength)) + std::string(reinterpret_cast<char const*>(salt), saltLength);
    std::vector<unsigned char>* authKey = nullptr;
    if (cache)
    {
        auto found = cache->m_keys.find(cacheKey);
        if (found != cache->m_keys.end()) authKey = &found->second;
    }
    unsigned char keys[2 * 32 + kAesVerifierSize];
    if (!authKey)
    {
        if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(saltLength), kAesIterations,
                              EVP_sha1(), static_cast<int>(2 * keyLength + kAesVerifierSize), keys) != 1)
        {
            *errorText = "Internal error";
            return false;
        }
    }
    else
    {
        // The cache holds the authentication key alone; placing it where the derivation would put
        // it lets the HMAC setup read the same position either way.
        std::memcpy(keys + keyLength, authKey->data(), keyLength);
    }
    std::unique_ptr<EVP_MAC, AesMacDeleter> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    std::unique_ptr<EVP_MAC_CTX, AesMacDeleter> ctx(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    char digest[] = "SHA1";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    bool ok = ctx && EVP_MAC_init(ctx.get(), keys + keyLength, keyLength, params) == 1;
    // Stores a key just derived, not one found in the cache, and stops adding at 4096 entries.
    if (ok && cache && !authKey && cache->m_keys.size() < 4096) cache->m_keys[cacheKey].assign(keys + keyLength, keys + 2 * keyLength);
    // The HMAC context keeps its own copy of the key from here on, so the local one can go before
    // the reading starts.
    OPENSSL_cleanse(keys, sizeof(keys));

    // Limits memory to 1 MiB: an entry of 2.5 MiB takes three reads. With no encrypted bytes the
    // loop is skipped and the HMAC covers nothing.
    std::vector<unsigned char> chunk(std::min<uint64_t>(encryptedSize, 1 << 20));
    uint64_t done = 0;
    while (ok && done < encryptedSize)
    {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), encryptedSize - done));
        if (!readAt(dataOffset + saltLength + kAesVerifierSize + done, chunk.data(), n))
        {
            *errorText = "Premature end of file";
            return false;
        }
        ok = EVP_MAC_update(ctx.get(), chunk.data(), n) == 1;
        done += n;
    }
    unsigned char result[EVP_MAX_MD_SIZE];
    size_t resultLength = 0;
    ok = ok && EVP_MAC_final(ctx.get(), result, &resultLength, sizeof(result)) == 1 && resultLength >= kAesCodeSize;
    if (!ok)
    {
        *errorText = "Internal error";
        return false;
    }
    if (CRYPTO_memcmp(result, code, kAesCodeSize) != 0)
    {
        *errorText = "Authentication code mismatch: wrong password or damaged entry";
        return false;
    }
    return true;
}
