/*
 * Tests AES-128 in CBC mode at two levels. The buffer functions are compared with known answers,
 * with key and chaining value passed in by the caller. The string functions of SXEncryption build
 * on a blob that carries its own 16-byte vector ahead of the encrypted text, so decrypting needs
 * just the blob and the key.
 */
#include "SXEncryption.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Two digits make one byte, so 32 digits give a 16-byte key or block. fromHex skips characters
// that are not hex digits, so a typing error shortens the result without an error.
std::vector<uint8_t> encryptionTestHex(const std::string& hex)
{
    const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(hex));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

struct EncryptionTestVector
{
    std::string name;
    std::string key;
    std::string iv;
    std::string plain;
    std::string cipher;
};

} // namespace

TEST(EncryptionTest, KnownAnswerVectorsInBothDirections)
{
    // A published four-block chain; its first two blocks stand alone as a shorter chain.
    const std::string chainKey = "2b7e151628aed2a6abf7158809cf4f3c";
    const std::string chainIv = "000102030405060708090a0b0c0d0e0f";
    const std::string chainPlain =
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const std::string chainCipher = std::string("7649abac8119b246ce") +
        "e98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";
    // Counted in hex digits: 64 digits are 32 bytes, two blocks of 16. In CBC a block depends only
    // on those before it, so cutting plain and cipher text at the same point leaves a valid pair.
    const std::size_t twoBlocks = 64;
    const EncryptionTestVector vectors[] = {
        // One block with a zero chaining value is the bare block cipher.
        {"single block", "000102030405060708090a0b0c0d0e0f", "00000000000000000000000000000000", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        // A shorter buffer ends where its blocks end.
        {"two blocks chained", chainKey, chainIv, chainPlain.substr(0, twoBlocks), chainCipher.substr(0, twoBlocks)},
        {"four blocks chained", chainKey, chainIv, chainPlain, chainCipher},
    };
    for (const EncryptionTestVector& vector : vectors)
    {
        SCOPED_TRACE(vector.name);
        const std::vector<uint8_t> key = encryptionTestHex(vector.key);
        const std::vector<uint8_t> iv = encryptionTestHex(vector.iv);
        std::vector<uint8_t> plain = encryptionTestHex(vector.plain);
        std::vector<uint8_t> cipher = encryptionTestHex(vector.cipher);
        // The expected values are kept apart from the buffers handed to the functions, so the
        // comparison would hold its ground even if a call changed its input.
        const std::vector<uint8_t> plainCopy = plain;
        const std::vector<uint8_t> cipherCopy = cipher;

        // As long as the input, because this level works on whole blocks and adds neither padding
        // nor a vector.
        std::vector<uint8_t> output(plain.size());
        AES128_CBC_encrypt_buffer(output.data(), plain.data(), static_cast<uint32_t>(plain.size()), key.data(), iv.data());
        EXPECT_EQ(output, cipherCopy);
        // The output still holds the cipher text here, so a decryption that wrote nothing would
        // fail the next comparison.
        AES128_CBC_decrypt_buffer(output.data(), cipher.data(), static_cast<uint32_t>(cipher.size()), key.data(), iv.data());
        EXPECT_EQ(output, plainCopy);
    }
}

TEST(EncryptionTest, BlobSizesPaddingAndRefusedBlobs)
{
    const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_TRUE(SXEncryption::encrypString(std::string(), key).empty());
    EXPECT_EQ(SXEncryption::decryptToString({}, key), "");
    // A blob is 16 bytes of vector plus the text rounded up to whole blocks: 16 characters give 16
    // + 16 = 32, 17 give 16 + 32 = 48. A text that fills its blocks gets no extra padding block.
    EXPECT_EQ(SXEncryption::encrypString(std::string(16, 'a'), key).size(), 32u);
    EXPECT_EQ(SXEncryption::encrypString(std::string(17, 'a'), key).size(), 48u);

    // Refused sizes give an empty string: 16 leaves nothing after the vector, 31 leaves 15 bytes
    // and 40 leaves 24, neither a whole number of blocks.
    for (std::size_t size : {16u, 31u, 40u})
        EXPECT_EQ(SXEncryption::decryptToString(std::vector<unsigned char>(size, 7), key), "") << size;

    // Trailing zero bytes are dropped on decryption, so a text that ends in them does not come
    // back whole. The explicit length 4 keeps the two zeros in the input.
    EXPECT_EQ(SXEncryption::decryptToString(SXEncryption::encrypString(std::string("id\0\0", 4), key), key), "id");
    EXPECT_EQ(SXEncryption::decryptToString(SXEncryption::encrypString(std::string(5, '\0'), key), key), "");
    for (std::size_t length : {1u, 15u, 16u, 17u, 33u, 100u})
    {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('A' + i % 26));
        EXPECT_EQ(SXEncryption::decryptToString(SXEncryption::encrypString(text, key), key), text) << length;
    }
}

TEST(EncryptionTest, EveryBlobHasAFreshVectorAndTheCRandomGeneratorIsLeftAlone)
{
    const unsigned char key[16] = {0xa0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::srand(7);
    const int expected = std::rand();

    // Seeding again with 7 makes the next rand return the expected number, unless the encryption
    // draws from the generator or reseeds it in between.
    std::srand(7);
    const std::vector<unsigned char> first = SXEncryption::encrypString("upload-id", key);
    EXPECT_EQ(std::rand(), expected);

    const std::vector<unsigned char> second = SXEncryption::encrypString("upload-id", key);
    EXPECT_NE(first, second);
    // The first 16 bytes are the vector; comparing them alone shows that the blobs differ there
    // and not just in the encrypted part.
    EXPECT_NE(std::vector<unsigned char>(first.begin(), first.begin() + 16), std::vector<unsigned char>(second.begin(), second.begin() + 16));
    EXPECT_EQ(SXEncryption::decryptToString(first, key), "upload-id");
    EXPECT_EQ(SXEncryption::decryptToString(second, key), "upload-id");
}
