/*
 * Checks text meant for RFID data and passwords, and supplies the exceptions that report what is
 * wrong with it. The checks return an issue or nothing and do not throw; an exception is built
 * from such an issue, with its texts made by shared helpers so that what() and toString() agree.
 * Two further helpers test a decimal start block and count the bytes a text takes in GBK.
 */
#include "label_editor/models/rfid_data_validation.h"

#include "core/gbk_encoder.h"

#include <QRegularExpression>
#include <QStringView>

#include <optional>

QString rfidHexDataIssueName(RfidHexDataIssue issue) {
  switch (issue) {
    case RfidHexDataIssue::nonHexCharacter:
      return QStringLiteral("nonHexCharacter");
    case RfidHexDataIssue::oddLength:
      return QStringLiteral("oddLength");
    case RfidHexDataIssue::unsafeCharacter:
      return QStringLiteral("unsafeCharacter");
  }
  return {};
}

QString rfidPasswordIssueName(RfidPasswordIssue issue) {
  switch (issue) {
    case RfidPasswordIssue::empty:
      return QStringLiteral("empty");
    case RfidPasswordIssue::wrongLength:
      return QStringLiteral("wrongLength");
    case RfidPasswordIssue::invalidCharacter:
      return QStringLiteral("invalidCharacter");
  }
  return {};
}

QString rfidPasswordKindName(RfidPasswordKind kind) {
  switch (kind) {
    case RfidPasswordKind::oldAccess:
      return QStringLiteral("oldAccess");
    case RfidPasswordKind::newAccess:
      return QStringLiteral("newAccess");
    case RfidPasswordKind::kill:
      return QStringLiteral("kill");
  }
  return {};
}

QString rfidHexDataMessageKey(RfidHexDataIssue issue) {
  switch (issue) {
    case RfidHexDataIssue::oddLength:
      return QStringLiteral("rfidHexDataOddLength");
    case RfidHexDataIssue::nonHexCharacter:
      return QStringLiteral("rfidHexDataInvalidChar");
    case RfidHexDataIssue::unsafeCharacter:
      return QStringLiteral("rfidDataInvalidChar");
  }
  return {};
}

namespace {
QString rfidDataExceptionText(RfidHexDataIssue issue, const QString &data) {
  return QStringLiteral("RfidDataFormatException(") + rfidHexDataIssueName(issue) +
         QStringLiteral(", data=\"") + data + QStringLiteral("\")");
}

QString rfidPasswordExceptionMessage(RfidPasswordKind kind, int length) {
  return rfidPasswordKindName(kind) + QStringLiteral("(len=") + QString::number(length) + QStringLiteral(")");
}

// Only the kind and the length go in, so the password itself does not appear in the error text. An
// old access password of five characters gives RfidPasswordFormatException(wrongLength,
// oldAccess(len=5)).
QString rfidPasswordExceptionText(RfidPasswordKind kind, RfidPasswordIssue issue, int length) {
  return QStringLiteral("RfidPasswordFormatException(") + rfidPasswordIssueName(issue) +
         QStringLiteral(", ") + rfidPasswordExceptionMessage(kind, length) + QStringLiteral(")");
}
}  // namespace

// The base class is initialised first, so the text is built from data before the member takes it
// by move.
RfidDataFormatException::RfidDataFormatException(RfidHexDataIssue issue, QString data)
    : std::runtime_error(rfidDataExceptionText(issue, data).toStdString()),
      _hexIssue(issue),
      _data(std::move(data)) {}

// Leaves _hexIssue unset, which makes messageKey() empty and toString() fall back to what(); the
// password exception starts from here and has its own versions of both.
RfidDataFormatException::RfidDataFormatException(const std::string &what) : std::runtime_error(what) {}

QString RfidDataFormatException::messageKey() const {
  return _hexIssue ? rfidHexDataMessageKey(*_hexIssue) : QString();
}

QString RfidDataFormatException::toString() const {
  return _hexIssue ? rfidDataExceptionText(*_hexIssue, _data) : QString::fromUtf8(what());
}

RfidPasswordFormatException::RfidPasswordFormatException(RfidPasswordKind kind, RfidPasswordIssue issue,
                                                         int length)
    : RfidDataFormatException(rfidPasswordExceptionText(kind, issue, length).toStdString()),
      _kind(kind),
      _issue(issue),
      _length(length) {}

QString RfidPasswordFormatException::message() const {
  return rfidPasswordExceptionMessage(_kind, _length);
}

QString RfidPasswordFormatException::messageKey() const {
  return QStringLiteral("rfidPasswordInputError");
}

QString RfidPasswordFormatException::toString() const {
  return rfidPasswordExceptionText(_kind, _issue, _length);
}

std::optional<RfidHexDataIssue> RfidDataValidation::check(const QString &data, const QString &format) {
  // Only the exact spelling "Hex" selects the hex rules; any other format, "hex" included, is
  // tested for unsafe characters alone.
  if (format == QLatin1String("Hex"))
    return checkHex(data);
  if (hasUnsafeCharacter(data))
    return RfidHexDataIssue::unsafeCharacter;
  return std::nullopt;
}

std::optional<RfidHexDataIssue> RfidDataValidation::checkHex(const QString &data) {
  // No data is not an issue here, unlike an empty password.
  if (data.isEmpty())
    return std::nullopt;
  static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]*$"));
  // Characters are judged before length: "12G" is reported as nonHexCharacter although its length
  // is odd too, "123" as oddLength, and "12aF" passes.
  if (!hex.match(data).hasMatch())
    return RfidHexDataIssue::nonHexCharacter;
  if (data.size() % 2 != 0)
    return RfidHexDataIssue::oddLength;
  return std::nullopt;
}

std::optional<RfidPasswordIssue> RfidDataValidation::checkPasswordIfEnabled(bool enabled,
                                                                            const QString &text) {
  if (!enabled)
    return std::nullopt;
  if (text.isEmpty())
    return RfidPasswordIssue::empty;
  // The size counts UTF-16 code units. The order of the tests decides the issue: a seven-character
  // text containing a double quote is reported as wrongLength.
  if (text.size() != 8)
    return RfidPasswordIssue::wrongLength;
  if (hasUnsafeCharacter(text))
    return RfidPasswordIssue::invalidCharacter;
  return std::nullopt;
}

bool RfidDataValidation::hasUnsafeCharacter(const QString &text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Refuses the control characters below the space, DEL and the double quote; everything else
    // passes, non-ASCII text included.
    if (u < 32 || u == 127 || u == u'"')
      return true;
  }
  return false;
}

bool RfidDataValidation::isDecimalStartBlock(const QString &text) {
  if (text.isEmpty())
    return false;
  for (const QChar c : text) {
    // The range test takes ASCII digits only, where QChar::isDigit would also take digits of other
    // scripts. Length is not limited, so a true result does not promise that the number fits an
    // int.
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  }
  return true;
}

int RfidDataValidation::gbkByteCount(const QString &text) {
  // Without the converter (no gconv modules) a character above U+007F counts two.
  core::GbkEncoder encoder;
  int count = 0;
  // Going through UCS-4 joins a surrogate pair into one code point, so the pair is counted once.
  for (const char32_t codePoint : text.toUcs4()) {
    // ASCII is counted without asking the encoder; "A中" comes to 1 + 2 = 3 with or without the
    // converter.
    if (codePoint < 0x80 || !encoder.available()) {
      count += codePoint < 0x80 ? 1 : 2;
      continue;
    }
    const std::optional<QByteArray> bytes = encoder.encode(codePoint);
    count += bytes ? int(bytes->size()) : 1;  // not in GBK: one byte
  }
  return count;
}
