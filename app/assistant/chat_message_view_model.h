#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class OmiChatController;

// Appends the chat items of the conversation, each followed by the pauses, refreshes
// and scrolling that make a reply unfold line by line. While a stored session is
// replayed (the controller's animateChat false) the pauses are 0 and nothing scrolls.
class ChatMessageViewModel {
 public:
  explicit ChatMessageViewModel(OmiChatController &controller) : _controller(controller) {}

  void addOmiUserText(const QString &text, bool requestSaveMessage = true);
  QCoro::Task<> addOmiSystemText(QString text);
  void addEmptySpace();
  QCoro::Task<> addOption(QString text);
  // stored: the video of a stored chat, fetched only when the user opens it.
  QCoro::Task<> addVideo(QString address, QString startTime, bool stored = false);
  QCoro::Task<> requestUserInfo();
  // Removes the earlier feedback items of the reply (each with the space after it),
  // then appends the new one.
  QCoro::Task<> addGetFeedback(QString message, QString messageId);

  // The media address of a reply's template for the connected printer: "{model}"
  // becomes the model word with ".mp4" or ".png", "{language}" "EN" or "CN".
  static QString generateMediaSuffix(const QString &address, bool isVideo);

 private:
  QCoro::Task<> pause(qint64 ms);
  void scroll();

  OmiChatController &_controller;
};
