#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

// The small building blocks the data-source editors share: a choice button, a
// labelled row, a section label, a hint box, the preview of a source and a text field
// typed in place. Sizes are the shared variable form's.
namespace ui_widgets {
class DesignUnits;
}

namespace source_editor_blocks {

// The phone window's units (the blocks are made before they are placed).
ui_widgets::DesignUnits blockUnits();

// A rounded choice: accent with white text when selected, dark grey otherwise. A tap
// calls onTap whether or not it is selected.
QWidget *toggle(const QString &label, bool selected, std::function<void()> onTap);
// The label (grey, allowed to shrink) at the start, the control at the end.
QWidget *row(const QString &label, QWidget *control);
// A grey line just above the control it names.
QLabel *label(const QString &text);
// A full-width dark box with small grey text.
QWidget *hintBox(const QString &text);
// "Preview: " and the source's text for the first record.
QLabel *preview(const MobileDataLinker &linker);

}  // namespace source_editor_blocks

// A one-line field typed in place: outlined, in the accent colour while focused.
// Every keystroke reports the whole text. A new value from its host replaces the text
// only when it is neither the previous value nor what the field holds.
class DialogField : public QWidget {
  Q_OBJECT

 public:
  DialogField(const QString &value, const QString &hint, std::function<void(const QString &)> onChanged,
              QWidget *parent = nullptr);

  void setValue(const QString &value);
  QString text() const;
  QLineEdit *editor() const { return _controller; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void restyle();

  QLineEdit *_controller = nullptr;
  QString _value;
  std::function<void(const QString &)> _onChanged;
};
