/*
 * Draws the entry row for a shape's advanced data options and runs the bottom sheet that edits
 * them: filtering, trimming, character counts and a template. Every control in the sheet ends in
 * change(), which edits the shape through the document, throws the whole content away, builds it
 * anew from the shape and then tells the caller. What must outlast such a rebuild is therefore
 * kept in the sheet, namely the three text controllers and the weak pointer to the shape.
 * Callbacks hold the sheet weakly, since an old control can still exist for a moment after its
 * replacement.
 */
#include "mobile_label_editor_pages/panels/advanced_data_options.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals_error_log.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_editor_parts.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/panels/content_height_scroll_area.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/panel_content_frame.h"
#include "mobile_pages/bottom_safe_inset.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "mobile_pages/mobile_keyboard_inset.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kAdvancedAccent(0xFF516685);
constexpr double kAdvancedDropdownWidth = 170;
constexpr double kAdvancedFieldHeight = 42;

// Scales by the overlay host's root, which does not depend on where the sheet sits. That matters
// for the first rebuild(), which runs in the constructor, before the sheet has been put into its
// bottom sheet.
ui_widgets::DesignUnits advancedUnits() {
  return ui_widgets::DesignUnits::of(shell::overlay_host::root());
}

// Two lines at most, cut with an ellipsis.
QString twoLines(const QString &text, const QFont &font, int width) {
  const QFontMetrics metrics(font);
  const QStringList words = text.split(QLatin1Char(' '));
  QString first;
  int i = 0;
  // Fills the first line word by word; i ends as the index of the first word that did not fit. If
  // "Keep only" fits and "Keep only these" does not, "Keep only these characters" stops at i = 2.
  // A first word wider than the line is taken anyway, so the first line is not left blank.
  for (; i < words.size(); ++i) {
    const QString next = first.isEmpty() ? words[i] : first + QLatin1Char(' ') + words[i];
    if (metrics.horizontalAdvance(next) > width && !first.isEmpty()) {
      break;
    }
    first = next;
  }
  if (i >= words.size()) {
    return first;
  }
  // Everything left over goes to the second line, and only that line is shortened: in the example
  // "these characters", cut at the end if it is too wide.
  const QString rest = words.mid(i).join(QLatin1Char(' '));
  return first + QLatin1Char('\n') + metrics.elidedText(rest, Qt::ElideRight, width);
}

// A label of at most two lines at the width it is given.
class TwoLineLabel : public QLabel {
 public:
  // Sets no text yet, because the line break depends on the width; the first resize supplies both.
  explicit TwoLineLabel(const QString &text) : _full(text) { setWordWrap(false); }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QLabel::resizeEvent(event);
    // Broken again from the full text, not from what is shown, so words cut at a narrow width come
    // back when the label widens.
    setText(twoLines(_full, font(), std::max(1, width())));
  }
  // A width of 1 lets a layout squeeze the label below its text's width, instead of the text
  // forcing the row wider.
  QSize minimumSizeHint() const override { return QSize(1, QLabel::minimumSizeHint().height()); }

 private:
  QString _full;
};

}  // namespace

// ---- Entry row.

