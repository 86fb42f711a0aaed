#include "SXEncryption.h"

#include <QRandomGenerator>

#include <array>
#include <cstring>

namespace {

const int SX_AES_ROUNDS = 10;
const int SX_AES_ROUND_KEY_BYTES = 16 * (SX_AES_ROUNDS + 1);

const uint8_t sxAesSbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16};

const uint8_t sxAesRcon[SX_AES_ROUNDS] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36};

// The inverse S-box, derived once from the S-box.
const std::array<uint8_t, 256>& sxAesInverseSbox()
{
    static const std::array<uint8_t, 256> inverse = [] {
        std::array<uint8_t, 256> table{};
        for (int i = 0; i < 256; ++i) table[sxAesSbox[i]] = static_cast<uint8_t>(i);
        return table;
    }();
    return inverse;
}

uint8_t sxAesXtime(uint8_t x)
{
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

uint8_t sxAesMultiply(uint8_t x, uint8_t y)
{
    uint8_t product = 0;
    while (y)
    {
        if (y & 1) product ^= x;
        x = sxAesXtime(x);
        y >>= 1;
    }
    return product;
}

// Round keys of one key, and the block transformations on a 16-byte state in column order.
class SxAes128
{
public:
    explicit SxAes128(const uint8_t* key) { expandKey(key); }

    void encryptBlock(uint8_t* state) const
    {
        addRoundKey(state, 0);
        for (int round = 1; round <= SX_AES_ROUNDS; ++round)
        {
            for (int i = 0; i < 16; ++i) state[i] = sxAesSbox[state[i]];
            shiftRows(state);
            if (round != SX_AES_ROUNDS) mixColumns(state);
            addRoundKey(state, round);
        }
    }

    void decryptBlock(uint8_t* state) const
    {
        const std::array<uint8_t, 256>& inverseSbox = sxAesInverseSbox();
        addRoundKey(state, SX_AES_ROUNDS);
        for (int round = SX_AES_ROUNDS - 1; round >= 0; --round)
        {
            inverseShiftRows(state);
            for (int i = 0; i < 16; ++i) state[i] = inverseSbox[state[i]];
            addRoundKey(state, round);
            if (round != 0) inverseMixColumns(state);
        }
    }

private:
    void expandKey(const uint8_t* key)
    {
        std::memcpy(m_roundKeys, key, 16);
        for (int word = 4; word < 4 * (SX_AES_ROUNDS + 1); ++word)
        {
            uint8_t temp[4];
            std::memcpy(temp, m_roundKeys + 4 * (word - 1), 4);
            if (word % 4 == 0)
            {
                const uint8_t first = temp[0];
                temp[0] = static_cast<uint8_t>(sxAesSbox[temp[1]] ^ sxAesRcon[word / 4 - 1]);
                temp[1] = sxAesSbox[temp[2]];
                temp[2] = sxAesSbox[temp[3]];
                temp[3] = sxAesSbox[first];
            }
            for (int i = 0; i < 4; ++i) m_roundKeys[4 * word + i] = static_cast<uint8_t>(m_roundKeys[4 * (word - 4) + i] ^ temp[i]);
        }
    }

    void addRoundKey(uint8_t* state, int round) const
    {
        for (int i = 0; i < 16; ++i) state[i] ^= m_roundKeys[16 * round + i];
    }

    // Row r of the state is bytes r, r + 4, r + 8, r + 12; row r moves r places left (right when inverse).
    static void shiftRowsBy(uint8_t* state, bool inverse)
    {
        uint8_t shifted[16];
        for (int column = 0; column < 4; ++column)
        {
            for (int row = 0; row < 4; ++row)
            {
                const int source = inverse ? (column - row + 4) % 4 : (column + row) % 4;
                shifted[4 * column + row] = state[4 * source + row];
            }
        }
        std::memcpy(state, shifted, 16);
    }
    static void shiftRows(uint8_t* state) { shiftRowsBy(state, false); }
    static void inverseShiftRows(uint8_t* state) { shiftRowsBy(state, true); }

    // Multiplies each column by the circulant matrix whose first row is coefficients.
    static void mixColumnsWith(uint8_t* state, const uint8_t (&coefficients)[4])
    {
        for (int column = 0; column < 4; ++column)
        {
            uint8_t* c = state + 4 * column;
            uint8_t mixed[4];
            for (int row = 0; row < 4; ++row)
            {
                uint8_t value = 0;
                for (int k = 0; k < 4; ++k) value ^= sxAesMultiply(c[k], coefficients[(k - row + 4) % 4]);
                mixed[row] = value;
            }
            std::memcpy(c, mixed, 4);
        }
    }
    static void mixColumns(uint8_t* state) { mixColumnsWith(state, {0x02, 0x03, 0x01, 0x01}); }
    static void inverseMixColumns(uint8_t* state) { mixColumnsWith(state, {0x0e, 0x0b, 0x0d, 0x09}); }

    uint8_t m_roundKeys[SX_AES_ROUND_KEY_BYTES];
};

} // namespace

