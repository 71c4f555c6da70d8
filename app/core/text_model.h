#pragma once

#include <QObject>
#include <QString>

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
    emit textChanged(_text);
  }

 signals:
  void textChanged(const QString &text);

 private:
  QString _text;
};

}  // namespace ui_widgets