AdvancedDataOptionsEntry::AdvancedDataOptionsEntry(std::shared_ptr<const MobileShape> shape,
                                                   std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _shape(shape), _onTap(std::move(onTap)) {
  setObjectName(QStringLiteral("advancedDataOptionsEntry"));
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(i18n::tr(QStringLiteral("mobileLabelEditorAdvancedEntry")));
}

// Looks at the switches and the filter mode, not at the counts or texts behind them: a stored
// discard count of 3 with its switch off is inactive, while a filter mode other than 0 is active.
// No shape counts as inactive.
bool AdvancedDataOptionsEntry::isActive(const MobileShape *shape) {
  if (!shape) {
    return false;
  }
  return shape->filterMode != 0 || shape->trimLeftSpaces || shape->trimRightSpaces ||
         shape->discardLeftEnabled || shape->discardRightEnabled || shape->keepLeftEnabled ||
         shape->keepRightEnabled || shape->minCharCountEnabled || shape->maxCharCountEnabled ||
         shape->enableCharTemplate;
}

bool AdvancedDataOptionsEntry::isActive() const {
  // The row does not keep its shape alive. Once the shape is gone, lock() gives null and the row
  // is drawn as inactive.
  return isActive(_shape.lock().get());
}

QSize AdvancedDataOptionsEntry::sizeHint() const {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  return QSize(qRound(units.w(328)), qRound(units.h(44)));
}

void AdvancedDataOptionsEntry::paintEvent(QPaintEvent *) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const bool active = isActive();
  const QColor tint = active ? kAdvancedAccent.lighter(150) : QColor(0xFF8A8A8A);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Moved in by half a pixel, so that a border 1 wide covers whole pixels and is not cut off at
  // the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(active ? kAdvancedAccent : QColor(0xFF3A3A3A), active ? 1.5 : 1));
  painter.setBrush(QColor(0xFF252525));
  painter.drawRoundedRect(box, units.r(8), units.r(8));

  // The tune icon: three sliders.
  const qreal left = units.w(12);
  const qreal icon = units.w(16);
  const qreal mid = height() / 2.0;
  painter.setPen(QPen(tint, std::max<qreal>(1.2, units.w(1.5)), Qt::SolidLine, Qt::RoundCap));
  for (int i = -1; i <= 1; ++i) {
    const qreal y = mid + i * icon / 3;
    painter.drawLine(QPointF(left, y), QPointF(left + icon, y));
    const qreal knob = left + icon * (i == 0 ? 0.7 : 0.3);
    painter.setBrush(tint);
    painter.drawEllipse(QPointF(knob, y), units.w(2), units.w(2));
  }
  // The chevron.
  const qreal right = width() - units.w(14);
  painter.drawLine(QPointF(right - units.w(4), mid - units.w(5)), QPointF(right, mid));
  painter.drawLine(QPointF(right, mid), QPointF(right - units.w(4), mid + units.w(5)));

  QFont text = font();
  text.setPixelSize(std::max(1, qRound(units.sp(13))));
  painter.setFont(text);
  painter.setPen(active ? QColor(Qt::white) : QColor(0xFF8A8A8A));
  // The text gets what lies between icon and chevron. In design units it starts at 12 + 16 + 10 =
  // 38 and, on a row 328 wide, ends at 328 - 14 - 10 = 304, leaving 266 before the ellipsis.
  const QRectF area(left + icon + units.w(10), 0, right - units.w(10) - (left + icon + units.w(10)),
                    height());
  painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   QFontMetrics(text).elidedText(i18n::tr(QStringLiteral("mobileLabelEditorAdvancedEntry")),
                                                 Qt::ElideRight, int(area.width())));
}

void AdvancedDataOptionsEntry::mouseReleaseEvent(QMouseEvent *event) {
  QWidget::mouseReleaseEvent(event);
  if (rect().contains(event->position().toPoint()) && _onTap) {
    panel_callback_guard::run("AdvancedDataOptionsEntry.onTap", _onTap);
  }
}

// ---- The sheet.

AdvancedDataOptionsSheet::AdvancedDataOptionsSheet(MobileLabelDocument &document,
                                                   std::shared_ptr<const MobileShape> shape,
                                                   std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), _document(&document), _shape(shape), _onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("advancedDataOptionsSheet"));
  if (shape) {
    // The controllers are filled from the shape just once. Later rebuilds leave them alone, and
    // openTextSheet() keeps them in step with what is typed.
    _filterCustomController.setText(shape->filterCustomChars);
    _padCharsController.setText(shape->padChars);
    _charTemplateController.setText(shape->charTemplate);
  }
  // rebuild() adds its content to layout(), so the layout has to exist before the first call.
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  rebuild();
  // The last field stays above the keyboard.
  connect(&MobileKeyboardInset::instance(), &MobileKeyboardInset::bottomChanged, this, [this] { rebuild(); });
}

