#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"

#include "mobile_label_editor/mobile_editor_types.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class MobileLabelContentEditorController;
class MobileSerialLinker;
class MobileTextEditingController;
class QDateTime;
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

// The text and code panels' larger blocks: a 13 pt choice, a row with a 14 pt label,
// and a 14 pt preview of a given text.
QWidget *toggleButton(const QString &label, bool selected, std::function<void()> onTap);
QWidget *panelRow(const QString &label, QWidget *control);
// The panels' grey 14 pt line above a field.
QLabel *panelLabel(const QString &text);
QLabel *previewBox(const QString &text);

// time written with pattern in locale; the pattern itself when it cannot be.
QString safeFormat(const QString &pattern, const QString &locale, const QDateTime &time);

}  // namespace source_editor_blocks

// What differs between the panels that show the date and time and the serial editors:
// the field identifiers, the drop-down size, the block style, how small texts and
// numbers are edited, the preview, and how a changed source is handed on. Each editor
// is written once and reads its host's profile.
struct SourceEditorProfile {
  enum class SmallField {
    sheetHolder,  // a launcher with a holder of its own, edited in the text sheet
    sheetValue,   // a launcher showing the build-time value, edited in the text sheet
    inPlace,      // a field typed in place
  };
  enum class Preview { none, box, linker };

  // Fixed identifiers (empty: none), named after what the field edits: a field named
  // after the value it shows would lose an open keyboard sheet on the first key.
  QString dateOffsetId, hourOffsetId, minuteOffsetId, serialStepId;
  QString regionId, formatId, zoneId, customFormatId;
  QString serialSeedId, serialTypeId, serialCharsetId, resetThresholdId, resetValueId;
  QString resetToggleId, resetErrorId;
  double dropdownWidth = 200;
  double dropdownHeight = 42;
  // The drop-downs whose closed field may show a caller's text (the linear barcode panel's).
  bool originalDropdowns = false;
  // The custom pattern's caption above its field.
  bool customFormatCaption = true;
  bool formStyle = false;  // the form's 12 pt blocks and section labels
  SmallField smallField = SmallField::sheetHolder;
  bool numbersInSheet = true;
  QString dateCustomHint = QStringLiteral("yyyy-MM-dd");
  QString timeCustomHint = QStringLiteral("yyyy-MM-dd");
  // The reset switch and fields also while decrementing; the fields without a filter
  // and without the error line.
  bool resetAlwaysShown = false;
  bool resetChecked = true;
  Preview datePreview = Preview::box;
  Preview serialPreview = Preview::box;
  // The serial's start value on a field the host owns (none: a small field).
  std::function<QWidget *()> serialSeedField;
  // Text holders the host keeps across its rebuilds (the linear barcode panel's): a field
  // given one shows it and its sheet writes it; a field without one keeps its own.
  struct HostHolders {
    QPointer<MobileTextEditingController> customFormat, serialSeed, resetThreshold, resetValue, inputPrompt,
        inputDefault;
  } holders;
  // The linear barcode panel's reduced serial editor: start value, step, direction and the
  // reset rule, each change but the start value made through this (it sets one field).
  std::function<void(const std::function<void(MobileSerialLinker &)> &)> mutateSerial;
  // Opens the text sheets of the sheet-edited fields.
  QPointer<MobileLabelContentEditorController> controller;
  // Hands the changed copy of the source on; the host stores it through the label's
  // operations (one undo step) and rebuilds.
  std::function<void(const MobileDataLinkerPtr &)> apply;
};

namespace source_editor_blocks {

// The host's choice button and labelled row.
QWidget *choice(const SourceEditorProfile &profile, const QString &label, bool selected,
                std::function<void()> onTap);
QWidget *labelledRow(const SourceEditorProfile &profile, const QString &label, QWidget *control);
// A one-line text field of the host's kind.
// With a host holder the field shows it (value is then not used) and its sheet writes it.
QWidget *smallField(const SourceEditorProfile &profile, const QString &value, const QString &hint,
                    std::function<void(const QString &)> onChanged,
                    std::vector<MobileTextInputFormatter> inputFormatters = {},
                    MobileTextEditingController *hostHolder = nullptr);

// The editors' one way to change their source, which they read const: set runs on a copy of
// the latest one, which is then applied (a held source changes only through its holder).
template <typename Linker>
std::function<void(const std::function<void(Linker &)> &)> sourceChanger(
    const std::shared_ptr<const Linker> &linker, const SourceEditorProfile &profile) {
  auto latest = std::make_shared<std::shared_ptr<const Linker>>(linker);
  return [latest, apply = profile.apply](const std::function<void(Linker &)> &set) {
    auto next = std::static_pointer_cast<Linker>((*latest)->copyWith());
    set(*next);
    *latest = next;
    if (apply) {
      apply(next);
    }
  };
}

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
