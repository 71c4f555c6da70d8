#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class EnhancedTextRevealEffect;
class OmiEntrance;
class QLabel;
class QVBoxLayout;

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
  // The reveal (its first part), or null when an action bubble shows.
  EnhancedTextRevealEffect *reveal() const { return _reveal; }
  // A text too long for one screen element is revealed in parts, one below the other:
  // the first at once, each further one in a later turn of the event loop.
  const QList<EnhancedTextRevealEffect *> &reveals() const { return _reveals; }
  bool hasPendingParts() const { return !_pendingParts.isEmpty(); }
  QWidget *actionBubble() const { return _bubble; }

  // The parts of a long text: at most maxLength each, cut at a line break or a blank
  // near the end of a part when there is one, never inside a link or a surrogate pair.
  static QStringList revealParts(const QString &text, qsizetype maxLength = 32768);

 protected:
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void addPendingPart();

  EnhancedTextRevealEffect *_reveal = nullptr;
  QList<EnhancedTextRevealEffect *> _reveals;
  QStringList _pendingParts;
  QVBoxLayout *_column = nullptr;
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