QString AdvancedDataOptionsSheet::keptCharactersOf(int filterMode) {
  // Modes 0 and 4 have no fixed set to show: 0 applies no filter and 4 uses the characters typed
  // by the user. A mode outside 0 to 4 gets the default text.
  switch (filterMode) {
    case 0:
    case 4:
      return {};
    case 1:
      return QStringLiteral("0123456789");
    case 2:
      return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    case 3:
      return QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    default:
      return QStringLiteral("ALL");
  }
}

ui_widgets::SwitchWidget *AdvancedDataOptionsSheet::switchFor(const QString &field) const {
  // Null when the current build has no such switch; the pointer is good only until the next
  // rebuild, which clears the map.
  return _switches.value(field);
}

NumberInputWidget *AdvancedDataOptionsSheet::countFor(const QString &field) const {
  // Null while the count's switch is off, because countRow() makes the number input only for an
  // enabled option.
  return _counts.value(field);
}

void AdvancedDataOptionsSheet::change(const std::function<void(MobileShape &)> &edit) {
  // The local pointer keeps the shape alive until the caller has been told, even if the document
  // lets go of it meanwhile.
  const std::shared_ptr<const MobileShape> shape = _shape.lock();
  // These switches never recorded an undo step; the text fields record theirs.
  if (!shape || !_document || !_document->changeShape(*shape, edit, false)) {
    return;
  }
  const QPointer<AdvancedDataOptionsSheet> self(this);
  // Rebuilt before the caller hears of the change, so the sheet is already renewed when _onChanged
  // runs. If the edit is refused above, neither happens.
  rebuild();
  panel_callback_guard::run("AdvancedDataOptionsSheet.onChanged", [&] {
    if (_onChanged) {
      _onChanged();
    }
  });
  Q_UNUSED(self);
}

QWidget *AdvancedDataOptionsSheet::sectionTitle(const QString &key) {
  const ui_widgets::DesignUnits units = advancedUnits();
  auto *title = new QLabel(i18n::tr(key));
  title->setStyleSheet(QStringLiteral("color: white; font-size: %1px; font-weight: 700; padding-top: %2px;")
                           .arg(qRound(units.sp(14)))
                           .arg(qRound(units.h(6))));
  return title;
}

QWidget *AdvancedDataOptionsSheet::plainRow(const QString &key, QWidget *control) {
  const ui_widgets::DesignUnits units = advancedUnits();
  auto *row = new QWidget;
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(qRound(units.w(8)));
  auto *label = new TwoLineLabel(i18n::tr(key));
  label->setStyleSheet(QStringLiteral("color: #BDBDBD; font-size: %1px;").arg(qRound(units.sp(13))));
  // The label's own width is ignored and the stretch gives it the remaining space, so the control
  // keeps its size and a long caption wraps to two lines.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  line->addWidget(label, 1);
  if (control) {
    line->addWidget(control);
  }
  return row;
}

QWidget *AdvancedDataOptionsSheet::toggleRow(const QString &key, const QString &field, bool value,
                                             std::function<void(MobileShape &)> flip) {
  const ui_widgets::DesignUnits units = advancedUnits();
  auto *toggle = new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units), value);
  toggle->setObjectName(field);
  const QPointer<AdvancedDataOptionsSheet> self(this);
  // A tap does not write a value taken from the switch: flip inverts the field in the shape as it
  // is at that moment, and the rebuild that follows makes a new switch from the shape.
  toggle->onTap = [self, flip = std::move(flip)] {
    if (self) {
      self->change(flip);
    }
  };
  _switches.insert(field, toggle);
  return plainRow(key, toggle);
}

