#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The printer's maintenance texts "#OM>...": file transfers, the firmware apply
// command and authentication. Every answer is plain text in one piece.
namespace printer_sim::om {

struct Command {
  enum class Kind { Download, Update, Upload, Authenticate, Other };
  Kind kind = Kind::Other;
  int type = 0;
  qint64 size = -1;
  QByteArray md5Hex;
  QString name;
  QByteArray payload;  // Download: the file bytes that followed the header
  QByteArray text;     // Authenticate: the quoted text; Other: the whole line
  int number = 0;      // Authenticate: the number after the text
  bool valid = true;   // false when the header could not be read
};

// "#OM>DF<type>,<size>,<md5>,\"<name>\"\n" (file to the printer), "#OM>UP\r\n"
// (apply the firmware), "#OM>UF<type>,\"<name>\"\r\n" (file from the printer),
// "#OM>AU\"<text>\",<n>\r\n".
Command parse(const QByteArray &line, const QByteArray &payload = {});

// "#OM>:result=1" or "#OM>:result=0": the byte at index 12 is the outcome.
QByteArray resultReply(bool success);
// "#OM>UF:<type>,<size>,<md5>,\"<name>\"\n" followed by the file bytes.
QByteArray fileReply(int type, const QString &name, const QByteArray &content);

}  // namespace printer_sim::om
