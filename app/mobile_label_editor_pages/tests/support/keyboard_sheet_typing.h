#pragma once

#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"

#include <QPlainTextEdit>
#include <QTest>

#include <functional>

// Replaces the open keyboard sheet's text by text, one key at a time, with frame (the
// event loop) running after the clearing and after every key, as on a phone.
inline void typeIntoSheetKeyByKey(MobileKeyboardEditingSheet &sheet, const QString &text,
                                  const std::function<void()> &frame) {
  sheet.field()->selectAll();
  QTest::keyClick(sheet.field(), Qt::Key_Backspace);
  frame();
  for (const QChar key : text) {
    QTest::keyClicks(sheet.field(), QString(key));
    frame();
  }
}
