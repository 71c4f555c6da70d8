#pragma once

#include <QObject>
#include <QString>

// A text that several views share and follow: a panel's value that the keyboard text
// sheet edits and a launcher field shows.
class MobileTextEditingController : public QObject {
  Q_OBJECT

 public:
  explicit MobileTextEditingController(QString text = {}, QObject *parent = nullptr)
      : QObject(parent), _text(std::move(text)) {}

  const QString &text() const { return _text; }
  void setText(const QString &text) {
    if (_text != text) {
      _text = text;
      emit textChanged(_text);
    }
  }

 signals:
  void textChanged(const QString &text);

 private:
  QString _text;
};
