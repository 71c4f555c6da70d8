#include "printer_sim/script_text.h"

#include "printer_sim/sim_bytes.h"

namespace printer_sim::script {

namespace {
constexpr char kPrefix[] = "#QVScript;";

QByteArray join(const QList<QByteArray> &fields) {
  QByteArray out = kPrefix;
  for (const QByteArray &f : fields) {
    out += f;
    out += ';';
  }
  return out + "#End\n";
}
}  // namespace

std::optional<Command> parse(const QByteArray &text, const QByteArray &payload) {
  if (!text.startsWith(kPrefix)) {
    return std::nullopt;
  }
  QList<QByteArray> pieces = text.mid(qstrlen(kPrefix)).split(';');
  pieces.removeLast();  // the end marker, or nothing after the last ";"
  if (pieces.isEmpty()) {
    return std::nullopt;
  }
  Command command;
  command.word = pieces.takeFirst();
  if (!pieces.isEmpty()) {
    command.seq = pieces.takeFirst();
  }
  if (command.word == "update" && pieces.size() >= 3 && pieces[2].isEmpty()) {
    pieces.removeAt(2);  // where the file bytes stood
  }
  command.fields = pieces;
  command.payload = payload;
  return command;
}

QString unescapeName(const QByteArray &name) {
  QByteArray out = name;
  out.replace("/(", "(");
  out.replace("/)", ")");
  return QString::fromUtf8(out);
}

namespace {
QByteArray checkReplyFields(const QByteArray &seq, const Persona &p, const QByteArray &statusField) {
  QList<QByteArray> fields = {"check", seq, p.name.toUtf8(), p.model.toUtf8(), p.dpi.toUtf8()};
  if (p.check.layout == QLatin1String("short")) {
    fields << p.qvScriptVersion.toUtf8() << statusField;
  } else {
    fields << p.check.field6.toUtf8() << p.qvScriptVersion.toUtf8() << p.check.field8.toUtf8()
           << p.check.field9.toUtf8() << p.check.field10.toUtf8() << p.check.field11.toUtf8() << statusField;
    if (!p.check.serial.isEmpty()) {
      fields << p.check.serial.toUtf8();
      if (!p.check.field14.isEmpty()) {
        fields << p.check.field14.toUtf8();
      }
    }
  }
  return join(fields);
}
}  // namespace

QByteArray checkReply(const QByteArray &seq, const Persona &p, int status) {
  return checkReplyFields(seq, p, QByteArray::number(status).left(1));
}

QByteArray checkReplyWithoutStatus(const QByteArray &seq, const Persona &p) {
  return checkReplyFields(seq, p, QByteArray());
}

QByteArray terminalUpdate(const QByteArray &word, const QByteArray &seq, const QString &text) {
  return join({word, seq, "terminal_update", text.toUtf8()});
}

QByteArray finalReply(const QByteArray &word, const QByteArray &seq, const int (&values)[3],
                      const QByteArray &imageBase64, const QString &terminalText) {
  return join({word, seq, QByteArray::number(values[0]), QByteArray::number(values[1]),
               QByteArray::number(values[2]), imageBase64, bytes::md5Hex(imageBase64),
               terminalText.toUtf8()});
}

QByteArray errorReply(const QByteArray &seq, int code, const QString &text) {
  return join({"error", seq, QByteArray::number(code), text.toUtf8()});
}

}  // namespace printer_sim::script
