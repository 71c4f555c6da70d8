#pragma once

#include "assistant/chat_item.h"
#include "assistant/omi_view_ports.h"
#include "core/clock.h"

#include <QScrollArea>
#include <QStringList>

#include <functional>

class OmiChatController;
class OmiLoadingIndicator;
class QVBoxLayout;

namespace ui_widgets {
class ClockAnimation;
}

namespace omi_chat_text_area {
// The view of one chat item by its first key; nullptr for an empty item or an
// unknown key (an empty item also logs a warning).
QWidget *omiChatEntryWidget(const ChatItem &item, QWidget *parent = nullptr);
// The nine suggested questions for a language code ("zh", "es", "cs", else English).
QStringList greetingPrompts(const QString &languageCode);
// Where the suggestions draw their random group offsets from (0..2); tests seed it.
void setRandomSource(std::function<int()> source);
}  // namespace omi_chat_text_area

// The scrolling column of the chat page: a free band under the avatar, the
// greeting and three suggestions, the conversation, the loading line and a band
// above the input box. It follows the controller's items by appending and removing
// views, never rebuilding the ones that stay, so long chats stay cheap and the
// feedback bars and videos keep their state.
class OmiChatTextArea : public QScrollArea, public OmiScrollPort {
  Q_OBJECT

 public:
  explicit OmiChatTextArea(QWidget *parent = nullptr);
  ~OmiChatTextArea() override;

  const QStringList &greetingLines() const { return _greeting; }
  const QStringList &suggestions() const { return _suggestions; }
  // The item views in order (nullptr where an item has no view).
  const QList<QWidget *> &itemViews() const { return _views; }
  OmiLoadingIndicator *loadingIndicator() const { return _loading; }
  int closingBandHeight() const;

  // OmiScrollPort.
  int positionCount() const override;
  double offset() const override;
  double maxExtent() const override;
  QCoro::Task<> animateTo(double offset, int durationMs) override;
  void jumpTo(double offset) override;

  // Brings the views in line with the controller.
  void sync();

 protected:
  bool viewportEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void showTextsWithDelay(int step);
  void addGreetingLine(const QString &text);
  void addSuggestion(int k);
  void rebuildHead();
  void syncItems();
  void appendView(QWidget *view);
  // Only the pages near the visible part are shown: a long chat's hidden pages cost
  // nothing when the list scrolls or grows.
  void showPagesNearView();
  void syncTail();
  void onScrolled();
  void setProgrammaticOffset(int value);

  OmiChatController *_controller = nullptr;
  QWidget *_column = nullptr;
  QVBoxLayout *_layout = nullptr;
  QWidget *_topBand = nullptr;
  QWidget *_bottomBand = nullptr;
  QList<QWidget *> _headViews;
  QStringList _greeting;
  QStringList _suggestions;
  ChatItems _items;
  QList<QWidget *> _views;
  // The item views sit in pages of a bounded number each: a view added to a long chat
  // lays out its own page and the list of pages, never every view of the chat.
  QList<QWidget *> _pages;
  int _lastPageViews = 0;
  OmiLoadingIndicator *_loading = nullptr;
  ui_widgets::ClockAnimation *_band = nullptr;
  ui_widgets::ClockAnimation *_scrollAnim = nullptr;
  bool _disposed = false;
  bool _dragging = false;
  bool _wheeling = false;
  bool _programmatic = false;
  core::TimerId _greetingTimer = 0;
  core::TimerId _idleTimer = 0;
};