void AES128_CBC_encrypt_buffer(uint8_t* output, uint8_t* input, uint32_t length, const uint8_t* key, const uint8_t* iv)
{
    const SxAes128 cipher(key);
    const uint8_t* chain = iv;
    for (uint32_t offset = 0; offset + SXEncryption::BLOCK_SIZE <= length; offset += SXEncryption::BLOCK_SIZE)
    {
        uint8_t* block = output + offset;
        for (std::size_t i = 0; i < SXEncryption::BLOCK_SIZE; ++i) block[i] = static_cast<uint8_t>(input[offset + i] ^ chain[i]);
        cipher.encryptBlock(block);
        chain = block;
    }
}

void AES128_CBC_decrypt_buffer(uint8_t* output, uint8_t* input, uint32_t length, const uint8_t* key, const uint8_t* iv)
{
    const SxAes128 cipher(key);
    const uint8_t* chain = iv;
    for (uint32_t offset = 0; offset + SXEncryption::BLOCK_SIZE <= length; offset += SXEncryption::BLOCK_SIZE)
    {
        uint8_t* block = output + offset;
        std::memcpy(block, input + offset, SXEncryption::BLOCK_SIZE);
        cipher.decryptBlock(block);
        for (std::size_t i = 0; i < SXEncryption::BLOCK_SIZE; ++i) block[i] ^= chain[i];
        chain = input + offset;
    }
}

std::vector<unsigned char> SXEncryption::encrypString(const std::string& text, const unsigned char* key)
{
    if (text.empty()) return {};
    std::vector<unsigned char> blob(BLOCK_SIZE + (text.size() + BLOCK_SIZE - 1) / BLOCK_SIZE * BLOCK_SIZE, 0);
    quint32 ivWords[BLOCK_SIZE / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(ivWords);
    std::memcpy(blob.data(), ivWords, BLOCK_SIZE);

    std::vector<unsigned char> padded(blob.size() - BLOCK_SIZE, 0);
    std::memcpy(padded.data(), text.data(), text.size());
    AES128_CBC_encrypt_buffer(blob.data() + BLOCK_SIZE, padded.data(), static_cast<uint32_t>(padded.size()), key, blob.data());
    return blob;
}

std::string SXEncryption::decryptToString(const std::vector<unsigned char>& blob, const unsigned char* key)
{
    if (blob.size() < 2 * BLOCK_SIZE || blob.size() % BLOCK_SIZE != 0) return std::string();
    std::vector<unsigned char> ciphertext(blob.begin() + BLOCK_SIZE, blob.end());
    std::vector<unsigned char> plain(ciphertext.size(), 0);
    AES128_CBC_decrypt_buffer(plain.data(), ciphertext.data(), static_cast<uint32_t>(ciphertext.size()), key, blob.data());
    std::size_t length = plain.size();
    while (length > 0 && plain[length - 1] == 0) --length;
    return std::string(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(length));
}
