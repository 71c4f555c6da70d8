/*
 * Checks the AES helpers: the pair that handles one whole message, and the chunk pair, which cuts
 * plain data into pieces of 1008 bytes and pads and encrypts each by itself. The tests share one
 * key and a generated byte pattern, so expected sizes and contents follow from the plain length.
 * The last two use the overloads without a key argument, which take the channel key from the
 * configuration. They touch process-wide state and have to leave it as it was for later tests.
 */
#include "link/aes.h"

#include "secrets_fixture.h"

#include <gtest/gtest.h>

namespace {

// Byte i is (7i + 3) mod 256, starting 3, 10, 17, and repeats only after 256 bytes. 1008 is no
// multiple of 256, so the second piece starts with 147 instead of 3, and swapped or repeated
// pieces would show.
QByteArray pattern(qsizetype n) {
  QByteArray out(n, Qt::Uninitialized);
  for (qsizetype i = 0; i < n; ++i) {
    out[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  }
  return out;
}

const QByteArray kKey = QByteArrayLiteral("0123456789abcdef");

// Each full 1008 bytes give 1024 cipher bytes; a rest of r > 0 gives (r / 16 + 1) * 16, with the
// division rounded down.
struct ChunkCase {
  qsizetype plain;
  qsizetype cipher;
};

class EncryptChunkSizes : public ::testing::TestWithParam<ChunkCase> {};

// The size is checked as well as the round trip, because an encrypter and decrypter that agreed on
// another piece length would still give the data back.
TEST_P(EncryptChunkSizes, GivesThePaddedPiecesAndDecryptsBack) {
  const auto [plainLen, cipherLen] = GetParam();
  const QByteArray plain = pattern(plainLen);
  const QByteArray cipher = aes::encryptAesChunk(plain, kKey);
  EXPECT_EQ(cipher.size(), cipherLen);
  EXPECT_EQ(aes::decryptAesChunk(cipher, kKey), plain);
}

// 100000 is 99 * 1008 + 208, and the rest of 208 pads to 224. 1008 gives 1024 with no extra
// padding block behind it, and 0 gives nothing at all.
INSTANTIATE_TEST_SUITE_P(Aes, EncryptChunkSizes,
                         ::testing::Values(ChunkCase{0, 0}, ChunkCase{1, 16}, ChunkCase{15, 16},
                                           ChunkCase{16, 32}, ChunkCase{32, 48}, ChunkCase{1007, 1008},
                                           ChunkCase{1008, 1024}, ChunkCase{1009, 1024 + 16},
                                           ChunkCase{2016, 2048}, ChunkCase{2036, 2048 + 32},
                                           ChunkCase{3024, 3072}, ChunkCase{100000, 99 * 1024 + 224}));

TEST(Aes, MatchesTheStandardTestVector) {
  // AES-128 known answer: the first block of the padded message is the cipher of
  // the plain block alone, the second one the cipher of a full padding block.
  const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
  const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
  const QByteArray cipher = aes::encryptAes(plain, key);
  // Padding adds at least one byte, so 16 plain bytes grow by a whole block to 32.
  ASSERT_EQ(cipher.size(), 32);
  EXPECT_EQ(cipher.left(16).toHex(), QByteArray("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

// 2500 bytes are pieces of 1008, 1008 and 484. Equality with three separate messages shows that
// nothing is carried over from one piece to the next.
TEST(Aes, EachPieceIsAMessageOfItsOwn) {
  const QByteArray plain = pattern(2500);
  const QByteArray expected = aes::encryptAes(plain.mid(0, 1008), kKey) +
                              aes::encryptAes(plain.mid(1008, 1008), kKey) +
                              aes::encryptAes(plain.mid(2016), kKey);
  EXPECT_EQ(aes::encryptAesChunk(plain, kKey), expected);
}

// encryptAesChunk would cut these 1010 bytes in two and give 1040, so the decrypter must not
// assume that a 1024-byte block holds at most 1008 plain bytes.
TEST(Aes, A1024ByteInputIsDecryptedAsOneMessage) {
  // 1010 plain bytes pad to 1024: as one message it comes back whole.
  const QByteArray plain = pattern(1010);
  const QByteArray cipher = aes::encryptAes(plain, kKey);
  ASSERT_EQ(cipher.size(), 1024);
  EXPECT_EQ(aes::decryptAesChunk(cipher, kKey), plain);
}

TEST(Aes, ADecryptedTailFollowsTheWholeBlocks) {
  const QByteArray plain = pattern(2036);
  const QByteArray cipher = aes::encryptAesChunk(plain, kKey);
  ASSERT_EQ(cipher.size(), 2048 + 32);
  EXPECT_EQ(aes::decryptAesChunk(cipher, kKey), plain);
  // Cut after two whole blocks, the stream lacks only its last 20 plain bytes; the earlier pieces
  // still decrypt.
  EXPECT_EQ(aes::decryptAesChunk(cipher.left(2048), kKey), plain.left(2016));
}

TEST(Aes, BrokenCiphertextThrows) {
  QByteArray cipher = aes::encryptAes(pattern(20), kKey);
  QByteArray badPadding = cipher;
  // Changing the last cipher byte scrambles the whole last block on decryption, so the padding no
  // longer fits. Key and data are fixed, which makes the outcome the same on each run.
  badPadding[badPadding.size() - 1] = static_cast<char>(badPadding.at(badPadding.size() - 1) ^ 0x55);
  EXPECT_THROW(aes::decryptAes(badPadding, kKey), aes::AesError);
  EXPECT_THROW(aes::decryptAes(cipher.left(31), kKey), aes::AesError);
  EXPECT_THROW(aes::decryptAes(QByteArray(), kKey), aes::AesError);
  // A shortened chunk stream: the tail is no whole message.
  const QByteArray chunked = aes::encryptAesChunk(pattern(1500), kKey);
  // 1500 bytes encrypt to 1024 + 496 = 1520. Without the last 5 the tail is 491 bytes, no multiple
  // of 16.
  EXPECT_THROW(aes::decryptAesChunk(chunked.left(chunked.size() - 5), kKey), aes::AesError);
}

TEST(Aes, KeyMustBe16Bytes) {
  EXPECT_THROW(aes::encryptAes("x", QByteArray("short")), aes::AesError);
  EXPECT_THROW(aes::encryptAesChunk("x", QByteArray(17, 'k')), aes::AesError);
}

TEST(Aes, DefaultOverloadsUseTheConfiguredChannelKey) {
  ChannelKeyFixture fixture(kKey);
  const QByteArray plain = pattern(1500);
  EXPECT_EQ(aes::encryptAes(plain), aes::encryptAes(plain, kKey));
  EXPECT_EQ(aes::encryptAesChunk(plain), aes::encryptAesChunk(plain, kKey));
  // Encrypting with the explicit key and decrypting with the configured one shows that both
  // directions use the same key.
  EXPECT_EQ(aes::decryptAesChunk(aes::encryptAesChunk(plain, kKey)), plain);
  EXPECT_EQ(aes::decryptAes(aes::encryptAes(plain, kKey)), plain);
}

TEST(Aes, MissingChannelKeyIsAnError) {
  // With no files and no environment the configuration has no key to give. reload() must come
  // after setCurrent(), since the secrets are kept from the last load; the same order below puts
  // things back.
  core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(
      core::AppConfig::Sources{.userFile = {}, .defaultsFile = {}, .useEnvironment = false}));
  app_secrets::reload();
  EXPECT_THROW(aes::encryptAes("x"), aes::AesError);
  core::AppConfig::setCurrent(nullptr);
  app_secrets::reload();
}

}  // namespace
