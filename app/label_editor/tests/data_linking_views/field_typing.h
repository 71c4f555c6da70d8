#pragma once

#include <QApplication>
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
