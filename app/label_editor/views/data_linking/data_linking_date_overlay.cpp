/*
 * Shows a date or time link as a form and writes the user's choices back into it. A control calls
 * a change method on the link, the link's changed signal schedules a coalesced refresh, and
 * refresh sets the controls from the link again, so the link is the one source of what is shown.
 * Three flags decide between the ordinary form and the printer-clock form; deriveFlags has to run
 * before the code that reads them. In printer-clock mode the region and time zone go inert, the
 * format list is narrowed, and the pattern and preview show the printer's presentation.
 */
#include "label_editor/views/data_linking/data_linking_date_overlay.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/date_pattern_format.h"
#include "label_editor/models/printer_clock_format.h"
#include "label_editor/models/text_print_mode.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/data_linking/link_panel_rows.h"
#include "label_editor/views/data_linking/link_stepper.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "shell/widgets/ui_style.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <limits>

namespace date_offset_field {

// Takes an optional minus and digits over the whole text, nothing else; the anchors turn away
// spaces and a plus sign, which toLongLong would let through. So "-12" gives -12, while "" and "-"
// give no value.
std::optional<int> read(const QString &text) {
  static const QRegularExpression integer(QStringLiteral("\\A-?\\d+\\z"));
  if (!integer.match(text).hasMatch())
    return std::nullopt;
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  // Parsing in 64 bits lets a number too big for int be recognised instead of wrapped:
  // "3000000000" parses but is refused here. Numbers beyond 64 bits have already cleared ok.
  if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return std::nullopt;
  return int(value);
}

int stepped(int value, int by) {
  // Summed in 64 bits because overflow of a signed int is undefined. The result stops at the ends
  // of the range: 2147483647 stepped by +1 stays 2147483647.
  const qint64 next = qint64(value) + by;
  if (next < std::numeric_limits<int>::min())
    return std::numeric_limits<int>::min();
  if (next > std::numeric_limits<int>::max())
    return std::numeric_limits<int>::max();
  return int(next);
}

}  // namespace date_offset_field

