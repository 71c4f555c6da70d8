/*
 * Answers both questions from Qt's application-wide input state and keeps none of its own, so call
 * these on the GUI thread.
 */
#include "visual_check_pages/keyboard_utils.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace keyboard_utils {

// Climbs from the focused widget through its parents. The first recognised field settles the
// answer, so a read-only one gives false without looking further; no focus gives false.
bool isTextEditingFocused() {
  for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
    if (auto *line = qobject_cast<QLineEdit *>(w))
      return !line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(w))
      return !text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
      return !plain->isReadOnly();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
      return !spin->isReadOnly();
    if (auto *combo = qobject_cast<QComboBox *>(w))
      return combo->isEditable();
  }
  return false;
}

bool isModifierPressed() {
  return QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

}  // namespace keyboard_utils
