#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The printer's answers in its script language: what the last check, run, error or
// terminal-update reply said.
class Label {
 public:
  QString stateText;
  QString name;
  QString model;
  QString dpi;
  int runValue1 = 0;
  int runValue2 = 0;
  int runValue3 = 0;
  QString previewImage;  // Base64 of the preview picture
  QString previewMd5;
  QString terminalText;
  std::optional<int> errorCode;
  QString qvScriptVersion;
  QString checkField6;
  QString checkField8;
  QString checkField9;
  QString checkField10;
  QString checkField11;
  std::optional<int> status;  // first byte of the status field
  QByteArray serialNumber;
  QString checkField14;

  // A new record with every field copied (the serial-number bytes are shared).
  Label copy() const;

  bool operator==(const Label &other) const = default;
};
