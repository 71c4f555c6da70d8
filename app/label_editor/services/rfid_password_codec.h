#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>

// The RFID password fields of label documents: every string under one of the
// password keys is stored as "ZNTRF1:" + Base64(nonce 12 | ciphertext | tag 16),
// AES-256-GCM without associated data, under the SHA-256 of the pass phrase in the
// setting "rfidFieldKeyPassphrase".
class RfidPasswordCodec {
 public:
  using Json = nlohmann::ordered_json;
  // A key (its text form) and a text to a replacement text, or none to keep it.
  using Replace = std::function<std::optional<std::string>(const std::string &key, const std::string &text)>;

  static constexpr const char *marker = "ZNTRF1:";

  static bool isPasswordKey(const std::string &key);

  // The document with every non-empty, unmarked password encrypted. Takes the
  // document by value: a caller keeps its own map as it was, and a moved-in map
  // with nothing to encrypt comes back as the same storage.
  static Json encryptTree(Json document);
  // The document with every marked password decrypted. When given, unreadable counts
  // the marked passwords that could not be decrypted (they read as "").
  static Json decryptTree(Json document, int *unreadable = nullptr);

  // "ZNTRF1:" + Base64 of a fresh nonce, the ciphertext and the tag; an empty or
  // already marked text comes back as it is. Throws when the random source or the
  // cipher fails, or the pass phrase is not set.
  static QString encryptValue(const QString &text);
  // The plain text; "" when the text cannot be decrypted (logged, except a value of
  // 12 bytes or fewer). An unmarked text comes back as it is. Never throws.
  static QString decryptValue(const QString &text, bool *failed = nullptr);

  // Walks the value in place: strings under a key go through replace; objects are
  // walked with their keys, arrays with no key, so strings placed directly in an
  // array never change. key is none for the root and array elements. True when
  // anything changed.
  static bool _transform(Json &value, const std::string *key, const Replace &replace);

  // The 32-byte key: the SHA-256 of the pass phrase, derived on first use.
  static QByteArray _key();
  // Derives the key again on next use (a test that installs another configuration).
  static void _forgetKey();
};
