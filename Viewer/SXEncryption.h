#pragma once

#include <cstdint>
#include <string>
#include <vector>

// AES-128-CBC of a byte string into a blob and back, for the upload ID kept in the settings.
// Blob: a 16-byte initialisation vector, then the ciphertext of the text followed by zero bytes up to
// the next multiple of 16. An empty text gives an empty blob. The zero padding is not self-describing,
// so trailing zero bytes of a text do not survive the round trip.
class SXEncryption
{
public:
    static constexpr std::size_t KEY_SIZE = 16;
    static constexpr std::size_t BLOCK_SIZE = 16;

    // The blob of the text under the 16-byte key, with a fresh random initialisation vector from the
    // system's generator on every call.
    static std::vector<unsigned char> encrypString(const std::string& text, const unsigned char* key);
    // The text of a blob under the 16-byte key, without trailing zero bytes. A blob shorter than 32 bytes
    // or whose length is not a multiple of 16 gives an empty string; a blob made with another key gives
    // arbitrary bytes.
    static std::string decryptToString(const std::vector<unsigned char>& blob, const unsigned char* key);
};

// CBC encryption and decryption of length bytes (a multiple of 16) from input into output, which are
// separate buffers of at least length bytes, under the 16-byte key with the 16-byte initialisation vector.
// The input is left unchanged. A length that is not a multiple of 16 converts only the whole blocks. The
// cipher is the system's crypto library; should it fail, the output blocks are zeroed and the failure is
// logged.
void AES128_CBC_encrypt_buffer(uint8_t* output, uint8_t* input, uint32_t length, const uint8_t* key, const uint8_t* iv);
void AES128_CBC_decrypt_buffer(uint8_t* output, uint8_t* input, uint32_t length, const uint8_t* key, const uint8_t* iv);