QWidget *AdvancedDataOptionsSheet::countRow(const QString &key, const QString &field, bool enabled, int count,
                                            std::function<void(MobileShape &)> flip,
                                            std::function<void(MobileShape &, int)> store) {
  const ui_widgets::DesignUnits units = advancedUnits();
  auto *controls = new QWidget;
  auto *line = new QHBoxLayout(controls);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(qRound(units.w(8)));
  const QPointer<AdvancedDataOptionsSheet> self(this);
  // Switching an option off hides its number input but leaves the stored count, so switching it on
  // again brings the old number back.
  if (enabled) {
    NumberInputParams params;
    params.value = count;
    params.min = 0;
    params.max = kMaxCount;
    params.step = 1;
    params.isInteger = true;
    params.onChanged = [self, store](double value) {
      if (self) {
        // Clamped before rounding, so the result stays in 0 to kMaxCount: -1 becomes 0, and 2.6
        // becomes 3 where the maximum allows it.
        const int rounded = int(std::lround(std::clamp(value, 0.0, double(kMaxCount))));
        // This call replaces the number input that is reporting, which is why rebuild() deletes
        // the old controls later and not at once.
        self->change([&](MobileShape &shape) { store(shape, rounded); });
      }
    };
    auto *number = new NumberInputWidget(params);
    number->setObjectName(field + QStringLiteral("Count"));
    number->setFixedWidth(qRound(units.w(120)));
    _counts.insert(field, number);
    line->addWidget(number);
  }
  auto *toggle = new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units), enabled);
  toggle->setObjectName(field);
  toggle->onTap = [self, flip = std::move(flip)] {
    if (self) {
      self->change(flip);
    }
  };
  _switches.insert(field, toggle);
  line->addWidget(toggle);
  return plainRow(key, controls);
}

void AdvancedDataOptionsSheet::openTextSheet(MobileTextEditingController &holder, const QString &hint,
                                             std::function<void(MobileShape &, const QString &)> store) {
  MobileLabelEditing *editing = mobile_label_editor_parts::registeredEditing();
  if (!editing) {
    return;
  }
  MobileTextSheetOptions options;
  options.hint = hint;
  options.initialText = holder.text();
  const QPointer<AdvancedDataOptionsSheet> self(this);
  const QPointer<MobileTextEditingController> target(&holder);
  options.onChanged = [self, target, store](const QString &text) {
    // The text sheet is a separate one and may report after this sheet, and the controller in it,
    // are gone.
    if (!self || !target) {
      return;
    }
    // The controller comes first: change() rebuilds the field, and the new field is given this
    // same controller.
    target->setText(text);
    self->change([&](MobileShape &shape) { store(shape, text); });
  };
  editing->openTextSheet(MobileKeyboardType::text, options);
}

LauncherField *AdvancedDataOptionsSheet::textField(
    MobileTextEditingController &holder, const QString &hintKey,
    std::function<void(MobileShape &, const QString &)> store) {
  LauncherFieldParams params;
  params.hint = i18n::tr(hintKey);
  params.controller = &holder;
  params.minHeight = kAdvancedFieldHeight;
  const QPointer<AdvancedDataOptionsSheet> self(this);
  const QString hint = params.hint;
  // A plain pointer is enough here: the holders passed in are members of the sheet, and it is used
  // only after self is found alive.
  MobileTextEditingController *target = &holder;
  params.onTap = [self, target, hint, store] {
    if (self) {
      self->openTextSheet(*target, hint, store);
    }
  };
  return new LauncherField(params);
}

QLabel *AdvancedDataOptionsSheet::readonlyBox(const QString &text) {
  const ui_widgets::DesignUnits units = advancedUnits();
  auto *box = new TwoLineLabel(text);
  box->setObjectName(QStringLiteral("advancedKeptCharacters"));
  box->setStyleSheet(QStringLiteral("QLabel { color: #9E9E9E; font-size: %1px; border: 1px solid #3A3A3A; "
                                    "border-radius: %2px; padding: %3px; }")
                         .arg(qRound(units.sp(12)))
                         .arg(qRound(units.r(6)))
                         .arg(qRound(units.w(8))));
  box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return box;
}

