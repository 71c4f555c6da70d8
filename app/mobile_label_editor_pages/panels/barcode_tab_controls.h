#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class LabelEditorDropdownOriginal;
class QWidget;
namespace ui_widgets {
class SwitchWidget;
}

// The controls the linear barcode panel's barcode and text tabs share: a menu 200 × 42
// scaled units reporting the chosen position, a switch reporting a tap (the caller
// inverts), and a row with the label above a right-aligned control.
namespace barcode_tab_controls {
LabelEditorDropdownOriginal *menu(const QStringList &items, int selected, std::function<void(int)> onChanged);
ui_widgets::SwitchWidget *toggle(bool value, std::function<void()> onTap);
QWidget *stackedRow(const QString &label, QWidget *control);
}  // namespace barcode_tab_controls