namespace {

using link_panel_rows::addHeading;

constexpr int kDatePanelWidth = 510;
constexpr int kDatePanelInset = link_panel_rows::Inset;
constexpr qreal kInertOpacity = 0.45;
constexpr QRgb kMarkBlue = 0xFF2F80ED;

QString datePanelCaption(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

QLabel *datePanelHint(const QString &text) {
  auto *hint = new QLabel(text);
  hint->setWordWrap(true);
  hint->setFont(ui_widgets::uiFont(12));
  hint->setStyleSheet(link_panel_style::hintStyle());
  hint->setFixedWidth(kDatePanelWidth);
  hint->setContentsMargins(0, 0, 0, 0);
  return hint;
}

// Puts w after the panel's left inset.
QWidget *dateInset(QWidget *w) {
  // The holder becomes the direct parent of w. Refresh relies on this when it hides a field or
  // hint through parentWidget(), which takes the inset and margins away with it, so w must not be
  // wrapped in a further widget.
  auto *holder = new QWidget();
  auto *row = new QHBoxLayout(holder);
  row->setContentsMargins(kDatePanelInset, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(w);
  row->addStretch(1);
  return holder;
}

// Tells whether the printer's own clock can produce a format. The custom entry is ruled out first;
// any other counts when its pattern resolves to a printer clock format of the same kind. The index
// is a position in the type's full list.
bool dateFormatPrintable(DateType type, int index) {
  if (type == DateType::date) {
    const DateFormatType format{index};
    return format != date_link::dateCustom && printer_clock_format::resolvePrinterClockFormat(
                                                  PrinterClockKind::date, date_link::formatString(format));
  }
  const TimeFormatType format{index};
  return format != date_link::timeCustom && printer_clock_format::resolvePrinterClockFormat(
                                                PrinterClockKind::time, date_link::formatString(format));
}

QString dateFullListPattern(DateType type, int index) {
  return type == DateType::date ? date_link::formatString(DateFormatType{index})
                                : date_link::formatString(TimeFormatType{index});
}

// Date and time keep separate format choices in the link, so the one belonging to the current type
// has to be asked.
bool dateSelectedIsCustom(const DateDataLinkInformation &link) {
  return link.dateType() == DateType::date ? link.dateFormatType() == date_link::dateCustom
                                           : link.timeFormatType() == date_link::timeCustom;
}

}  // namespace

// The row remembers its place in the full format list, not its place on screen. With formats 0 and
// 3 listed, a tap on the second row reports 3, which is what changeFormatByIndex is given.
DateFormatRow::DateFormatRow(int fullIndex, QString text, bool marked, std::function<void(int)> onTap,
                             QWidget *parent)
    : QWidget(parent),
      _fullIndex(fullIndex),
      _text(std::move(text)),
      _marked(marked),
      _onTap(std::move(onTap)) {
  setFixedHeight(Height);
  setCursor(Qt::PointingHandCursor);
}

void DateFormatRow::setText(const QString &text) {
  // Refresh calls this for kept rows even when nothing changed, so equal text costs no repaint.
  if (text != _text) {
    _text = text;
    update();
  }
}

void DateFormatRow::setMarked(bool marked) {
  if (marked != _marked) {
    _marked = marked;
    update();
  }
}

void DateFormatRow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF mark(8, (Height - MarkSize) / 2.0, MarkSize, MarkSize);
  if (_marked) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kMarkBlue));
    p.drawRoundedRect(mark, 3, 3);
    QPen tick(Qt::white, 1.8);
    tick.setCapStyle(Qt::RoundCap);
    tick.setJoinStyle(Qt::RoundJoin);
    p.setPen(tick);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(mark.left() + 3.5, mark.center().y());
    path.lineTo(mark.left() + 6.8, mark.bottom() - 4);
    path.lineTo(mark.right() - 3.2, mark.top() + 4.2);
    p.drawPath(path);
  } else {
    p.setPen(QPen(QColor::fromRgba(ui_widgets::colors::hintGrey), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(mark.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  }
  p.setFont(ui_widgets::uiFont(12));
  p.setPen(QColor(0xF2, 0xF2, 0xF2));
  // The text starts 8 after the mark and ends 4 before the row's right edge: the 12 taken off the
  // width is that 8 plus 4. Longer text is cut with an ellipsis.
  const QRectF textRect(mark.right() + 8, 0, width() - mark.right() - 12, Height);
  p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
             p.fontMetrics().elidedText(_text, Qt::ElideRight, int(textRect.width())));
}

void DateFormatRow::mousePressEvent(QMouseEvent *event) {
  // An accepted press is not passed on to the widgets behind the row, so they don't take it as a
  // press of their own.
  event->accept();
}

void DateFormatRow::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
    _onTap(_fullIndex);
}

QStringList DateDataType::dateTypes() {
  // The position is the number handed to changeDateTypeByNum, and the constructor and refresh
  // count on time being 0 and date 1. Reordering means changing those places too.
  return {i18n::tr(QStringLiteral("dateTypeTime")), i18n::tr(QStringLiteral("dateTypeDate"))};
}

const QStringList &DateDataType::regions() {
  // Matched by position with the link's region index, both when picking and when showing. Moving a
  // name would attach it to a different region.
  static const QStringList names{
      QStringLiteral("中文(简体，中国)"),         QStringLiteral("English (United States)"),
      QStringLiteral("English (United Kingdom)"), QStringLiteral("Deutsch (Deutschland)"),
      QStringLiteral("Français (France)"),        QStringLiteral("日本語 (日本)"),
      QStringLiteral("한국어 (대한민국)"),        QStringLiteral("English (India)"),
      QStringLiteral("Русский (Россия)"),         QStringLiteral("English (Canada)"),
      QStringLiteral("Español (España)"),         QStringLiteral("Čeština (Česko)")};
  return names;
}

QStringList DateDataType::timezones() {
  static const QStringList names{QStringLiteral("中国标准时间"),
                                 QStringLiteral("UTC (Coordinated Universal Time)"),
                                 QStringLiteral("PST (Pacific Standard Time)"),
                                 QStringLiteral("EST (Eastern Standard Time)"),
                                 QStringLiteral("JST (Japan Standard Time)"),
                                 QStringLiteral("GMT (Greenwich Mean Time)"),
                                 QStringLiteral("CET (Central European Time)"),
                                 QStringLiteral("IST (India Standard Time)"),
                                 QStringLiteral("MST (Mountain Standard Time)"),
                                 QStringLiteral("KST (Korea Standard Time)")};
  // The machine's own zone is named as such.
  QStringList shown = names;
  // The list is indexed by the Timezone value, so its order must follow that enum. The mark is
  // added to a copy made on each call; the static names stay unmarked.
  const Timezone own = date_link::machineTimezone();
  if (date_link::isMachineTimezone(own))
    shown[int(own)] += QStringLiteral(" ") + i18n::tr(QStringLiteral("localTimezoneMark"));
  return shown;
}

