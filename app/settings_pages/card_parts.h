#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>

#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/plain_text.h"

// Small builders of the settings cards' content.
namespace card_parts {

// One option button: its label and its own index in the group's list.
struct Option {
  QString label;
  int index;
};

// The translated text of key followed by ":".
QString labelText(const char *key);
// The translation of key.
QString text(const char *key);

ui_widgets::WidgetText *label(const QString &text, bool active, std::optional<qreal> width = std::nullopt);

// Option buttons over one flag list, side by side (or one under the other); a press
// passes the button's index to onPressed unless it is -1.
QWidget *options(const QList<bool> &flags, const QList<Option> &entries, bool active,
                 std::function<void(int)> onPressed, bool vertical = false);

// The number a field's text holds, or the fallback when it holds none.
double numberOr(const QString &text, double fallback);
// A drop-down's report that it opened (not a choice).
bool isOpening(const QString &text);

// A number field bound to a text model; typing reaches onChanged at every keystroke.
struct NumberField {
  ui_widgets::TextModel *model = nullptr;
  std::function<void(const QString &)> onChanged;
  bool active = false;
  qreal width = 0;
  int maxLength = 5;
  QString unit;
  // The object name, also the name the focus keeper knows the field by.
  QString name;
  std::optional<qreal> unitLength;
  // Digits and one decimal point only (no sign).
  bool unsignedDecimal = false;
  bool readonly = false;
};
ui_widgets::EditorTextNew *numberField(NumberField spec);

// Widgets side by side (spacing between them), left-aligned.
QWidget *row(std::initializer_list<QWidget *> parts, int spacing = 10);
// Widgets one under another, left-aligned.
QWidget *column(std::initializer_list<QWidget *> parts, int spacing = 12);
// A column to which parts are added later.
QWidget *emptyColumn(int spacing = 12);
void addTo(QWidget *column, QWidget *part);

}  // namespace card_parts
