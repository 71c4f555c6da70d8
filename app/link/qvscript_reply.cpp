/*
 * Parses a printer script reply into the console record label and tells whether it counts as a
 * success. checkQvscriptReply takes the last "#QVScript;" in the buffer, splits the text from
 * there into fields and picks a reader: an error first, then a terminal update, then a check or
 * run reply according to qvscriptCommandKind. Field 0 is the "#QVScript" marker itself, so the
 * indexes in the readers count from there.
 */
#include "link/qvscript_reply.h"

#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/sdk_func.h"
#include "link/sdk_reply_routing.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace sdk_func {

namespace {

using Fields = QList<QByteArray>;

QString utf8(const QByteArray &bytes) {
  return QString::fromUtf8(bytes);
}

// Fields from..end joined without separators.
QString joinFrom(const Fields &fields, qsizetype from) {
  QByteArray joined;
  for (qsizetype i = from; i < fields.size(); ++i) {
    joined += fields[i];
  }
  return utf8(joined);
}

std::optional<int> integerField(const QByteArray &field) {
  bool ok = false;
  // Surrounding blanks are accepted, so " 408" gives 408, while an empty or non-numeric field
  // gives nullopt.
  int value = field.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// A reply missing fields its kind needs fails as a whole, before the record is
// touched, instead of reading past its end.
bool tooShort(const Fields &fields, qsizetype needed) {
  if (fields.size() >= needed) {
    return false;
  }
  error(QStringLiteral("QVScript reply has %1 fields, %2 needed").arg(fields.size()).arg(needed));
  return true;
}

// The fields of the reply from its last "#QVScript;": the piece after the last ";"
// (the end marker) is not a field.
Fields splitFields(const QByteArray &reply, qsizetype start) {
  Fields fields = reply.mid(start).split(';');
  // The marker contains a ";", so split yields at least two pieces: a bare "#QVScript;" leaves one
  // field, which tooShort then rejects.
  fields.removeLast();
  return fields;
}

bool readError(const Fields &fields) {
  error(QStringLiteral("QVscript 传输出错") + QString::number(fields.size()));
  if (fields.size() >= 5) {
    label.terminalText = joinFrom(fields, 4);
  }
  label.stateText = QStringLiteral("something wrong");
  label.errorCode = fields.size() >= 4 ? integerField(fields[3]) : std::nullopt;
  // True for code 408 alone; a missing or unreadable code is nullopt and compares unequal.
  return label.errorCode == 408;
}

bool readCheck(const Fields &fields) {
  // The field count picks the layout: 13 or more put the status in field 12, 8 to 12 put it in
  // field 7, and fewer are rejected before label is written.
  const bool longLayout = fields.size() >= 13;
  const qsizetype statusField = longLayout ? 12 : 7;
  if (tooShort(fields, statusField + 1)) {
    return false;
  }
  if (fields[statusField].isEmpty()) {
    error(QStringLiteral("QVScript check reply without a status"));
    return false;
  }
  label.stateText = QStringLiteral("check");
  label.name = utf8(fields[3]);
  label.model = utf8(fields[4]);
  label.dpi = utf8(fields[5]);
  if (!longLayout) {
    debug(QStringLiteral("1.5.6版本以下的打印机"));
    label.qvScriptVersion = utf8(fields[6]);
  } else {
    debug(QStringLiteral("1.5.6版本以上的打印机"));
    label.checkField6 = utf8(fields[6]);
    label.qvScriptVersion = utf8(fields[7]);
    label.checkField8 = utf8(fields[8]);
    label.checkField9 = utf8(fields[9]);
    label.checkField10 = utf8(fields[10]);
    label.checkField11 = utf8(fields[11]);
    if (fields.size() > 13) {
      label.serialNumber = fields[13];
    }
    if (fields.size() > 14) {
      label.checkField14 = utf8(fields[14]);
    }
  }
  // The status is the first byte taken as an unsigned value, so the character "0" gives 48.
  label.status = static_cast<quint8>(fields[statusField][0]);
  // Reached only by a complete check reply, so a rejected one leaves globals::label as it was.
  globals::label = label.copy();
  printConsole(QStringLiteral("globals.label:"));
  printConsole(QStringLiteral("globals.label.name:") + globals::label.name);
  return true;
}

QString charCodeList(const QByteArray &bytes) {
  QStringList codes;
  for (char c : bytes) {
    codes << QString::number(static_cast<quint8>(c));
  }
  return QLatin1Char('[') + codes.join(QLatin1String(", ")) + QLatin1Char(']');
}

bool readRun(const Fields &fields) {
  if (tooShort(fields, 9)) {
    return false;
  }
  // Parsed into locals first, so one bad number rejects the reply before label changes.
  auto first = integerField(fields[3]);
  auto second = integerField(fields[4]);
  auto third = integerField(fields[5]);
  if (!first || !second || !third) {
    error(QStringLiteral("QVScript run reply with a value that is no integer"));
    return false;
  }
  label.stateText = QStringLiteral("run");
  label.runValue1 = *second;
  label.runValue2 = *first;
  label.runValue3 = *third;
  label.previewImage = utf8(fields[6]);
  label.previewMd5 = utf8(fields[7]);
  label.terminalText = joinFrom(fields, 8);
  // The digest is taken over the raw bytes of field 6. label is filled by now, so after a mismatch
  // it holds the received values although the result is false.
  const QByteArray digest = GenerateMd5Ascii(fields[6]);
  if (digest != fields[7]) {
    error(QStringLiteral("图片数据传输出错") + charCodeList(digest) + QStringLiteral("--") + utf8(fields[7]));
    return false;
  }
  return true;
}

}  // namespace

bool checkQvscriptReply(const QByteArray &reply) {
  if (reply.isEmpty()) {
    return false;
  }
  const qsizetype start = reply.lastIndexOf("#QVScript;");
  if (start < 0) {
    error(QStringLiteral("Massage is not a valid!"));
    label.stateText = QStringLiteral("invalid message");
    return false;
  }
  const Fields fields = splitFields(reply, start);
  if (tooShort(fields, 2)) {
    return false;
  }
  if (fields[1] == "error") {
    return readError(fields);
  }
  // Tested before the command kind, so a terminal update is accepted whichever command awaits its
  // answer.
  if (fields.size() > 3 && fields[3] == "terminal_update") {
    debug(QStringLiteral("update terminal"));
    if (fields.size() >= 5) {
      label.terminalText = joinFrom(fields, 4);
    }
    label.stateText = QStringLiteral("terminal_update");
    return true;
  }
  return qvscriptCommandKind == 0 ? readCheck(fields) : readRun(fields);
}

}  // namespace sdk_func
