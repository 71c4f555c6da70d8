#pragma once

#include "shell/overlay_dialog.h"
#include "shell/tip_message.h"

#include <functional>

namespace ui_widgets {
class Button;
}

namespace shell {

// The tip dialog: one tip record with a single confirming button. A click on the
// button or on the backdrop closes it. The card grows with a long message, which
// scrolls beyond the tallest card.
class DialogTips : public OverlayDialog {
  Q_OBJECT

 public:
  DialogTips(OverlayControllers &controllers, QString showMessage, bool iconType, QString code,
             QWidget *parent = nullptr);

  const QString &showMessage() const { return _showMessage; }
  bool iconType() const { return _iconType; }
  // The code of the code line: "0x00" for prompts, the record's code for failures.
  QString shownCode() const { return _iconType ? QStringLiteral("0x00") : _code; }
  // Whether the card has its code line: a failure without a code (none given, or one
  // of zeros such as "0x00") has none.
  bool showsCodeLine() const;
  ui_widgets::Button *confirmButton() const { return _confirm; }
  const TipMessage &message() const { return _message; }
  // Where the message stands, in this widget.
  QRectF messageBox() const { return messageBox(cardRect()); }

  static constexpr qreal MessageWidth = 265;
  static constexpr qreal MessageMinHeight = 90;
  static constexpr qreal MessageMaxHeight = 300;

 protected:
  void backdropPressed() override { startClose(); }
  void paintCard(QPainter &painter, const QRectF &card) override;
  void layoutCard(const QRectF &card) override;

 private:
  QRectF messageBox(const QRectF &card) const;

  QString _showMessage;
  bool _iconType;
  QString _code;
  TipMessage _message;
  ui_widgets::Button *_confirm;
};

// The confirmation dialog: a tip record with a confirm and a cancel button; the
// backdrop does nothing. A button starts the close and then calls its callback at once.
class DialogTipsWithCancel : public OverlayDialog {
  Q_OBJECT

 public:
  DialogTipsWithCancel(OverlayControllers &controllers, QString showMessage, bool iconType, QString code,
                       std::function<void()> cancelCallback, std::function<void()> confirmCallback,
                       QWidget *parent = nullptr);

  const QString &showMessage() const { return _showMessage; }
  ui_widgets::Button *confirmButton() const { return _confirm; }
  ui_widgets::Button *cancelButton() const { return _cancel; }
  // A choice asked is a question, not a success; a warning with a choice stays one.
  Heading heading() const { return _iconType ? Heading::question : Heading::warning; }
  // A third button between them (the "noButton" choice of the unsaved-documents prompts).
  void addThirdButton(const QString &label, std::function<void()> callback);
  ui_widgets::Button *thirdButton() const { return _third; }
  const TipMessage &message() const { return _message; }
  QRectF messageBox() const { return messageBox(cardRect()); }

  static constexpr qreal MessageWidth = 360;
  static constexpr qreal MessageMinHeight = 150;
  static constexpr qreal MessageMaxHeight = 330;

 protected:
  void paintCard(QPainter &painter, const QRectF &card) override;
  void layoutCard(const QRectF &card) override;

 private:
  QRectF messageBox(const QRectF &card) const;

  QString _showMessage;
  bool _iconType;
  QString _code;
  TipMessage _message;
  ui_widgets::Button *_confirm;
  ui_widgets::Button *_cancel;
  ui_widgets::Button *_third = nullptr;
};

// Draws a message in white with line height 1.5, wrapped and cut to the box.
void paintMessage(QPainter &painter, const QString &text, const QRectF &box, qreal pixelSize = 14,
                  Qt::Alignment align = Qt::AlignHCenter);

}  // namespace shell
