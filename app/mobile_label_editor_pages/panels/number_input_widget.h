#pragma once

// The phone layout's one number field: a framed row of minus, value and plus. The
// caller owns the value: the field shows the value it is given, turns every edit into
// a clamped number (millimetres for lengths) reported through onChanged, and shows the
// new value only when the caller hands it back with setParams. A caller that rebuilds
// calls setParams on the same field, so a field that holds the focus stays.
//
// Inside the label editor the value is a tappable text that opens the editor's keyboard
// text sheet; elsewhere, or with useSheet false, the middle is an inline text field.
//
// What the callers pass (bounds and steps in millimetres where the field is a length;
// all others pass allowNegative false, dismissKeyboardOnTapOutside false and
// recordTransaction true):
//
// clang-format off
// | caller | min / max | step | kind | other settings |
// |---|---|---|---|---|
// | shape panel: size, corner and line fields | 0, 0.1, 0.5 or 1 / none | 0.1 or 1 | length | |
// | shape panel: whole-number field | 0 / none | 1 | isInteger | |
// | position panel: position and size | 0 / none | 0.1 | length | onStep for the width of a linear barcode (steps in whole modules), a no-op onChanged when the element is locked |
// | table panel | 0 / none | 0.1 | length | |
// | table track size editor | given by the editor | 0.5 | plain | recordTransaction false |
// | text panel: font size | 0.1 / 300 | 0.1 | plain | |
// | text panel: arc settings | given by the panel | 1 | plain | |
// | print preview: quantity, start record and copies | 0 / none | 1 | plain | useSheet false, dismissKeyboardOnTapOutside |
// | print preview: top and left offsets | -99 / none | 1 | plain, allowNegative | useSheet false, dismissKeyboardOnTapOutside |
// | linear barcode panel: module width | 1 / 30 | 1 | plain | |
// | linear barcode panel: size of the human-readable text | 1 / 300 | 1 | plain | |
// | linear barcode panel: vertical offset of the human-readable text | -50 / 50 | 0.1 | length, allowNegative | |
// | linear barcode panel: guard bar height | 0 / 20 | 0.5 | length | |
// | 2D code panel: version, size, row and column fields | given by the panel (QR version 0 to 40, 84 for Han Xin; 0 means automatic) | 1 | plain or isInteger | |
// | date offsets (barcode and data-source panels) | -99 / 99 days, -23 / 23 hours, -59 / 59 minutes | 1 | isInteger, allowNegative | shared-variable form: useSheet false |
// | serial numbers (barcode and data-source panels) | 1 / 9999 | 1 | isInteger | shared-variable form: useSheet false |
// | advanced data options: character counts | 0 / 999 | 1 | isInteger | |
// | label setup screen: size and count rows | given by the screen | given, default 1 | useDisplayUnit exactly when not isInteger | useSheet false, onFocusChanged, dismissKeyboardOnTapOutside given by the screen |
// clang-format on

#include "mobile_label_editor/setup/editor_unit.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <QLineEdit>
class QHBoxLayout;
class QToolButton;
struct MobileTextSheetOptions;

struct NumberInputParams {
  double value = 0;
  std::function<void(double)> onChanged;
  double min = 0;
  std::optional<double> max;
  double step = 1;
  bool allowNegative = false;
  bool isInteger = false;
  // When set, the buttons report -1 or +1 here and change nothing themselves.
  std::function<void(int)> onStep;
  // The value is a length shown and typed in the editor's display unit.
  bool useDisplayUnit = false;
  // None: the sheet inside the editor; false: always inline; true: the sheet whenever
  // the editor is there.
  std::optional<bool> useSheet;
  std::function<void(bool)> onFocusChanged;
  bool dismissKeyboardOnTapOutside = false;
  bool recordTransaction = true;
};

class NumberInputWidget : public QWidget {
  Q_OBJECT

 public:
  // The name of a field its caller did not name.
  static constexpr const char *kDefaultObjectName = "numberInputWidget";

  explicit NumberInputWidget(NumberInputParams params, QWidget *parent = nullptr);
  ~NumberInputWidget() override;

  // Names the fields inside row that their builder left unnamed after what the row
  // edits (key, then key2, key3, ...): a field is known by the value it edits, never
  // by the value it shows, so the one a rebuild puts in its place takes an open sheet over.
  static void nameUnnamedFields(QWidget *row, const QString &key);

  // The caller's rebuild: new parameters for the same field.
  void setParams(NumberInputParams params);
  const NumberInputParams &params() const { return _params; }

  // The field's text: the inline field's as typed, or the shown value.
  QString text() const { return _text; }
  bool isSheetMode() const { return _sheetMode; }
  QLineEdit *inlineField() const { return _field; }
  QWidget *sheetValue() const { return _sheetValue; }
  QToolButton *minusButton() const { return _minus; }
  QToolButton *plusButton() const { return _plus; }

  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  EditorUnit _unit() const;
  QString _format(double value) const;
  std::optional<double> _parseToMm(const QString &text) const;
  double _clamp(double value) const;
  bool _useSheet() const;
  void _applyMode();
  void _handleSubmitted();
  void _updateControllerText(const QString &text);
  void _updateValue(double value);
  void _stepBy(int direction);
  void _openNumberSheet();
  MobileTextSheetOptions _numberSheetOptions();
  QString _sheetKey() const;
  void _takeOverOpenSheet();
  void _onFocusChange(bool focused);
  void _onAppEvent(QObject *watched, QEvent *event);
  void _subscribeUnit();
  void _applyUnits();
  void _report(double value);

  NumberInputParams _params;
  QString _text;  // the text the field shows (the text controller's text)
  bool _forceInline = false;
  bool _sheetMode = false;
  bool _disposing = false;
  QPointer<QObject> _tapWatcher;  // while focused, with dismissKeyboardOnTapOutside
  QMetaObject::Connection _unitSubscription;
  QHBoxLayout *_row = nullptr;
  QToolButton *_minus = nullptr;
  QToolButton *_plus = nullptr;
  QPointer<QLineEdit> _field;
  QPointer<QWidget> _sheetValue;
};
