#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

// Replaces a field's text key by key, as a user does (an empty text: one Backspace
// over the selected text).
inline void typeInto(QLineEdit *field, const QString &text) {
  field->setFocus();
  field->selectAll();
  if (text.isEmpty())
    QTest::keyClick(field, Qt::Key_Backspace);
  else
    QTest::keyClicks(field, text);
  for (int i = 0; i < 3; ++i)
    QApplication::processEvents();
}

// As typeInto, with one key event carrying each character, so that characters the
// test keyboard has no key for (a full-width comma, "é") can be typed too.
inline void typeCharacters(QLineEdit *field, const QString &text) {
  field->setFocus();
  field->selectAll();
  if (text.isEmpty())
    QTest::keyClick(field, Qt::Key_Backspace);
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
  }
  for (int i = 0; i < 3; ++i)
    QApplication::processEvents();
}