void AdvancedDataOptionsSheet::rebuild() {
  const std::shared_ptr<const MobileShape> shape = _shape.lock();
  if (_content) {
    // Deletion waits for the event loop, so the old content is hidden at once; otherwise old and
    // new would both take part in the layout.
    _content->hide();
    _content->deleteLater();  // a control of the old build may be the one reporting
  }
  // These all point into the old content, and several controls are built only for some settings,
  // so anything not set below must read as null.
  _filter = _padDirection = _truncateDirection = nullptr;
  _customChars = _padChars = _template = nullptr;
  _kept = nullptr;
  _switches.clear();
  _counts.clear();

  const ui_widgets::DesignUnits units = advancedUnits();
  auto *scroll = new ContentHeightScrollArea;
  scroll->setObjectName(QStringLiteral("advancedDataOptionsScroll"));
  panel_content_frame::makeTouchScroll(scroll);
  auto *inner = new QWidget;
  _column = new QVBoxLayout(inner);
  const int side = qRound(units.w(16));
  // The space under the last row grows with the keyboard: a keyboard of 300 and a bottom inset of
  // 34 give 300 + 16 + 34 = 350.
  const int bottom =
      qRound(MobileKeyboardInset::instance().bottom() + 16 + bottom_safe_inset::bottomSafeInset(this));
  _column->setContentsMargins(side, 0, side, bottom);
  _column->setSpacing(qRound(units.h(10)));
  scroll->setWidget(inner);
  _content = scroll;
  layout()->addWidget(scroll);
  // A shape deleted while the sheet is open leaves an empty scroll area.
  if (!shape) {
    return;
  }
  const MobileShape &s = *shape;

  auto *title = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorAdvancedDataProcessing")));
  title->setStyleSheet(
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(units.sp(16))));
  _column->addWidget(title);
  auto *note = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorAdvancedProcessingOrder")));
  note->setWordWrap(true);
  note->setStyleSheet(QStringLiteral("color: #8A8A8A; font-size: %1px;").arg(qRound(units.sp(12))));
  _column->addWidget(note);

  const QPointer<AdvancedDataOptionsSheet> self(this);
  // The helper may capture the locals by reference because it is called only within this method;
  // onChanged runs after the method has returned and so captures self and store by value.
  const auto dropdown = [&](const QStringList &keys, int selected,
                            std::function<void(MobileShape &, int)> store) {
    LabelEditorDropdownParams params;
    params.width = kAdvancedDropdownWidth;
    params.height = kAdvancedFieldHeight;
    for (const QString &key : keys) {
      params.items.append(i18n::tr(key));
    }
    params.selectedIndex = selected;
    params.onChanged = [self, store](int index) {
      if (self) {
        self->change([&](MobileShape &shape) { store(shape, index); });
      }
    };
    return new LabelEditorDropdown(params);
  };

  // 4. Filter.
  _column->addWidget(sectionTitle(QStringLiteral("mobileLabelEditorFilter")));
  // The position in the list is the value stored in filterMode, from 0 for all to 4 for custom, so
  // the order must match keptCharactersOf() and the checks for 4 and 0 below.
  _filter = dropdown(
      {QStringLiteral("mobileLabelEditorAll"), QStringLiteral("mobileLabelEditorDigitsOnly"),
       QStringLiteral("mobileLabelEditorLettersOnly"), QStringLiteral("mobileLabelEditorLettersDigitsOnly"),
       QStringLiteral("mobileLabelEditorCustom")},
      s.filterMode, [](MobileShape &shape, int index) { shape.filterMode = index; });
  _column->addWidget(plainRow(QStringLiteral("mobileLabelEditorKeepCharacters"), _filter));
  // Only mode 4 has characters to edit. Modes such as 1 show their fixed set read-only, and mode 0
  // shows nothing.
  if (s.filterMode == 4) {
    _customChars = textField(_filterCustomController, QStringLiteral("mobileLabelEditorAllowedCharsHint"),
                             [](MobileShape &shape, const QString &text) { shape.filterCustomChars = text; });
    _column->addWidget(_customChars);
  } else if (s.filterMode != 0) {
    _kept = readonlyBox(keptCharactersOf(s.filterMode));
    _column->addWidget(_kept);
  }

  // 5. Truncate.
  _column->addWidget(sectionTitle(QStringLiteral("mobileLabelEditorTruncate")));
  _column->addWidget(toggleRow(QStringLiteral("mobileLabelEditorTrimLeftSpaces"),
                               QStringLiteral("trimLeftSpaces"), s.trimLeftSpaces,
                               [](MobileShape &shape) { shape.trimLeftSpaces = !shape.trimLeftSpaces; }));
  _column->addWidget(toggleRow(QStringLiteral("mobileLabelEditorTrimRightSpaces"),
                               QStringLiteral("trimRightSpaces"), s.trimRightSpaces,
                               [](MobileShape &shape) { shape.trimRightSpaces = !shape.trimRightSpaces; }));
  _column->addWidget(countRow(
      QStringLiteral("mobileLabelEditorDiscardLeftChars"), QStringLiteral("discardLeft"),
      s.discardLeftEnabled, s.discardLeftCount,
      [](MobileShape &shape) { shape.discardLeftEnabled = !shape.discardLeftEnabled; },
      [](MobileShape &shape, int count) { shape.discardLeftCount = count; }));
  _column->addWidget(countRow(
      QStringLiteral("mobileLabelEditorDiscardRightChars"), QStringLiteral("discardRight"),
      s.discardRightEnabled, s.discardRightCount,
      [](MobileShape &shape) { shape.discardRightEnabled = !shape.discardRightEnabled; },
      [](MobileShape &shape, int count) { shape.discardRightCount = count; }));
  _column->addWidget(countRow(
      QStringLiteral("mobileLabelEditorKeepLeftChars"), QStringLiteral("keepLeft"), s.keepLeftEnabled,
      s.keepLeftCount, [](MobileShape &shape) { shape.keepLeftEnabled = !shape.keepLeftEnabled; },
      [](MobileShape &shape, int count) { shape.keepLeftCount = count; }));
  _column->addWidget(countRow(
      QStringLiteral("mobileLabelEditorKeepRightChars"), QStringLiteral("keepRight"), s.keepRightEnabled,
      s.keepRightCount, [](MobileShape &shape) { shape.keepRightEnabled = !shape.keepRightEnabled; },
      [](MobileShape &shape, int count) { shape.keepRightCount = count; }));

  // 6. Character count.
  _column->addWidget(sectionTitle(QStringLiteral("mobileLabelEditorCharCount")));
  _column->addWidget(countRow(
      QStringLiteral("mobileLabelEditorMinCharCount"), QStringLiteral("minCharCount"), s.minCharCountEnabled,
      s.minCharCount, [](MobileShape &shape) { shape.minCharCountEnabled = !shape.minCharCountEnabled; },
      [](MobileShape &shape, int count) { shape.minCharCount = count; }));
  // Padding matters only with a minimum, so its direction and characters appear with the switch;
  // their values stay in the shape while hidden.
  if (s.minCharCountEnabled) {
    _padDirection =
        dropdown({QStringLiteral("mobileLabelEditorPadLeft"), QStringLiteral("mobileLabelEditorPadRight")},
                 s.padDirection, [](MobileShape &shape, int index) { shape.padDirection = index; });
    _column->addWidget(plainRow(QStringLiteral("mobileLabelEditorPadDirection"), _padDirection));
    _padChars = textField(_padCharsController, QStringLiteral("mobileLabelEditorPadCharsHint"),
                          [](MobileShape &shape, const QString &text) { shape.padChars = text; });
    _column->addWidget(_padChars);
  }
  _column->addWidget(countRow(
      QStringLiteral("mobileLabelEditorMaxCharCount"), QStringLiteral("maxCharCount"), s.maxCharCountEnabled,
      s.maxCharCount, [](MobileShape &shape) { shape.maxCharCountEnabled = !shape.maxCharCountEnabled; },
      [](MobileShape &shape, int count) { shape.maxCharCount = count; }));
  if (s.maxCharCountEnabled) {
    // The list position is stored here too: 0 cuts on the right and keeps the left, 1 the other
    // way round.
    _truncateDirection =
        dropdown({QStringLiteral("mobileLabelEditorTruncateRightKeepLeft"),
                  QStringLiteral("mobileLabelEditorTruncateLeftKeepRight")},
                 s.maxTruncateSide, [](MobileShape &shape, int index) { shape.maxTruncateSide = index; });
    _column->addWidget(plainRow(QStringLiteral("mobileLabelEditorTruncateDirection"), _truncateDirection));
  }

  // 7. Character template.
  _column->addWidget(sectionTitle(QStringLiteral("mobileLabelEditorCharTemplate")));
  _column->addWidget(
      toggleRow(QStringLiteral("mobileLabelEditorEnableCharTemplate"), QStringLiteral("enableCharTemplate"),
                s.enableCharTemplate,
                [](MobileShape &shape) { shape.enableCharTemplate = !shape.enableCharTemplate; }));
  if (s.enableCharTemplate) {
    _template = textField(_charTemplateController, QStringLiteral("mobileLabelEditorCharTemplateHint"),
                          [](MobileShape &shape, const QString &text) { shape.charTemplate = text; });
    _column->addWidget(_template);
  }
  // Takes up spare height, so the rows stay together at the top when the content is shorter than
  // the view.
  _column->addStretch(1);
  // The drop-downs sized themselves before they were in this window: again, now.
  for (LabelEditorDropdown *d : {_filter, _padDirection, _truncateDirection}) {
    // The filter drop-down is there in each full build, but the other two are null while their
    // count's switch is off.
    if (d) {
      d->setParams(d->params());
    }
  }
}

