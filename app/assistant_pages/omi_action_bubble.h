#pragma once

#include "assistant/omi_action_text.h"

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// One button of an action bubble: its label, the guard name its click runs under,
// the work, and whether it is the emphasised one.
struct OmiBubbleAction {
  QString label;
  QString id;
  std::function<QCoro::Task<>()> onPressed;
  bool isPrimary = false;
};

// What the chat shows in place of a failure text: a hint and one or two buttons.
class OmiActionBubble : public QWidget {
  Q_OBJECT

 public:
  OmiActionBubble(QString message, std::vector<OmiBubbleAction> actions, QWidget *parent = nullptr);
  static OmiActionBubble *forKind(OmiActionBubbleKind kind, QWidget *parent = nullptr);

  const QString &message() const { return _message; }
  const std::vector<OmiBubbleAction> &actions() const { return _actions; }
  QList<QAbstractButton *> buttons() const;

 protected:
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QString _message;
  std::vector<OmiBubbleAction> _actions;
};

// One bubble action as a button, at least 44 x 44, announced as a button with its label.
class _OmiActionButton : public QAbstractButton {
  Q_OBJECT

 public:
  _OmiActionButton(OmiBubbleAction action, QWidget *parent = nullptr);
  bool isPrimary() const { return _action.isPrimary; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  OmiBubbleAction _action;
};

// Retry: the last question again, unless a reply is still awaited or there is none.
QCoro::Task<> retryLastUserMessage();
// The account page: information when signed in, else the login page; on the phone a
// page above the one that holds from.
QCoro::Task<> openAccountPage(QPointer<QWidget> from = {});
