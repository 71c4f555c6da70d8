#pragma once

#include <QString>
#include <QWidget>

class EnhancedTextRevealEffect;
class OmiEntrance;
class QLabel;

// The user's own message: a rounded bubble at the right edge, selectable plain text.
class OmiUserText : public QWidget {
  Q_OBJECT

 public:
  explicit OmiUserText(const QString &user, QWidget *parent = nullptr);
  QLabel *textLabel() const { return _text; }
  OmiEntrance *entrance() const { return _entrance; }

 protected:
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QWidget *_bubble = nullptr;
  QLabel *_text = nullptr;
  OmiEntrance *_entrance = nullptr;
};

// A text of the assistant: revealed word by word and selectable once shown, or the
// action bubble when it is one of the failure texts.
class OmiSystemText : public QWidget {
  Q_OBJECT

 public:
  explicit OmiSystemText(const QString &system, QWidget *parent = nullptr);
  // The reveal, or null when an action bubble shows.
  EnhancedTextRevealEffect *reveal() const { return _reveal; }
  QWidget *actionBubble() const { return _bubble; }

 protected:
  void mousePressEvent(QMouseEvent *event) override;

 private:
  EnhancedTextRevealEffect *_reveal = nullptr;
  QWidget *_bubble = nullptr;
};

// One greeting line of the assistant, revealed character by character.
class OmiGreetingPrompt : public QWidget {
  Q_OBJECT

 public:
  explicit OmiGreetingPrompt(const QString &text, QWidget *parent = nullptr);
  EnhancedTextRevealEffect *reveal() const { return _reveal; }

 protected:
  void mousePressEvent(QMouseEvent *event) override;

 private:
  EnhancedTextRevealEffect *_reveal = nullptr;
};

// Hides the on-screen keyboard through the chat controller, when there is one.
void omiHideKeyboard();
