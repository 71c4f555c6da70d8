#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>

namespace ui_widgets {
class WidgetText;
}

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

// Widgets side by side (spacing between them), left-aligned.
QWidget *row(std::initializer_list<QWidget *> parts, int spacing = 10);
// Widgets one under another, left-aligned.
QWidget *column(std::initializer_list<QWidget *> parts, int spacing = 12);
// A column to which parts are added later.
QWidget *emptyColumn(int spacing = 12);
void addTo(QWidget *column, QWidget *part);

}  // namespace card_parts