QString DateDataType::nativePresentationPattern(const QString &pattern) {
  // Widens a one-letter hour at the very start and closes the gap before the day-period letter.
  // "H:mm" becomes "HH:mm", and "h:mm a" becomes "hh:mm a" and then "hh:mma". "HH:mm" starts with
  // "HH", not "H:", so it stays as it is, as does an hour further into the pattern.
  QString presented = pattern;
  if (presented.startsWith(QStringLiteral("H:")))
    presented.insert(0, QLatin1Char('H'));
  else if (presented.startsWith(QStringLiteral("h:")))
    presented.insert(0, QLatin1Char('h'));
  presented.replace(QStringLiteral(" a"), QStringLiteral("a"));
  return presented;
}

QString DateDataType::nativeReferenceSample(const DateDataLinkInformation &linker) {
  const QString pattern = nativePresentationPattern(linker.patternInForce());
  // The sample uses this machine's local time and US English, not the region and zone chosen in
  // the link. Just the offsets of the current type count: 1 hour and 30 minutes add 5400 seconds,
  // -1 hour and 30 minutes take off 1800. The 64-bit product keeps large hour offsets from
  // overflowing. A pattern that can't be formatted gives an empty text.
  QDateTime moment = core::clock().now().toLocalTime();
  if (linker.dateType() == DateType::date)
    moment = moment.addDays(linker.dateOffsetDays());
  else
    moment =
        moment.addSecs(qint64(linker.timeOffsetHours()) * 3600 + qint64(linker.timeOffsetMinutes()) * 60);
  return date_pattern::format(moment, pattern, QLocale(QStringLiteral("en_US"))).value_or(QString());
}

