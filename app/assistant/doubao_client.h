#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

// The assistant's client of the cloud back end. So far it submits issue reports; the
// chat and its message log arrive with the assistant.
class DoubaoClient : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Sends an issue report to the cloud feedback service after removing every NUL
  // character from each text. True when the cloud accepted it; a failure is logged and
  // gives false.
  QCoro::Task<bool> saveUserSubmitInfo(QString chatHistory, QString email, QString logPath,
                                       QString mediaPaths, QString name, QString phone, QString printerInfo,
                                       QString questionResource, QString userInput);

  // The registered client; registers a new one first when none is.
  static DoubaoClient &registerOnce();

 signals:
  void updated();
};
