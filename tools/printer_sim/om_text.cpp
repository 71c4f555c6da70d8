#include "printer_sim/om_text.h"

#include "printer_sim/sim_bytes.h"

#include <QRegularExpression>

namespace printer_sim::om {

Command parse(const QByteArray &line, const QByteArray &payload) {
  Command c;
  const QString text = QString::fromUtf8(line).trimmed();
  if (text == QLatin1String("#OM>UP")) {
    c.kind = Command::Kind::Update;
    return c;
  }
  static const QRegularExpression df(QStringLiteral("^#OM>DF(\\d+),(\\d+),([0-9a-fA-F]*),\"([^\"]*)\"$"));
  static const QRegularExpression uf(QStringLiteral("^#OM>UF(\\d+),\"([^\"]*)\"$"));
  static const QRegularExpression au(QStringLiteral("^#OM>AU\"([^\"]*)\",(-?\\d+)$"));
  if (text.startsWith(QLatin1String("#OM>DF"))) {
    c.kind = Command::Kind::Download;
    const auto m = df.match(text);
    c.valid = m.hasMatch();
    if (c.valid) {
      c.type = m.captured(1).toInt();
      c.size = m.captured(2).toLongLong();
      c.md5Hex = m.captured(3).toLatin1().toLower();
      c.name = m.captured(4);
      c.payload = payload;
      c.valid = c.payload.size() == c.size;
    }
    return c;
  }
  if (text.startsWith(QLatin1String("#OM>UF"))) {
    c.kind = Command::Kind::Upload;
    const auto m = uf.match(text);
    c.valid = m.hasMatch();
    if (c.valid) {
      c.type = m.captured(1).toInt();
      c.name = m.captured(2);
    }
    return c;
  }
  if (text.startsWith(QLatin1String("#OM>AU"))) {
    c.kind = Command::Kind::Authenticate;
    const auto m = au.match(text);
    c.valid = m.hasMatch();
    if (c.valid) {
      c.text = m.captured(1).toUtf8();
      c.number = m.captured(2).toInt();
    }
    return c;
  }
  c.text = line;
  return c;
}

QByteArray resultReply(bool success) {
  return success ? "#OM>:result=1" : "#OM>:result=0";
}

QByteArray fileReply(int type, const QString &name, const QByteArray &content) {
  return "#OM>UF:" + QByteArray::number(type) + ',' + QByteArray::number(content.size()) + ',' +
         bytes::md5Hex(content) + ",\"" + name.toUtf8() + "\"\n" + content;
}

}  // namespace printer_sim::om
