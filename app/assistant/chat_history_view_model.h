#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QVariantMap>

class OmiChatController;

// The stored chat sessions of the signed-in user. So far the state the controller's
// resets need; storing and replaying come later.
class ChatHistoryViewModel {
 public:
  explicit ChatHistoryViewModel(OmiChatController &controller) : controller(controller) {}

  QCoro::Task<> saveCurrentSession(QString message, bool isAnswer, QString messageId);
  QCoro::Task<> initOmiChatHistory();

  OmiChatController &controller;
  QList<QVariantMap> omiChatHistory;
  bool historyLoading = false;
  QString userName;
};
