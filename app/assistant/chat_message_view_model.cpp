/*
 * Builds the conversation by appending items to the controller's chatItems and refreshing the
 * view, with a space item after most texts. The controller's animateChat decides whether pauses
 * and scrolling happen, so live replies and replays share the same methods. Where a method waits
 * before adding more, it compares the executor's reply generation from before and after, and stops
 * if the chat has moved on. New user texts are also passed on to be saved.
 */
#include "assistant/chat_message_view_model.h"

#include "assistant/doubao_client.h"
#include "assistant/long_form_view_model.h"
#include "assistant/omi_chat_controller.h"
#include "assistant/omi_response_executor.h"
#include "core/clock.h"
#include "link/globals.h"

#include <nlohmann/json.hpp>

#include <QUuid>

namespace {

// The code may be an integer or numeric text, so 2 and " 2 " choose the same word. A missing,
// unreadable or unlisted code, such as 1, gives the default word, as does having no connection.
QString modelWord() {
  if (!globals::isConnected) {
    return QStringLiteral("Dorrin");
  }
  const auto &series = globals::printerSeries;
  int code = -1;
  if (series.is_object() && series.contains("printerSeries")) {
    const auto &value = series["printerSeries"];
    if (value.is_number_integer()) {
      code = value.get<int>();
    } else if (value.is_string()) {
      bool ok = false;
      const int parsed = QString::fromStdString(value.get<std::string>()).trimmed().toInt(&ok);
      code = ok ? parsed : -1;
    }
  }
  switch (code) {
    case 0:
      return QStringLiteral("QV");
    case 2:
      return QStringLiteral("Torvin");
    case 3:
      return QStringLiteral("Pimora_Exp");
    case 4:
      return QStringLiteral("Pimoraexp_Max");
    case 5:
      return QStringLiteral("Rookel");
    default:
      return QStringLiteral("Dorrin");
  }
}

}  // namespace

// With animation off this finishes without waiting, so a replay does not yield to the event loop
// here.
QCoro::Task<> ChatMessageViewModel::pause(qint64 ms) {
  if (_controller.animateChat && ms > 0) {
    co_await core::clock().delay(ms);
  }
}

void ChatMessageViewModel::scroll() {
  if (_controller.animateChat) {
    auto scrolling = _controller.scrollToEnd();
  }
}

// The generated id goes to the client alone; the session file gets the question without one. A
// replay passes false, so neither is written again.
void ChatMessageViewModel::addOmiUserText(const QString &text, bool requestSaveMessage) {
  _controller.chatItems.append(ChatItem(QStringLiteral("user"), text));
  if (requestSaveMessage) {
    const QString messageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (DoubaoClient *client = _controller.doubaoManager()) {
      auto saving = client->saveMessage(text, false, messageId);
    }
    auto storing = _controller.saveCurrentSession(text, false, {});
  }
  _controller.chatItems.append(ChatItem(QStringLiteral("space"), {}));
  _controller.refresh();
}

QCoro::Task<> ChatMessageViewModel::addOmiSystemText(QString text) {
  _controller.chatItems.append(ChatItem(QStringLiteral("system"), text));
  addEmptySpace();
  co_await pause(150);
  _controller.refresh();
  scroll();
}

void ChatMessageViewModel::addEmptySpace() {
  _controller.chatItems.append(ChatItem(QStringLiteral("space"), {}));
  _controller.refresh();
}

QCoro::Task<> ChatMessageViewModel::addOption(QString text) {
  // Taken before the pause, in which the user can stop the reply or open another chat; a late
  // option would otherwise land in the wrong conversation.
  const quint64 generation = _controller.executor().replyGeneration();
  co_await pause(250);
  if (generation != _controller.executor().replyGeneration()) {
    co_return;  // the chat was stopped or left meanwhile
  }
  _controller.chatItems.append(ChatItem(QStringLiteral("option"), text));
  _controller.refresh();
  scroll();
  // Recorded only once the option is shown, so an option dropped above is not in the list either.
  _controller.longForm().currentAnswerOptions.append(text);
}

QCoro::Task<> ChatMessageViewModel::addVideo(QString address, QString startTime, bool stored) {
  ChatItem video =
      ChatItem(QStringLiteral("video"), address)
          .with(QStringLiteral("time"), startTime.isEmpty() ? QStringLiteral("00:00") : startTime);
  if (stored) {
    video.with(QStringLiteral("stored"), QStringLiteral("true"));
  }
  _controller.chatItems.append(video);
  _controller.refresh();
  co_await pause(350);
  scroll();
}

// Adds the form at once and eight space items after it, unless the reply generation changed during
// the wait.
QCoro::Task<> ChatMessageViewModel::requestUserInfo() {
  _controller.chatItems.append(ChatItem(QStringLiteral("getUserInfo"), {}));
  _controller.refresh();
  scroll();
  // The form's own entry takes this long, also while a session is replayed.
  const quint64 generation = _controller.executor().replyGeneration();
  co_await core::clock().delay(850);
  if (generation != _controller.executor().replyGeneration()) {
    co_return;
  }
  for (int i = 0; i < 8; ++i) {
    addEmptySpace();
  }
}

QCoro::Task<> ChatMessageViewModel::addGetFeedback(QString message, QString messageId) {
  ChatItems &items = _controller.chatItems;
  // Runs backwards so that a removal does not shift items still to be visited. After removeAt(i)
  // the follower stands at i: from [feedback, space, x] first the feedback goes, then the space,
  // leaving [x].
  for (qsizetype i = items.size() - 1; i >= 0; --i) {
    if (i >= items.size()) {
      continue;
    }
    const ChatItem &item = items[i];
    if (!item.isEmpty() && item.kind() == QLatin1String("getFeedBack") && item.content() == messageId) {
      items.removeAt(i);
      if (i < items.size() && !items[i].isEmpty() && items[i].kind() == QLatin1String("space")) {
        items.removeAt(i);
      }
    }
  }
  items.append(ChatItem(QStringLiteral("getFeedBack"), messageId).with(QStringLiteral("message"), message));
  addEmptySpace();
  co_await pause(150);
  _controller.refresh();
  scroll();
}

// Every occurrence is replaced, and an address without placeholders comes back unchanged. For a
// video, "m/{language}/{model}" with series code 0 and a non-Chinese language gives "m/EN/QV.mp4".
QString ChatMessageViewModel::generateMediaSuffix(const QString &address, bool isVideo) {
  const QString file = modelWord() + (isVideo ? QStringLiteral(".mp4") : QStringLiteral(".png"));
  QString result = address;
  result.replace(QStringLiteral("{model}"), file);
  result.replace(QStringLiteral("{language}"),
                 globals::isNonChineseLanguage ? QStringLiteral("EN") : QStringLiteral("CN"));
  return result;
}
