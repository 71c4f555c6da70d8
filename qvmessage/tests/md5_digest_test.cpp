// The library's own MD5 against the RFC 1321 test suite and an independent implementation.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

#include "qvmessage/md5_digest.h"

namespace {

using qvmessage::Md5Digest;

std::string opensslMd5(const std::string &data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
  static const char *hex = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text.push_back(hex[digest[i] >> 4]);
    text.push_back(hex[digest[i] & 15]);
  }
  return text;
}

TEST(Md5Digest, Rfc1321TestSuite) {
  const std::pair<std::string, std::string> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto &[input, expected] : suite)
    EXPECT_EQ(Md5Digest::hexOf(input.data(), input.size()), expected) << input;
}

TEST(Md5Digest, PiecewiseUpdatesGiveTheSameDigestAcrossBlockAndPaddingEdges) {
  std::mt19937 random(1321);
  for (std::size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u, 524289u}) {
    std::string data(length, '\0');
    for (char &c : data)
      c = static_cast<char>(random());
    const std::string expected = opensslMd5(data);
    EXPECT_EQ(Md5Digest::hexOf(data.data(), data.size()), expected) << length;
    // The same bytes fed in uneven pieces.
    Md5Digest md5;
    for (std::size_t at = 0, step = 1; at < data.size(); at += step, step = step * 3 % 71 + 1) {
      md5.update(data.data() + at, std::min(step, data.size() - at));
    }
    EXPECT_EQ(md5.hexDigest(), expected) << length;
  }
}

TEST(Md5Digest, StartsAfreshAfterADigest) {
  Md5Digest md5;
  md5.update("abc");
  EXPECT_EQ(md5.hexDigest(), "900150983cd24fb0d6963f7d28e17f72");
  md5.update("a");
  EXPECT_EQ(md5.hexDigest(), "0cc175b9c0f1b6a831c399e269772661");
}

}  // namespace