DateDataType::DateDataType(DataLinker &dataLinker, WidgetSpecificController *element, bool insideSharedDialog,
                           QWidget *parent)
    : QWidget(parent),
      _dataLinker(&dataLinker),
      _element(element),
      _insideSharedDialog(insideSharedDialog),
      _link(std::dynamic_pointer_cast<DateDataLinkInformation>(dataLinker.currentLinker())) {
  setObjectName(QStringLiteral("DateDataType"));
  _column = link_panel_rows::panelColumn(*this);
  // When the current link is not a date link the cast gives null and the panel stays an empty
  // column. Refresh makes the same test, as the controls below are then not built.
  if (!_link)
    return;
  // Callbacks hold the link weakly, so a control does not keep it alive and a late call simply
  // does nothing.
  const auto weak = std::weak_ptr<DateDataLinkInformation>(_link);
  _link->setCurrentDateTime(core::clock().now().toLocalTime());
  deriveFlags();

  // The printer-clock row and its hint.
  _clockSlot = new QWidget();
  auto *clockColumn = new QVBoxLayout(_clockSlot);
  // The checkbox is drawn BoxLeft into its row, so the column starts that much further left and
  // the box lines up with the panel's inset.
  clockColumn->setContentsMargins(kDatePanelInset - int(CheckboxRow::BoxLeft), 0, 0, 10);
  clockColumn->setSpacing(4);
  _clockHint = datePanelHint(QString());
  clockColumn->addWidget(dateInset(_clockHint));
  // Gives the hint back the BoxLeft taken off the column, so its text also starts at the inset.
  // The hint's holder is item 0 at this point because the checkbox row is put above it later, by
  // refreshClockRow.
  clockColumn->itemAt(0)->widget()->layout()->setContentsMargins(int(CheckboxRow::BoxLeft), 0, 0, 0);
  _column->addWidget(_clockSlot);

  // Type.
  addHeading(*_column, datePanelCaption("dateTypeLabel"));
  _typePicker = link_panel_rows::picker(
      dateTypes(), _link->dateType() == DateType::date ? 1 : 0,
      [weak](int index) {
        if (auto link = weak.lock())
          link->changeDateTypeByNum(index);
      },
      kDatePanelWidth);
  _column->addWidget(_typePicker);
  _column->addSpacing(12);

  // Region.
  addHeading(*_column, datePanelCaption("regionLabel"));
  _regionPicker = link_panel_rows::picker(
      regions(), _link->getCurrentRegionIndex(),
      [weak](int index) {
        if (auto link = weak.lock())
          link->changeRegionByNum(index);
      },
      kDatePanelWidth);
  _regionHolder = pickerHolder(_regionPicker);
  _column->addWidget(_regionHolder);
  _column->addSpacing(12);

  // Format list.
  addHeading(*_column, datePanelCaption("formatLabel"));
  _formatList = new QScrollArea();
  _formatList->setObjectName(QStringLiteral("dateFormatList"));
  _formatList->setFixedSize(kDatePanelWidth, 120);
  _formatList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _formatList->setWidgetResizable(true);
  _formatList->setStyleSheet(
      QStringLiteral("QScrollArea#dateFormatList { background: #3A3938; border: 1px solid #5C5B5A;"
                     " border-radius: 4px; }") +
      kDropDownScrollStyle);
  auto *formatContent = new QWidget();
  formatContent->setObjectName(QStringLiteral("dateFormatContent"));
  formatContent->setStyleSheet(QStringLiteral("QWidget#dateFormatContent { background: #3A3938; }"));
  _formatColumn = new QVBoxLayout(formatContent);
  _formatColumn->setContentsMargins(0, 2, 0, 2);
  _formatColumn->setSpacing(0);
  // Keeps a short list at the top instead of spreading its rows over the 120-high area.
  _formatColumn->setAlignment(Qt::AlignTop);
  _formatList->setWidget(formatContent);
  _column->addWidget(dateInset(_formatList));
  _column->addSpacing(12);

  // Pattern.
  addHeading(*_column, datePanelCaption("styleLabel"));
  _patternField = link_panel_rows::boundField(_link->customFormatTextController(), kDatePanelWidth);
  // textEdited fires for typing and not for text set by code, so a pattern the link writes into
  // the field does not come back as a custom one. The custom test also keeps a preset from being
  // overwritten.
  connect(_patternField, &QLineEdit::textEdited, this, [weak](const QString &text) {
    auto link = weak.lock();
    if (link && dateSelectedIsCustom(*link))
      link->changeCustomFormat(text);
  });
  _column->addWidget(dateInset(_patternField));
  // Stands in for the pattern field in printer-clock mode; refresh shows one of the two.
  _presentedPattern = new QLabel();
  _presentedPattern->setObjectName(QStringLiteral("datePresentedPattern"));
  _presentedPattern->setFixedSize(kDatePanelWidth, 26);
  _presentedPattern->setFont(ui_widgets::uiFont(12));
  _presentedPattern->setStyleSheet(QStringLiteral(
      "QLabel { background: #3A3938; color: #8E8E8E; border: 1px solid #4A4948; border-radius: 4px;"
      " padding: 0 6px; }"));
  _column->addWidget(dateInset(_presentedPattern));
  _column->addSpacing(12);

  // Time zone.
  addHeading(*_column, datePanelCaption("timezoneLabel"));
  _timezonePicker = link_panel_rows::picker(
      timezones(), _link->getCurrentTimezoneIndex(),
      [weak](int index) {
        if (auto link = weak.lock())
          link->changeTimezoneByNum(index);
      },
      kDatePanelWidth);
  _timezoneHolder = pickerHolder(_timezonePicker);
  _column->addWidget(_timezoneHolder);
  _column->addSpacing(12);

  // Offsets.
  _offsetHint = datePanelHint(i18n::tr(QStringLiteral("printerClockOffsetHint")));
  auto *offsetHintHolder = dateInset(_offsetHint);
  // The gap below the hint belongs to its holder, so it disappears when the hint is hidden.
  offsetHintHolder->layout()->setContentsMargins(kDatePanelInset, 0, 0, 8);
  _column->addWidget(offsetHintHolder);
  addHeading(*_column, datePanelCaption("offset"));
  const auto unitLabel = [](const char *key) {
    return link_panel_rows::caption(i18n::tr(QString::fromLatin1(key)));
  };
  // Both offset rows are built once, and refresh shows the one for the current type. The steppers'
  // numbers are 0 for days, 1 for hours and 2 for minutes.
  QHBoxLayout *dayRow = nullptr;
  _daySection = link_panel_rows::row(dayRow);
  _days = offsetStepper(0);
  dayRow->addWidget(_days);
  dayRow->addWidget(unitLabel("days"));
  dayRow->addStretch(1);
  _column->addWidget(_daySection);
  QHBoxLayout *timeRow = nullptr;
  _timeSection = link_panel_rows::row(timeRow);
  _hours = offsetStepper(1);
  _minutes = offsetStepper(2);
  timeRow->addWidget(_hours);
  timeRow->addWidget(unitLabel("hours"));
  // The layout adds its own spacing between the widgets, so just the remainder is put in: with a
  // spacing of 6 this adds 14, making 20 in all.
  timeRow->addSpacing(20 - timeRow->spacing());
  timeRow->addWidget(_minutes);
  timeRow->addWidget(unitLabel("minutes"));
  timeRow->addStretch(1);
  _column->addWidget(_timeSection);
  _column->addSpacing(12);

  // Preview.
  addHeading(*_column, datePanelCaption("displayDataLabel"));
  _previewHint = datePanelHint(i18n::tr(QStringLiteral("printerClockPreviewHint")));
  auto *previewHintHolder = dateInset(_previewHint);
  previewHintHolder->layout()->setContentsMargins(kDatePanelInset, 0, 0, 8);
  _column->addWidget(previewHintHolder);
  _preview = new QLabel();
  _preview->setObjectName(QStringLiteral("datePreview"));
  _preview->setFixedSize(kDatePanelWidth, 26);
  _preview->setFont(ui_widgets::uiFont(12));
  _preview->setStyleSheet(QStringLiteral(
      "QLabel { background: #3A3938; color: #F2F2F2; border: 1px solid #5C5B5A; border-radius: 4px;"
      " padding: 0 6px; }"));
  _column->addWidget(dateInset(_preview));
  _column->addStretch(1);

  // Connected last because refresh uses nearly all the controls built above. The direct call then
  // fills in what the constructor left open: the clock row, the formats, the visible sections and
  // the preview.
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  connect(_link.get(), &LinkInformation::changed, _refresh, &CoalescedRefresh::schedule);
  refresh();
}

