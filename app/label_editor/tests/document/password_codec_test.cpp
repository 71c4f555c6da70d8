// The RFID password fields of a document: encrypted on save, decrypted on load, every
// other value untouched; broken values read as "" with the log line.
#include "label_editor/services/rfid_password_codec.h"
#include "support/document_config.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using CodecJson = nlohmann::ordered_json;

// Compared with the captured log, so it must match the codec's message character for character,
// full-width punctuation included.
const QString kCodecFailureLine = QStringLiteral("RfidPasswordCodec: 密码解密失败（密文损坏？）");

class PasswordCodec : public ::testing::Test {
 protected:
  // In force for the whole of each test, because the key comes from the configured pass phrase:
  // values encrypted in a test decrypt only while the phrase stays the same.
  ScopedPassphraseConfig passphrase;
};

// Mixes password keys at several depths with look-alikes: an empty password, a key name used as a
// value, bare strings in an array and a value that already carries the marker. Each call parses
// afresh, so a test can compare its copy with an untouched one.
CodecJson codecDocument() {
  return CodecJson::parse(R"({
    "widgetobjects":[{"uuid":"r","values":{"accessNewPassword":"1A2B3C4D","accessOldPassword":"","killPassword":"0000FFFF",
                                           "note":"NewPassword"}}],
    "rfid":{"rfidDataList":[{"data":"AB","NewPassword":"11112222","OldPassword":"33334444"}],
            "rfidAccessNewPassword":"A1B2C3D4","rfidAccessOldPassword":"x","rfidKillPassword":"y",
            "plainList":["NewPassword","ZNTRF1:AAAA"]},
    "mobileSnapshot":{"shapes":[{"NewPassword":"55556666","OldPassword":"ZNTRF1:already"}]}
  })");
}

}  // namespace

TEST_F(PasswordCodec, EncryptsEveryPasswordFieldAndNothingElse) {
  const CodecJson plain = codecDocument();
  const CodecJson encrypted = RfidPasswordCodec::encryptTree(plain);
  // The caller's map still holds the plain passwords.
  EXPECT_EQ(plain, codecDocument());
  const auto &values = encrypted["widgetobjects"][0]["values"];
  const auto &rfid = encrypted["rfid"];
  for (const CodecJson *field :
       {&values["accessNewPassword"], &values["killPassword"], &rfid["rfidDataList"][0]["NewPassword"],
        &rfid["rfidDataList"][0]["OldPassword"], &rfid["rfidAccessNewPassword"],
        &rfid["rfidAccessOldPassword"], &rfid["rfidKillPassword"],
        &encrypted["mobileSnapshot"]["shapes"][0]["NewPassword"]}) {
    ASSERT_TRUE(field->is_string());
    // rfind with position 0 can match only at the start, so this checks for a prefix.
    EXPECT_EQ(field->get<std::string>().rfind("ZNTRF1:", 0), 0u) << field->dump();
  }
  EXPECT_EQ(values["accessOldPassword"], "");                // empty stays empty
  EXPECT_EQ(values["note"], "NewPassword");                  // not a password key
  EXPECT_EQ(rfid["plainList"], plain["rfid"]["plainList"]);  // bare strings in an array
  EXPECT_EQ(encrypted["mobileSnapshot"]["shapes"][0]["OldPassword"], "ZNTRF1:already");  // never twice
  EXPECT_EQ(rfid["rfidDataList"][0]["data"], "AB");

  const CodecJson back = RfidPasswordCodec::decryptTree(encrypted);
  CodecJson expected = plain;
  // The already-marked value is not a real ciphertext: it reads as "".
  expected["mobileSnapshot"]["shapes"][0]["OldPassword"] = "";
  EXPECT_EQ(back, expected);
}

