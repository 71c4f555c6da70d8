#pragma once

#include "assistant/omi_view_ports.h"

#include <QWidget>

class OmiChatController;
class QAbstractButton;
class QPlainTextEdit;

namespace ui_widgets {
class ClockAnimation;
}

namespace omi_text_box {
// The stop symbol: a white rounded square.
QPixmap omiStopGlyph(const QWidget *context);
}  // namespace omi_text_box

// The bar under the chat: new chat, the text field and one button that sends or,
// while a reply is generated, stops it. The typed text is the box's own; everything
// else is the chat controller's.
class OmiTextBox : public QWidget, public OmiFocusPort {
  Q_OBJECT

 public:
  explicit OmiTextBox(QWidget *parent = nullptr);
  ~OmiTextBox() override;

  QPlainTextEdit *field() const { return _field; }
  QAbstractButton *sendButton() const { return _send; }
  QAbstractButton *newChatButton() const { return _newChat; }
  // The width of the new-chat slot with its gap (0 while the field has focus).
  int newChatSlotWidth() const;
  // Which symbol the send/stop button shows: "stop", "send_highlight" or "send".
  QString symbol() const;

  void _sendRequest();
  void _stopRequest();

  // OmiFocusPort.
  void unfocus() override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  void onTextChanged();
  void onFocusChanged();
  void askNewChat();
  void refreshButton();
  void relayout();
  int fieldHeight() const;

  OmiChatController *_controller = nullptr;
  QAbstractButton *_newChat = nullptr;
  QPlainTextEdit *_field = nullptr;
  QAbstractButton *_send = nullptr;
  ui_widgets::ClockAnimation *_slot = nullptr;
  QString _symbol;
  QString _hint;
};