namespace advanced_data_options {

namespace {
std::unique_ptr<MobileBottomSheet> advancedSheet(MobileLabelDocument &document,
                                                 std::shared_ptr<const MobileShape> shape,
                                                 std::function<void()> onChanged) {
  auto *content = new AdvancedDataOptionsSheet(document, std::move(shape), std::move(onChanged));
  auto sheet = std::make_unique<MobileBottomSheet>(content);
  sheet->setObjectName(QStringLiteral("advancedDataOptionsBottomSheet"));
  sheet->setMaximumHeightShare(1.0);  // may grow to the full height
  return sheet;
}
}  // namespace

QCoro::Task<> showAdvancedDataOptionsSheet(QWidget *context, MobileLabelDocument &document,
                                           std::shared_ptr<const MobileShape> shape,
                                           std::function<void()> onChanged) {
  Q_UNUSED(context);
  try {
    // The sheet is built before the wait, and this task ends when the showing ends. The value that
    // yields is dropped, because each edit has already gone into the document as it was made.
    QCoro::Task<std::any> showing =
        MobileBottomSheet::show(advancedSheet(document, std::move(shape), std::move(onChanged)));
    co_await std::move(showing);
  } catch (const std::exception &error) {
    // A std::exception is written to both logs and goes no further, so the awaiting caller simply
    // continues.
    const QString message = QString::fromUtf8(error.what());
    sdk_func::error(message);
    globals::errorLogs(message);
  }
}

}  // namespace advanced_data_options
