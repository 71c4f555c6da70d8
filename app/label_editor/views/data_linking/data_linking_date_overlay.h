#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CheckboxRow;
class CoalescedRefresh;
class DataLinker;
class DateDataLinkInformation;
class LabelEditorDropDown;
class LinkStepper;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SubTitle;
class WidgetSpecificController;

// One row of the date panel's format list: a 16 mark (blue with a white tick when
// chosen) and the entry's text; a press anywhere on the row picks the entry.
class DateFormatRow : public QWidget {
  Q_OBJECT

 public:
  DateFormatRow(int fullIndex, QString text, bool marked, std::function<void(int)> onTap,
                QWidget *parent = nullptr);

  static constexpr int Height = 20;
  static constexpr int MarkSize = 16;

  int fullIndex() const { return _fullIndex; }
  const QString &text() const { return _text; }
  bool marked() const { return _marked; }
  void setText(const QString &text);
  void setMarked(bool marked);

 protected:
  void paintEvent(QPaintEvent *event) override;
  // The press is taken here, so that the dialog under the row does not start a drag.
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  int _fullIndex;
  QString _text;
  bool _marked;
  std::function<void(int)> _onTap;
};

// The date-and-time panel of the data-link dialogs: type, region, format, pattern,
// time zone, offsets and a preview of one date link, edited in place; with a text
// element in a printer font and command printing, the link can use the printer's own
// clock. The panel is retained and refreshed from the link on its notifications.
class DateDataType : public QWidget {
  Q_OBJECT

 public:
  DateDataType(DataLinker &dataLinker, WidgetSpecificController *element, bool insideSharedDialog,
               QWidget *parent = nullptr);
  ~DateDataType() override;

  // The fixed texts of the three lists, in their index order.
  static QStringList dateTypes();
  static const QStringList &regions();
  static QStringList timezones();
  // A pattern as the printer clock presents it: a leading "H:" or "h:" doubled, every
  // " a" closed up.
  static QString nativePresentationPattern(const QString &pattern);
  // The printer-clock preview: the chosen pattern as presented, at local now plus the
  // offsets, in en_US.
  static QString nativeReferenceSample(const DateDataLinkInformation &linker);

  DateDataLinkInformation *currentLinker() const { return _link.get(); }
  bool commandMode() const { return _commandMode; }
  bool clockCapable() const { return _clockCapable; }
  bool printerClockMode() const { return _printerClockMode; }

  // Runs the refresh now (otherwise it runs once per event-loop turn after a change).
  void refresh();

  CheckboxRow *clockRow() const { return _clockRow; }
  QLabel *clockHint() const { return _clockHint; }
  LabelEditorDropDown *typePicker() const { return _typePicker; }
  LabelEditorDropDown *regionPicker() const { return _regionPicker; }
  LabelEditorDropDown *timezonePicker() const { return _timezonePicker; }
  const std::vector<DateFormatRow *> &formatRows() const { return _formatRows; }
  QScrollArea *formatList() const { return _formatList; }
  QLineEdit *patternField() const { return _patternField; }
  QLabel *presentedPattern() const { return _presentedPattern; }
  QLabel *offsetHint() const { return _offsetHint; }
  LinkStepper *daysStepper() const { return _days; }
  LinkStepper *hoursStepper() const { return _hours; }
  LinkStepper *minutesStepper() const { return _minutes; }
  QWidget *daySection() const { return _daySection; }
  QWidget *timeSection() const { return _timeSection; }
  QLabel *previewHint() const { return _previewHint; }
  QLabel *preview() const { return _preview; }

 private:
  void deriveFlags();
  void refreshClockRow();
  void refreshFormatList();
  QWidget *pickerHolder(LabelEditorDropDown *picker);
  LinkStepper *offsetStepper(int which);

  QPointer<DataLinker> _dataLinker;
  QPointer<WidgetSpecificController> _element;
  bool _insideSharedDialog;
  std::shared_ptr<DateDataLinkInformation> _link;
  bool _commandMode = false;
  bool _clockCapable = false;
  bool _printerClockMode = false;
  CoalescedRefresh *_refresh = nullptr;

  QVBoxLayout *_column = nullptr;
  QWidget *_clockSlot = nullptr;
  CheckboxRow *_clockRow = nullptr;
  QLabel *_clockHint = nullptr;
  LabelEditorDropDown *_typePicker = nullptr;
  LabelEditorDropDown *_regionPicker = nullptr;
  LabelEditorDropDown *_timezonePicker = nullptr;
  QWidget *_regionHolder = nullptr;
  QWidget *_timezoneHolder = nullptr;
  QScrollArea *_formatList = nullptr;
  QVBoxLayout *_formatColumn = nullptr;
  std::vector<DateFormatRow *> _formatRows;
  QLineEdit *_patternField = nullptr;
  QLabel *_presentedPattern = nullptr;
  QLabel *_offsetHint = nullptr;
  QWidget *_daySection = nullptr;
  QWidget *_timeSection = nullptr;
  LinkStepper *_days = nullptr;
  LinkStepper *_hours = nullptr;
  LinkStepper *_minutes = nullptr;
  QLabel *_previewHint = nullptr;
  QLabel *_preview = nullptr;
};

namespace date_offset_field {

// An offset typed into a field: an optional minus and digits, within the range the
// link stores; anything else (a lone minus, a number beyond that range) is none.
std::optional<int> read(const QString &text);
// One step down or up, held at the ends of the stored range.
int stepped(int value, int by);

}  // namespace date_offset_field
