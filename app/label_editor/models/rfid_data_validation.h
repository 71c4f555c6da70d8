#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// The checks of the data and passwords an RFID tag is written with, shared by the
// element's panel (while editing) and the command builder (at print time).

// What is wrong with the tag data. unsafeCharacter: a text that goes between the
// quotation marks or commas of a printer line holds a quotation mark, a line break or
// another control character, which would end the line early and let the rest run as
// printer commands.
enum class RfidHexDataIssue { nonHexCharacter = 0, oddLength = 1, unsafeCharacter = 2 };
enum class RfidPasswordIssue { empty, wrongLength, invalidCharacter };
enum class RfidPasswordKind { oldAccess = 0, newAccess = 1, kill = 2 };

QString rfidHexDataIssueName(RfidHexDataIssue issue);
QString rfidPasswordIssueName(RfidPasswordIssue issue);
QString rfidPasswordKindName(RfidPasswordKind kind);
// "rfidHexDataOddLength", "rfidHexDataInvalidChar" or "rfidDataInvalidChar".
QString rfidHexDataMessageKey(RfidHexDataIssue issue);

// RFID data the printer cannot be given. Its text is
// RfidDataFormatException(<issue>, data="<data>").
class RfidDataFormatException : public std::runtime_error {
 public:
  RfidDataFormatException(RfidHexDataIssue issue, QString data);

  // None for a password exception.
  std::optional<RfidHexDataIssue> hexIssue() const { return _hexIssue; }
  const QString &data() const { return _data; }
  virtual QString messageKey() const;
  virtual QString toString() const;

 protected:
  // For the password exception, which carries no hex issue and no data.
  explicit RfidDataFormatException(const std::string &what);

 private:
  std::optional<RfidHexDataIssue> _hexIssue;
  QString _data;
};

// A password the printer cannot be given. Its text is
// RfidPasswordFormatException(<issue>, <kind>(len=<length>)); the password itself is
// never part of it.
class RfidPasswordFormatException : public RfidDataFormatException {
 public:
  RfidPasswordFormatException(RfidPasswordKind kind, RfidPasswordIssue issue, int length);

  RfidPasswordKind kind() const { return _kind; }
  RfidPasswordIssue issue() const { return _issue; }
  int length() const { return _length; }
  // "<kind>(len=<length>)".
  QString message() const;
  QString messageKey() const override;
  QString toString() const override;

 private:
  RfidPasswordKind _kind;
  RfidPasswordIssue _issue;
  int _length;
};

class RfidDataValidation {
 public:
  // The hex check for the format "Hex"; for any other format only the characters that
  // would break the printer line (see unsafeCharacter).
  static std::optional<RfidHexDataIssue> check(const QString &data, const QString &format);
  // Empty: none; not only 0-9, a-f, A-F: nonHexCharacter; odd length: oddLength.
  static std::optional<RfidHexDataIssue> checkHex(const QString &data);
  // Not enabled: none; empty: empty; not 8 characters: wrongLength; a quotation mark or
  // a control character: invalidCharacter. Other printable characters are accepted.
  static std::optional<RfidPasswordIssue> checkPasswordIfEnabled(bool enabled, const QString &text);
  // True when the text holds a quotation mark, CR, LF or any other code unit below 32,
  // or 127.
  static bool hasUnsafeCharacter(const QString &text);
  // True for one or more decimal digits.
  static bool isDecimalStartBlock(const QString &text);
  // The length of the text in GBK. A character GBK cannot encode counts as one byte.
  static int gbkByteCount(const QString &text);
};
