#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace ui_widgets {

// The text of a field, shared by the field and its owner: the owner fills it and
// reads it, and may write it at any time; the field edits it.
class TextModel : public QObject {
  Q_OBJECT

 public:
  explicit TextModel(const QString &text = {}, QObject *parent = nullptr) : QObject(parent), _text(text) {}

  const QString &text() const { return _text; }
  void setText(const QString &text) {
    if (text == _text) {
      return;
    }
    _text = text;
    _cursorPosition = qMin(_cursorPosition, int(_text.size()));
    emit textChanged(_text);
  }
  // Where the field's cursor stands, in UTF-16 units from the start.
  int cursorPosition() const { return _cursorPosition; }
  void setCursorPosition(int position) { _cursorPosition = qBound(0, position, int(_text.size())); }
  // The owner's write that keeps a field showing the same text untouched (the user's
  // cursor stays); a new text is set with the cursor at its end.
  void synchronise(const QString &text) {
    if (text == _text) {
      return;
    }
    _cursorPosition = int(text.size());
    _text = text;
    emit textChanged(_text);
  }

 signals:
  void textChanged(const QString &text);

 private:
  QString _text;
  int _cursorPosition = 0;
};

}  // namespace ui_widgets
