#pragma once

#include "assistant/chat_session_repository.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class OmiChatController;
class OmiSessionRenameLayer;
class QAbstractButton;
class QScrollArea;

namespace omi_chat_history_page {
// Awaits confirm; only when it answers true awaits action. True when the action ran.
QCoro::Task<bool> omiConfirmThenRun(std::function<QCoro::Task<>()> action,
                                    std::function<QCoro::Task<bool>()> confirm);
// Asks with the warning dialog titled "deleteChat" (its text under messageKey, shown over
// context) and, when confirmed, runs work under the entry guard's guardKey. True when it ran.
QCoro::Task<bool> omiConfirmDeletion(QWidget *context, QString messageKey, QString guardKey,
                                     std::function<QCoro::Task<>()> work);
// The history window over the newest assistant window; the avatar opens it.
std::unique_ptr<QWidget> makeHistoryWindow();
}  // namespace omi_chat_history_page

// The stored conversations of the assistant, newest first, under a frosted header with
// back and clear-all; a loading or an empty state instead while there is nothing to
// list. Rebuilt on every update of the chat controller. Lives in the history window, or
// on the phone as the page above the chat.
class OmiChatHistory : public QWidget {
  Q_OBJECT

 public:
  explicit OmiChatHistory(QWidget *parent = nullptr);
  ~OmiChatHistory() override;

  QScrollArea *scrollArea() const { return _scroll; }
  QWidget *header() const { return _header; }
  QAbstractButton *backButton() const { return _back; }
  QAbstractButton *clearAllButton() const { return _clearAll; }
  std::optional<int> renamingIndex() const { return _renamingIndex; }
  OmiSessionRenameLayer *renameLayer() const { return _renameLayer; }

  // A card's rename request.
  void requestRename(int index);
  // Back to the chat: the phone's page pops, the desktop's window closes.
  void closeWindow();
  // The confirmed, guarded clear of every conversation.
  QCoro::Task<> _handleClearAll(QWidget *context);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void rebuild();
  void buildRenameLayer();
  QCoro::Task<> rename(ChatSessions sessions, int index, QString title);

  OmiChatController *_controller = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_header = nullptr;
  QAbstractButton *_back = nullptr;
  QAbstractButton *_clearAll = nullptr;
  OmiSessionRenameLayer *_renameLayer = nullptr;
  std::optional<int> _renamingIndex;
  bool _clearing = false;
  QSizeF _builtFor;  // the scale root's size the cards were made for
};
