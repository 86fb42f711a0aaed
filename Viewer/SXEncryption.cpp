/*
 * Turns text into an encrypted blob and back, with sxAesCbc() doing the cipher work for all four
 * entry points. encrypString() writes the vector and then the ciphertext, and decryptToString()
 * reads that same layout, so the two must change together. Both turn a cipher failure into an
 * empty result, whereas the two buffer functions return nothing and leave zeroed blocks.
 */
#include "SXEncryption.h"

#include "OrvCore/CodeLocation.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/LogManager.h"
#include "OrvCore/Str.h"

#include <QRandomGenerator>

#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace {

// Lets unique_ptr free the context on every return path; freeing also wipes the key data held in
// it.
struct SxCipherContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// AES-128-CBC without padding of the whole 16-byte blocks of length bytes through libcrypto. On failure
// the output blocks are zeroed and false is returned.
bool sxAesCbc(bool encrypt, uint8_t* output, const uint8_t* input, std::size_t length, const uint8_t* key, const uint8_t* iv)
{
    // 40 bytes give whole = 32; the last 8 are neither read nor written.
    const std::size_t whole = length - length % SXEncryption::BLOCK_SIZE;
    if (whole == 0) return true;
    const std::unique_ptr<EVP_CIPHER_CTX, SxCipherContextFree> context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    // The blocks are converted in one update; a length beyond int is converted in pieces that continue
    // the chain.
    bool ok = context && EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1;
    // 2^30 is a multiple of 16 and fits an int, so each update returns exactly as many bytes as it
    // gets, which the size check relies on.
    const std::size_t piece = std::size_t(1) << 30;
    for (std::size_t offset = 0; ok && offset < whole; offset += piece)
    {
        const int size = static_cast<int>(whole - offset < piece ? whole - offset : piece);
        ok = EVP_CipherUpdate(context.get(), output + offset, &written, input + offset, size) == 1 && written == size;
    }
    // With padding off and whole blocks only, nothing is left for the final step, so any byte it
    // reports counts as failure.
    ok = ok && EVP_CipherFinal_ex(context.get(), output + whole, &finalWritten) == 1 && finalWritten == 0;
    if (!ok)
    {
        std::memset(output, 0, whole);
        orv::CoreComponent::logManager()->logError("orv.viewer", "AES-128-CBC failed in the crypto library",
                                                   ORV_CODE_LOCATION);
    }
    return ok;
}

} // namespace

void AES128_CBC_encrypt_buffer(uint8_t* output, uint8_t* input, uint32_t length, const uint8_t* key, const uint8_t* iv)
{
    sxAesCbc(true, output, input, length, key, iv);
}

void AES128_CBC_decrypt_buffer(uint8_t* output, uint8_t* input, uint32_t length, const uint8_t* key, const uint8_t* iv)
{
    sxAesCbc(false, output, input, length, key, iv);
}

std::vector<unsigned char> SXEncryption::encrypString(const std::string& text, const unsigned char* key)
{
    if (text.empty()) return {};
    // A 20-byte text takes 16 + 32 = 48 bytes; a 16-byte text fills its block exactly and takes
    // 32.
    std::vector<unsigned char> blob(BLOCK_SIZE + (text.size() + BLOCK_SIZE - 1) / BLOCK_SIZE * BLOCK_SIZE, 0);
    quint32 ivWords[BLOCK_SIZE / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(ivWords);
    std::memcpy(blob.data(), ivWords, BLOCK_SIZE);

    std::vector<unsigned char> padded(blob.size() - BLOCK_SIZE, 0);
    std::memcpy(padded.data(), text.data(), text.size());
    if (!sxAesCbc(true, blob.data() + BLOCK_SIZE, padded.data(), padded.size(), key, blob.data()))
        return {};
    return blob;
}

std::string SXEncryption::decryptToString(const std::vector<unsigned char>& blob, const unsigned char* key)
{
    if (blob.size() < 2 * BLOCK_SIZE || blob.size() % BLOCK_SIZE != 0) return std::string();
    std::vector<unsigned char> plain(blob.size() - BLOCK_SIZE, 0);
    if (!sxAesCbc(false, plain.data(), blob.data() + BLOCK_SIZE, plain.size(), key, blob.data()))
        return std::string();
    // Strips the fill: a 20-byte text decrypts to 32 bytes, of which the last 12 zeros go.
    std::size_t length = plain.size();
    while (length > 0 && plain[length - 1] == 0) --length;
    return std::string(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(length));
}
