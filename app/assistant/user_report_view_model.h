#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

class OmiChatController;

// The contact report of the assistant: the conversation without its contact form, the
// printer's device information and log files (while one is connected) and the user's
// attachments, uploaded to object storage and sent to the cloud as one report.
class UserReportViewModel {
 public:
  explicit UserReportViewModel(OmiChatController &controller) : controller(controller) {}

  // Completes once the report has been handed to the cloud client, or has failed; the
  // chat says when the details are incomplete or the sending failed.
  QCoro::Task<> recordUserInfo(QString name, QString email, QString phone, QStringList attachments);

  // Where the printer's log files are stored: the documents folder + "/downloadlog".
  static QString logFolder();

  OmiChatController &controller;
};
