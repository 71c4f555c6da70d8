#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class LauncherField;
class MobileLabelContentEditorController;
struct MobileTextSheetOptions;
class QLabel;
class QVBoxLayout;

namespace ui_widgets {
class SwitchWidget;
}

// The rules of an input source: whether a value is required, its least and most
// characters and a format rule (a regular expression). It changes the source it is
// given in place and hands it to onChanged after every change; it keeps no copy, so a
// rebuild shows the source as it is.
class MobileInputValidationEditor : public QWidget {
  Q_OBJECT

 public:
  // Longer rules count as invalid: a recursive parser could run out of stack on them.
  static constexpr int kMaxPatternLength = 1000;
  static constexpr int kMaxLimitDigits = 6;

  MobileInputValidationEditor(QPointer<MobileLabelContentEditorController> controller,
                              std::shared_ptr<const MobileInputLinker> source,
                              std::function<void(const std::shared_ptr<MobileInputLinker> &)> onChanged,
                              QWidget *parent = nullptr);

  // Empty, or an ECMAScript regular expression with the default flags that compiles.
  static bool patternIsValid(const QString &pattern);
  // A limit's text as typed: none when empty or not a number.
  static void storeLimitText(MobileInputLinker &source, bool minimum, const QString &text);
  // The entered limit's text: stored, and the other limit moves so that the least never
  // exceeds the most.
  static void applyLimitText(MobileInputLinker &source, bool minimum, const QString &text);

  const std::shared_ptr<const MobileInputLinker> &source() const { return _source; }
  // Shows the source as it is now.
  void rebuild();

  ui_widgets::SwitchWidget *requiredSwitch() const { return _required; }
  LauncherField *minimumField() const { return _minimum; }
  LauncherField *maximumField() const { return _maximum; }
  LauncherField *patternField() const { return _pattern; }
  QLabel *patternWarning() const { return _warning; }

  // What a tap on each control does.
  void toggleRequired();
  void editInteger(bool minimum);
  void editPattern();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  // The three fields the keyboard sheet edits.
  enum class Field { minimum, maximum, pattern };
  static QString sheetKeyOf(Field field);
  MobileTextSheetOptions sheetOptions(Field field);
  void build();
  void apply(const std::function<void(MobileInputLinker &)> &change);
  QWidget *field(const QString &label, LauncherField *&slot, Field which);

  QPointer<MobileLabelContentEditorController> _controller;
  std::shared_ptr<const MobileInputLinker> _source;
  std::function<void(const std::shared_ptr<MobileInputLinker> &)> _onChanged;
  ui_widgets::SwitchWidget *_required = nullptr;
  LauncherField *_minimum = nullptr;
  LauncherField *_maximum = nullptr;
  LauncherField *_pattern = nullptr;
  QLabel *_warning = nullptr;
};