DateDataType::~DateDataType() = default;

QWidget *DateDataType::pickerHolder(LabelEditorDropDown *picker) {
  auto *holder = new QWidget();
  auto *row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(picker);
  row->addStretch(1);
  auto *effect = new QGraphicsOpacityEffect(holder);
  effect->setOpacity(1);
  // The effect is there from the start but switched off, so the picker is painted directly until
  // refresh needs it faded.
  effect->setEnabled(false);
  holder->setGraphicsEffect(effect);
  return holder;
}

LinkStepper *DateDataType::offsetStepper(int which) {
  const std::weak_ptr<DateDataLinkInformation> weak = _link;
  // The text model comes from the link, while the number is read and written through the two
  // functions below. Text and stored value can therefore differ while the user is typing.
  ui_widgets::TextModel *text = which == 0   ? _link->dateOffsetDaysTextController()
                                : which == 1 ? _link->timeOffsetHoursTextController()
                                             : _link->timeOffsetMinutesTextController();
  const auto stored = [weak, which]() -> int {
    auto link = weak.lock();
    if (!link)
      return 0;
    return which == 0   ? link->dateOffsetDays()
           : which == 1 ? link->timeOffsetHours()
                        : link->timeOffsetMinutes();
  };
  const auto apply = [weak, which](int value) {
    auto link = weak.lock();
    if (!link)
      return;
    if (which == 0)
      link->changeDateOffsetDays(value);
    else if (which == 1)
      link->changeTimeOffsetHours(value);
    else
      link->changeTimeOffsetMinutes(value);
  };
  // Puts the stored number back over whatever was typed. The model is held by a QPointer because
  // it may be gone by the time this runs.
  const auto restore = [text = QPointer<ui_widgets::TextModel>(text), stored] {
    if (text)
      text->setText(QString::number(stored()));
  };
  LinkStepper::Params params;
  params.text = text;
  // Lets an empty field and a lone minus through, since a negative number can't be typed without
  // passing through them.
  params.allowedPattern = QStringLiteral("-?\\d*");
  params.fieldWidth = 60;
  // Steps count from the stored number, not from the text: with 5 stored and "-" in the field,
  // plus gives 6.
  params.onMinus = [stored, apply] { apply(date_offset_field::stepped(stored(), -1)); };
  params.onPlus = [stored, apply] { apply(date_offset_field::stepped(stored(), +1)); };
  params.onEdited = [apply](const QString &typed) {
    if (typed.isEmpty())
      return;
    const std::optional<int> value = date_offset_field::read(typed);
    if (!value)
      return;  // the field keeps what was typed
    // A change refused with an exception is dropped while typing, so the text isn't replaced under
    // the user's cursor. The submit handler below is where the stored value returns.
    try {
      apply(*value);
    } catch (const std::exception &) {
    }
  };
  params.onSubmitted = [apply, restore](const QString &typed) {
    if (typed.isEmpty())
      return;
    // Submitting ends the tolerance for unfinished text. With 4 stored, "-" or "3000000000" can't
    // be read and the field goes back to 4; a readable number that the link refuses ends the same
    // way. An empty field is left alone.
    const std::optional<int> value = date_offset_field::read(typed);
    if (!value) {
      restore();
      return;
    }
    try {
      apply(*value);
    } catch (const std::exception &) {
      restore();
    }
  };
  return new LinkStepper(std::move(params));
}

