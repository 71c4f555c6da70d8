#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class LabelEditorDropDown;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace ui_widgets {
class TextModel;
}

// The rows the link-type panels of the data-link dialogs (date, serial number) are
// built from, at the panels' left inset.
namespace link_panel_rows {

constexpr int Inset = 15;
constexpr int RowHeight = 26;

// Lays the panel out as one column from the top left, on the dialog's colour; the
// panel's object name must be set.
QVBoxLayout *panelColumn(QWidget &panel);
// A section's caption and the gap under it.
void addHeading(QVBoxLayout &column, const QString &caption);
// A list at the inset, showing entry selected; a pick goes to onPick.
LabelEditorDropDown *picker(const QStringList &entries, int selected, std::function<void(int)> onPick,
                            int width);
// A field that shows text's text and follows it.
QLineEdit *boundField(ui_widgets::TextModel *text, int width);
// A near-white caption beside a row's controls.
QLabel *caption(const QString &text);
// A row of controls after the inset, 8 apart; row is its layout.
QWidget *row(QHBoxLayout *&row);

}  // namespace link_panel_rows