TEST_F(PasswordCodec, ADocumentWithoutPasswordsComesBackAsTheSameStorage) {
  CodecJson doc =
      CodecJson::parse(R"({"widgetobjects":[{"values":{"text":"ZNTRF1:notAPassword"}}],"list":[1,2]})");
  // Kept because doc is moved from below and can no longer serve for the comparison.
  const CodecJson copy = doc;
  // The address of the array's elements. Finding the same address after encryptTree shows that the
  // moved tree was handed back and not rebuilt.
  const auto *storage = doc["list"].get_ptr<const CodecJson::array_t *>()->data();
  CodecJson encrypted = RfidPasswordCodec::encryptTree(std::move(doc));
  EXPECT_EQ(encrypted, copy);
  EXPECT_EQ(encrypted["list"].get_ptr<const CodecJson::array_t *>()->data(), storage);
  LogCapture log;
  // Starts at -1, so the 0 expected below proves that decryptTree sets the count even when nothing
  // failed.
  int unreadable = -1;
  const CodecJson decrypted = RfidPasswordCodec::decryptTree(copy, &unreadable);
  EXPECT_EQ(decrypted, copy);  // a marked value under another key stays as it is
  EXPECT_EQ(unreadable, 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(PasswordCodec, TheSamePasswordEncryptsDifferentlyEachTime) {
  const QString first = RfidPasswordCodec::encryptValue(QStringLiteral("1A2B3C4D"));
  const QString second = RfidPasswordCodec::encryptValue(QStringLiteral("1A2B3C4D"));
  // Each call draws a new nonce, so equal passwords cannot be recognised by equal ciphertexts.
  EXPECT_NE(first, second);
  // Marker, then nonce 12 + ciphertext 8 + tag 16 bytes.
  EXPECT_EQ(QByteArray::fromBase64(first.mid(7).toLatin1()).size(), 36);
  // The nonce travels inside the value, so both decrypt although they differ.
  EXPECT_EQ(RfidPasswordCodec::decryptValue(first), "1A2B3C4D");
  EXPECT_EQ(RfidPasswordCodec::decryptValue(second), "1A2B3C4D");
  EXPECT_EQ(RfidPasswordCodec::encryptValue(QString()), QString());
  // A marked value passes through unchanged, so saving twice does not wrap a password in two
  // layers.
  EXPECT_EQ(RfidPasswordCodec::encryptValue(first), first);
}

TEST_F(PasswordCodec, DecryptsValuesMadeByAnotherAesGcmImplementation) {
  // Made with Python's cryptography package: SHA-256 of the shipped pass phrase as the
  // key, the nonce 01..0c, no associated data.
  EXPECT_EQ(RfidPasswordCodec::decryptValue(
                QStringLiteral("ZNTRF1:AQIDBAUGBwgJCgsMEeIKZ45VwBy0KYs8SyVLQgWYRzYj8jnO")),
            "1A2B3C4D");
  // Two Chinese characters of three bytes and four ASCII ones make 10 bytes of UTF-8, so the
  // payload is 12 + 10 + 16 = 38 bytes. This pins the text encoding as well as the cipher.
  EXPECT_EQ(RfidPasswordCodec::decryptValue(
                QStringLiteral("ZNTRF1:AQIDBAUGBwgJCgsMxQy+wh2XlTpwc+cxYdojCypEReTBGQzxjlM=")),
            QStringLiteral("密码ab12"));
}

TEST_F(PasswordCodec, BrokenValuesReadAsEmptyAndAreCounted) {
  const QString good = RfidPasswordCodec::encryptValue(QStringLiteral("11112222"));
  QString flipped = good;
  // Index 20 is the 14th Base64 character after the seven of the marker, inside the 16 that hold
  // the nonce. Swapping A and B keeps the Base64 valid and the length the same, so only the tag
  // check can notice the change.
  flipped[20] = flipped[20] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  struct BrokenCase {
    const char *name;
    QString value;
    // Whether the failure line is expected; each case fails, but not each one logs.
    bool logged;
  };
  // The payload length decides the last cases: 20 bytes leave 8 after the nonce, fewer than the
  // tag's 16, and are logged, while exactly 12 bytes or none at all fail without a line.
  const BrokenCase cases[] = {
      {"one Base64 character changed", flipped, true},
      {"not Base64", QStringLiteral("ZNTRF1:@@@@"), true},
      {"missing padding", QStringLiteral("ZNTRF1:AQIDBAUGBwgJCgsMxQy+wh2XlTpwc+cxYdojCypEReTBGQzxjlM"), true},
      {"shorter than the tag",
       QStringLiteral("ZNTRF1:") + QString::fromLatin1(QByteArray(20, 'x').toBase64()), true},
      {"12 bytes", QStringLiteral("ZNTRF1:AQIDBAUGBwgJCgsM"), false},
      {"nothing after the marker", QStringLiteral("ZNTRF1:"), false},
  };
  for (const BrokenCase &c : cases) {
    // A new capture for each case, so a line logged by an earlier one cannot satisfy this check.
    LogCapture log;
    bool failed = false;
    // The result is "" both for a broken value and for an empty password; only the flag tells them
    // apart.
    EXPECT_EQ(RfidPasswordCodec::decryptValue(c.value, &failed), QString()) << c.name;
    EXPECT_TRUE(failed) << c.name;
    EXPECT_EQ(log.contains(kCodecFailureLine), c.logged) << c.name << log.text().toStdString();
  }

  CodecJson doc =
      CodecJson::parse(R"({"rfid":{"killPassword":"","accessNewPassword":"","accessOldPassword":""}})");
  doc["rfid"]["killPassword"] = flipped.toStdString();
  doc["rfid"]["accessNewPassword"] = good.toStdString();
  doc["rfid"]["accessOldPassword"] = "ZNTRF1:AQIDBAUGBwgJCgsM";
  LogCapture log;
  int unreadable = 0;
  const CodecJson back = RfidPasswordCodec::decryptTree(doc, &unreadable);
  EXPECT_EQ(back["rfid"]["killPassword"], "");
  EXPECT_EQ(back["rfid"]["accessNewPassword"], "11112222");  // the others still decrypt
  EXPECT_EQ(back["rfid"]["accessOldPassword"], "");
  // The altered value and the 12-byte one both count, but only the altered one logs, hence two
  // unreadable values and a single line.
  EXPECT_EQ(unreadable, 2);
  EXPECT_EQ(log.text().count(kCodecFailureLine), 1) << log.text().toStdString();
}

TEST(PasswordCodecKey, AnotherPassPhraseCannotReadTheValues) {
  QString value;
  {
    // The inner scope ends this configuration before the other phrase is set, so the two are never
    // active together.
    ScopedPassphraseConfig shipped;
    value = RfidPasswordCodec::encryptValue(QStringLiteral("1A2B3C4D"));
  }
  ScopedPassphraseConfig other(QStringLiteral("another deployment's phrase"));
  LogCapture log;
  // The value itself is intact; the other phrase gives another key, so the tag does not match and
  // the result is "" as for damaged data.
  EXPECT_EQ(RfidPasswordCodec::decryptValue(value), QString());
  EXPECT_TRUE(log.contains(kCodecFailureLine));
}