void DateDataType::deriveFlags() {
  // The editor comes from the data linker, or from the element if the linker has none. Without
  // either, command mode is off and the printer clock with it.
  LabelEditorController *editor = _dataLinker ? _dataLinker->editor() : nullptr;
  if (!editor && _element)
    editor = _element->labelEditorController();
  _commandMode = editor && editor->settingsManager()->barcodePrintMode == BarcodePrintMode::command;
  const auto *text = qobject_cast<const TextWidgetController *>(_element.data());
  // The printer clock needs a text element outside the shared dialog, not from a mobile shape, and
  // set in a font that maps to a built-in one. With no element the cast gives null and the answer
  // is no.
  _clockCapable = !_insideSharedDialog && text && !text->isFromMobileShape() &&
                  text_print_mode::zantorBuiltinFontId(text->fontFamily()).has_value();
  // Computed last, as it needs both flags above. The link's wish for the printer clock alone is
  // not enough: the stored setting may be on while the form stays in its ordinary state.
  _printerClockMode = _commandMode && _clockCapable && _link && _link->usePrinterClock();
}

void DateDataType::refreshClockRow() {
  const bool shown = _commandMode;
  _clockSlot->setVisible(shown);
  if (!shown)
    return;
  // The row is remade when its enabled state or value changes; it never holds the focus.
  if (!_clockRow || _clockRow->rowEnabled() != _clockCapable ||
      _clockRow->value() != _link->usePrinterClock()) {
    // Deleting a widget also takes it out of its layout, and deleting null on the first pass does
    // nothing. The new row goes in at 0 to stay above the hint.
    delete _clockRow;
    const std::weak_ptr<DateDataLinkInformation> weak = _link;
    _clockRow = new CheckboxRow(
        i18n::tr(QStringLiteral("usePrinterClock")), _link->usePrinterClock(),
        [weak](bool on) {
          if (auto link = weak.lock())
            link->changeUsePrinterClock(on);
        },
        _clockCapable, kDatePanelWidth, 22);
    static_cast<QVBoxLayout *>(_clockSlot->layout())->insertWidget(0, _clockRow);
  }
  _clockHint->setText(i18n::tr(_insideSharedDialog ? QStringLiteral("printerClockSharedHint")
                                                   : QStringLiteral("printerClockFontHint")));
  // The hint explains why the checkbox can't be used, so it shows just while the clock is
  // unavailable.
  _clockHint->parentWidget()->setVisible(!_clockCapable);
}

