#pragma once

#include "assistant/omi_feedback_state.h"

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QEasingCurve>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class OmiEntrance;
class QPlainTextEdit;
class QPushButton;
namespace ui_widgets {
class ClockAnimation;
}

// The bar under an assistant answer: copy it as plain text, like it, or dislike it
// and give a reason. The rating goes to the cloud as feedback on that message; the
// state lives only here, so a restored chat shows every bar neutral.
class OmiGetFeedBack : public QWidget {
  Q_OBJECT

 public:
  OmiGetFeedBack(QString messageId, QString message, QWidget *parent = nullptr);
  ~OmiGetFeedBack() override;

  const OmiFeedbackState &state() const { return _state; }
  QAbstractButton *copyButton() const { return _copy; }
  QAbstractButton *likeButton() const { return _like; }
  QAbstractButton *dislikeButton() const { return _dislike; }
  QWidget *panel() const { return _panel; }
  QPlainTextEdit *opinionBox() const { return _opinion; }
  QPushButton *submitButton() const { return _submit; }
  QList<QPushButton *> chips() const { return _chips; }
  OmiEntrance *entrance() const { return _entrance; }

  void copyText();
  void pressLike();
  QCoro::Task<> pressDislike();
  QCoro::Task<> submit();

  // The scroll view's moves: to the end after the panel appeared, the spacer's bottom
  // to the viewport's bottom once it has opened, the panel's top a tenth down the
  // viewport when the box takes the focus.
  static constexpr qint64 kScrollBottomMs = 280;
  static constexpr qint64 kScrollPanelMs = 300;
  static constexpr qint64 kPanelMs = 380;
  static constexpr qint64 kPanelCloseMs = 300;
  // Shows the copy and thanks notices (the assistant's success notice); tests record.
  static std::function<void(const QString &)> successNotice;

 private:
  void sendFeedback(const QString &text);
  QCoro::Task<> closePanel();
  void relayout();
  void _jumpToBottomImmediate();
  void _scrollToBottomAnimated();
  void _scrollPanelIntoView();
  void scrollTo(int value, qint64 durationMs, const QEasingCurve &curve);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QString _messageId;
  QString _message;
  OmiFeedbackState _state;
  QWidget *_content = nullptr;
  QAbstractButton *_copy = nullptr;
  QAbstractButton *_like = nullptr;
  QAbstractButton *_dislike = nullptr;
  QWidget *_panel = nullptr;
  QPlainTextEdit *_opinion = nullptr;
  QPushButton *_submit = nullptr;
  QWidget *_spacer = nullptr;
  QList<QPushButton *> _chips;
  OmiEntrance *_entrance = nullptr;
  std::unique_ptr<ui_widgets::ClockAnimation> _feedbackSlide;
  std::unique_ptr<ui_widgets::ClockAnimation> _scroll;
  int _panelFullHeight = 0;
};