void DateDataType::refreshFormatList() {
  struct Entry {
    int index;
    QString text;
  };
  std::vector<Entry> entries;
  const DateType type = _link->dateType();
  const int count = type == DateType::date ? date_link::dateFormatCount : date_link::timeFormatCount;
  // The filtered entries keep their full-list index, so marking and tapping work alike in both
  // modes. If the chosen format is not printable, it has no row here and none is marked.
  if (_printerClockMode) {
    for (int i = 0; i < count; ++i)
      if (dateFormatPrintable(type, i))
        entries.push_back({i, nativePresentationPattern(dateFullListPattern(type, i))});
  } else {
    const QStringList names = _link->getCurrentFormatDisplayNames();
    // Bounded by both the format count and the names supplied, so a shorter name list can't be
    // read past its end.
    for (int i = 0; i < count && i < names.size(); ++i)
      entries.push_back({i, names.at(i)});
  }
  const int current = _link->getCurrentFormatIndex();
  // Rows are compared by index, not by text. Lists with the same indices keep their widgets and
  // get new text and marks; a different size or index rebuilds the list.
  bool sameRows = entries.size() == _formatRows.size();
  for (size_t i = 0; sameRows && i < entries.size(); ++i)
    sameRows = _formatRows[i]->fullIndex() == entries[i].index;
  if (!sameRows) {
    for (DateFormatRow *row : _formatRows)
      delete row;
    _formatRows.clear();
    const std::weak_ptr<DateDataLinkInformation> weak = _link;
    for (const Entry &entry : entries) {
      auto *row = new DateFormatRow(entry.index, entry.text, entry.index == current, [weak](int index) {
        if (auto link = weak.lock())
          link->changeFormatByIndex(index);
      });
      _formatColumn->addWidget(row);
      _formatRows.push_back(row);
    }
    // New rows were made with their text and mark already, so the update below is for kept rows.
    return;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    _formatRows[i]->setText(entries[i].text);
    _formatRows[i]->setMarked(entries[i].index == current);
  }
}

void DateDataType::refresh() {
  if (!_link)
    return;
  // The link's moment is renewed before the format names and sample text are read from it further
  // down.
  _link->setCurrentDateTime(core::clock().now().toLocalTime());
  deriveFlags();
  refreshClockRow();

  _typePicker->state().reloadDisplayOnly(dateTypes().at(_link->dateType() == DateType::date ? 1 : 0));
  const int region = _link->getCurrentRegionIndex();
  // An index outside the list shows an empty text, because QStringList::at must not be called out
  // of range.
  _regionPicker->state().reloadDisplayOnly(region >= 0 && region < regions().size() ? regions().at(region)
                                                                                    : QString());
  const int zone = _link->getCurrentTimezoneIndex();
  _timezonePicker->state().reloadDisplayOnly(zone >= 0 && zone < timezones().size() ? timezones().at(zone)
                                                                                    : QString());
  for (QWidget *holder : {_regionHolder, _timezoneHolder}) {
    // Disabling the holder disables the picker inside it. The link's region and zone are left as
    // they are and show normally again when the mode ends.
    holder->setEnabled(!_printerClockMode);
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(holder->graphicsEffect())) {
      effect->setOpacity(_printerClockMode ? kInertOpacity : 1.0);
      effect->setEnabled(_printerClockMode);
    }
  }

  refreshFormatList();

  const bool custom = dateSelectedIsCustom(*_link);
  _patternField->parentWidget()->setVisible(!_printerClockMode);
  _presentedPattern->parentWidget()->setVisible(_printerClockMode);
  _presentedPattern->setText(nativePresentationPattern(_link->patternInForce()));
  // A preset's pattern can be read but not edited, and the field refuses focus as well. With the
  // custom format chosen it becomes an ordinary input.
  _patternField->setReadOnly(!custom);
  _patternField->setFocusPolicy(custom ? Qt::StrongFocus : Qt::NoFocus);
  _patternField->setStyleSheet(link_panel_style::fieldStyle(custom));
  _patternField->setPlaceholderText(_link->dateType() == DateType::date ? QStringLiteral("yyyy-MM-dd")
                                                                        : QStringLiteral("H:mm"));

  _offsetHint->parentWidget()->setVisible(_printerClockMode);
  const bool date = _link->dateType() == DateType::date;
  _daySection->setVisible(date);
  _timeSection->setVisible(!date);

  _previewHint->parentWidget()->setVisible(_printerClockMode);
  // In printer-clock mode the preview is computed on this machine as a reference; otherwise the
  // link supplies its own sample.
  _preview->setText(_printerClockMode ? nativeReferenceSample(*_link) : _link->sampleText());
  // Comes last, since the rows shown or hidden above change the height the panel needs.
  adjustSize();
}
