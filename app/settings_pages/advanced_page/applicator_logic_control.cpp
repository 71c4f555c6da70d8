/*
 * Draws the applicator card from the shared applicator model and sends each edit straight back to
 * it, so the card itself stores nothing but whether it is stacked. A static table says which
 * settings belong to which mode; panel() picks the rows of the current mode and control() chooses
 * a widget by the setting's kind. The model's change signal requests a rebuild, and buildContent()
 * then creates the widgets afresh from the model. Because fields can be replaced while the
 * operator is in them, they carry the setting's name, by which a focus watch tells a rebuilt field
 * from one really left.
 */
#include "settings_pages/advanced_page/applicator_logic_control.h"

#include "settings_pages/advanced_page/table_widget.h"
#include "settings_pages/card_parts.h"
#include "settings_pages/coalesced_rebuild.h"
#include "settings_pages/half_switch.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "settings/applicator_controller.h"
#include "settings/unit_conversions.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/follow_mouse_tooltip.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/widget_list.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace settings_pages {

namespace applicator_card {

constexpr CardRow kApplicatorCard{28, "DEF_LANG_APPLICATOR_SETTINGS_TITLE",
                                  "assets/pages/utility/icon_func_menu/icon_label_setup.svg", nullptr};

// Panels in mode order; each lists its mode's settings in table order, the pin
// configuration left to the pin table.
constexpr std::array<ApplicatorPanelRow, 42> kPanelRows{{
    {1, "DEF_LANG_TAMP_POSITION_SENSOR", "singleTouchTampPositionSensor"},
    {1, "DEF_LANG_LABEL_TAKING_DELAY", "singleTouchLabelTakingDelay"},
    {1, "DEF_LANG_LABEL_BLOWING_DELAY", "singleTouchLabelBlowingDelay"},
    {1, "DEF_LANG_LABEL_BLOWING_HOLD", "singleTouchLabelBlowingHold"},
    {1, "DEF_LANG_TOUCH_ON_HOLD_TIME", "singleTouchTouchOnHoldTime"},
    {1, "DEF_LANG_PRODUCT_DETECT_TIMEOUT", "singleTouchProductDetectTimeout"},
    {1, "DEF_LANG_TAMP_HEAD_AIR_HOLES_INSPECTION", "singleTouchTampHeadAirHolesInspection"},
    {1, "DEF_LANG_PRINT_UPON_PRODUCE_ARRIVAL", "singleTouchPrintUponProductArrival"},
    {2, "DEF_LANG_TAMP_POSITION_SENSOR", "doubleTouchTampPositionSensor"},
    {2, "DEF_LANG_LABEL_TAKING_DELAY", "doubleTouchLabelTakingDelay"},
    {2, "DEF_LANG_LABEL_BLOWING_DELAY", "doubleTouchLabelBlowingDelay"},
    {2, "DEF_LANG_LABEL_BLOWING_HOLD", "doubleTouchLabelBlowingHold"},
    {2, "DEF_LANG_TOUCH_ON_HOLD_TIME", "doubleTouchTouchOnHoldTime"},
    {2, "DEF_LANG_PRODUCT_DETECT_TIMEOUT", "doubleTouchProductDetectTimeout"},
    {2, "DEF_LANG_TAMP_HEAD_AIR_HOLES_INSPECTION", "doubleTouchTampHeadAirHolesInspection"},
    {2, "DEF_LANG_PRINT_UPON_PRODUCE_ARRIVAL", "doubleTouchPrintUponProductArrival"},
    {3, "DEF_LANG_TAMP_POSITION_SENSOR", "tripleTouchTampPositionSensor"},
    {3, "DEF_LANG_LABEL_TAKING_DELAY", "tripleTouchLabelTakingDelay"},
    {3, "DEF_LANG_LABEL_BLOWING_DELAY", "tripleTouchLabelBlowingDelay"},
    {3, "DEF_LANG_LABEL_BLOWING_HOLD", "tripleTouchLabelBlowingHold"},
    {3, "DEF_LANG_TOUCH_ON_HOLD_TIME", "tripleTouchTouchOnHoldTime"},
    {3, "DEF_LANG_PRODUCT_DETECT_TIMEOUT", "tripleTouchProductDetectTimeout"},
    {3, "DEF_LANG_TAMP_HEAD_AIR_HOLES_INSPECTION", "tripleTouchTampHeadAirHolesInspection"},
    {3, "DEF_LANG_AIR_CYLINDER", "tripleTouchAutoAdjustTamp"},
    {3, "DEF_LANG_PRINT_UPON_PRODUCE_ARRIVAL", "tripleTouchPrintUponProductArrival"},
    {4, "DEF_LANG_LABEL_TAKING_DELAY", "blowOnLabelTakingDelay"},
    {4, "DEF_LANG_LABEL_BLOWING_DELAY", "blowOnLabelBlowingDelay"},
    {4, "DEF_LANG_LABEL_BLOWING_HOLD", "blowOnLabelBlowingHold"},
    {4, "DEF_LANG_TOUCH_ON_HOLD_TIME", "blowOnHoldTime"},
    {4, "DEF_LANG_PRODUCT_DETECT_TIMEOUT", "blowOnProductDetectTimeout"},
    {4, "DEF_LANG_TAMP_HEAD_AIR_HOLES_INSPECTION", "blowOnTampHeadAirHolesInspection"},
    {4, "DEF_LANG_PRINT_UPON_PRODUCE_ARRIVAL", "blowOnPrintUponProductArrival"},
    {5, "DEF_LANG_TAMP_POSITION_SENSOR", "singleBlowTampPositionSensor"},
    {5, "DEF_LANG_LABEL_TAKING_DELAY", "singleBlowLabelTakingDelay"},
    {5, "DEF_LANG_LABEL_BLOWING_DELAY", "singleBlowLabelBlowingDelay"},
    {5, "DEF_LANG_LABEL_BLOWING_HOLD", "singleBlowLabelBlowingHold"},
    {5, "DEF_LANG_TOUCH_ON_HOLD_TIME", "singleBlowBlowOnHoldTime"},
    {5, "DEF_LANG_PRODUCT_DETECT_TIMEOUT", "singleBlowProductDetectTimeout"},
    {5, "DEF_LANG_TAMP_HEAD_AIR_HOLES_INSPECTION", "singleBlowTampHeadAirHolesInspection"},
    {5, "DEF_LANG_BLOW_TAMP_IN_PLACE_FIRST", "singleBlowTampInPlaceFirst"},
    {5, "DEF_LANG_PRINT_UPON_PRODUCE_ARRIVAL", "singleBlowPrintUponProductArrival"},
    {6, "DEF_LANG_PRODUCT_DETECT_TIMEOUT", "wipeOnProductDetectTimeout"},
}};

// Keeps the order of the keys, which matters because the lists work by position: with home, stroke
// end and double, index 2 is double.
QStringList applicatorTexts(std::initializer_list<const char *> keys) {
  QStringList texts;
  for (const char *key : keys) {
    texts << card_parts::text(key);
  }
  return texts;
}

// Modes without a text key are left out. The mode list uses the model's mode number as its
// selected index, so an entry without a key must not stand before one that has a key, or the later
// texts would move up by one.
QStringList modeTexts() {
  QStringList texts;
  for (const auto &mode : settings::applicatorModes()) {
    if (mode.textKey) {
      texts << card_parts::text(mode.textKey);
    }
  }
  return texts;
}

QStringList levelTexts() {
  return applicatorTexts({"DEF_LANG_LOW", "DEF_LANG_HIGH"});
}

// The spacer has no parent yet; the layout it is added to gives it one and with it an owner.
QWidget *gap(int width, int height) {
  auto *spacer = new QWidget;
  spacer->setFixedSize(width, height);
  return spacer;
}

// The red warning triangle beside the mode list.
class ApplicatorWarningIcon : public QWidget {
 public:
  ApplicatorWarningIcon() { setFixedSize(29, 29); }

 protected:
  // The mark is laid out on a grid of 24 units across the box. At 29 pixels a unit is about 1.21
  // pixels, so the dot's centre at 12 units falls on 14.5, the middle. The bar starts at 10.9 and
  // is 2.2 wide, which centres it on 12 too.
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    ui_widgets::paintIcon(p, QStringLiteral("assets/notification_center/warning.svg"), box,
                          QColor(0xE5, 0x39, 0x35));
    // The tint fills the whole shape: the mark is drawn again on top.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal unit = box.width() / 24;
    p.drawRoundedRect(QRectF(10.9 * unit, 8.5 * unit, 2.2 * unit, 7 * unit), 1.1 * unit, 1.1 * unit);
    p.drawEllipse(QPointF(12 * unit, 18 * unit), 1.3 * unit, 1.3 * unit);
  }
};

// Notices a field losing the focus. A rebuild that hands the focus to the field's
// successor is not a loss: the check waits until the focus has settled.
class ApplicatorFocusWatch : public QObject {
 public:
  // The watch is a child of the line edit and is destroyed with it, so the caller need not keep
  // the pointer.
  ApplicatorFocusWatch(QLineEdit *line, QString name, std::function<void()> lost)
      : QObject(line), _name(std::move(name)), _lost(std::move(lost)) {
    line->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::FocusOut) {
      // The check is queued on the application object, not on the watch: a rebuild may delete the
      // field and its watch before the call runs, and Qt drops queued calls whose context object
      // is gone. For the same reason the lambda copies the name and the callback instead of
      // capturing this.
      QMetaObject::invokeMethod(
          qApp,
          [name = _name, lost = _lost] {
            // The focus sits on the inner line edit while the name is on the editor around it, so
            // the search climbs through the parents. If no widget has the focus, the loop is
            // skipped and the loss is reported.
            for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
              if (w->objectName() == name) {
                return;  // the same field, rebuilt
              }
            }
            lost();
          },
          Qt::QueuedConnection);
    }
    // The event is only observed: the base filter returns false, so the line edit still handles
    // its own focus change.
    return QObject::eventFilter(watched, event);
  }

 private:
  QString _name;
  std::function<void()> _lost;
};

}  // namespace applicator_card

const std::array<ApplicatorPanelRow, 42> &applicatorPanelRows() {
  return applicator_card::kPanelRows;
}

const CardRow &ApplicatorLogicControl::cardRow() {
  return applicator_card::kApplicatorCard;
}

// The 136 pixels between the two label widths carry over into sideBySideWidth() and so into the
// point at which the card stacks.
int ApplicatorLogicControl::labelWidth() {
  return globals::isNonChineseLanguage ? 296 : 160;
}

// The initial width matches _stacked being false; fitInto() relies on the two agreeing, since it
// does nothing while the arrangement stays the same. With this as the connection's context, Qt
// ends the connection when the card is destroyed.
ApplicatorLogicControl::ApplicatorLogicControl(const CardRow &row, QWidget *parent)
    : SettingsCard(row, parent), _model(settings::applicatorController()) {
  setObjectName(QStringLiteral("ApplicatorLogicControl"));
  setFixedWidth(sideBySideWidth());
  connect(&_model, &settings::ApplicatorController::changed, this, [this] { requestRebuild(); });
}

// The left column (gap, label, control, unit) and the pin table beside it.
int ApplicatorLogicControl::sideBySideWidth() {
  // With the wide labels the fixed parts add up to 26 + 296 + 10 + 250 + 60 + 80 + 60 = 782
  // pixels, with the narrow ones to 646; the text indent and the table width come on top.
  return LeadingGap + ui_widgets::WidgetText::Indent + labelWidth() + 10 + ControlWidth + 60 + TableGap +
         TableWidget::TableWidth + 60;
}

// The left column, the pin table under it.
int ApplicatorLogicControl::stackedWidth() {
  // The wider of the two blocks decides. With the wide labels the settings need 642 pixels plus
  // the text indent, and the table needs 86 plus its own width.
  return std::max(LeadingGap + ui_widgets::WidgetText::Indent + labelWidth() + 10 + ControlWidth + 60,
                  LeadingGap + TableWidget::TableWidth + 60);
}

// Room exactly equal to the side-by-side width still counts as enough; one pixel less stacks the
// card. The flag has to be set before the rebuild, because buildContent() reads it to choose the
// layout direction.
void ApplicatorLogicControl::fitInto(int room) {
  const bool stacked = room < sideBySideWidth();
  if (stacked == _stacked) {
    return;
  }
  _stacked = stacked;
  setFixedWidth(stacked ? stackedWidth() : sideBySideWidth());
  rebuildNow();
}

// The flag lives in the model, so the highlight outlasts the rebuilding of the widgets.
// buildContent() passes the same flag to the controls as their active state.
bool ApplicatorLogicControl::highlighted() const {
  return _model.changed_Applicator;
}

QByteArray ApplicatorLogicControl::shownState() const {
  // Field texts are read live from their text models: only choices, switches and
  // pin levels stand for what the fields do not show.
  using K = settings::ApplicatorKind;
  // Values are taken for all modes, not just the shown one, and in table order, so the same
  // settings give the same sequence each time.
  QList<double> values;
  for (const auto &s : settings::applicatorSettings()) {
    if (s.kind == K::TampPositionSensor || s.kind == K::Switch) {
      values << _model.value(s.key);
    }
  }
  QList<int> levels;
  for (int mode = 1; mode <= 6; ++mode) {
    for (int pin : settings::applicatorPins()) {
      levels << _model.activeLevels(mode).value(QString::number(pin));
    }
  }
  // Unit, language and arrangement are included because they change the field units, the texts and
  // label width, and the layout without any setting changing. Anything new that buildContent()
  // depends on belongs here too, unless a field shows it live.
  return stateBytes(_model.applicatorMode, _model.modeVisible, values, levels, unitConversions::unit(),
                    globals::isNonChineseLanguage, _stacked);
}

// The model is asked to update its mode visibility first if the current mode is not marked
// visible; only then are mode and active read and the widgets made. The left column always holds
// the mode row, while panel and pin table depend on the mode.
QWidget *ApplicatorLogicControl::buildContent() {
  using namespace applicator_card;
  if (!_model.modeVisible.value(_model.applicatorMode)) {
    _model.changeApplicatorWidgetHeight();
  }
  const bool active = _model.changed_Applicator;
  const int mode = _model.applicatorMode;
  QWidget *left = card_parts::emptyColumn(0);
  card_parts::addTo(left, gap(1, 10));
  card_parts::addTo(left, modeRow(active));
  card_parts::addTo(left, gap(1, 25));
  // The same condition guards the pin table below, and the two must stay alike so that settings
  // and pins appear together. Mode 0 fails it and leaves the mode list alone on the card.
  if (_model.modeVisible.value(mode) && mode >= 1 && mode <= 6) {
    card_parts::addTo(left, panel(mode, active));
  }
  card_parts::addTo(left, gap(1, mode != 0 ? 36 : 0));

  auto *content = new QWidget;
  auto *layout = new QHBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(gap(LeadingGap, 1), 0, Qt::AlignTop);
  // One box layout serves both arrangements: the settings are added first, so the pin table lands
  // to their right or beneath them depending on the direction.
  auto *columns = new QBoxLayout(_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  columns->setSpacing(0);
  columns->addWidget(left, 0, Qt::AlignTop | Qt::AlignLeft);
  if (_model.modeVisible.value(mode) && mode >= 1 && mode <= 6) {
    columns->addWidget(pinBlock(mode, active), 0, Qt::AlignTop | Qt::AlignLeft);
    if (_stacked) {
      columns->addSpacing(36);
    }
  }
  layout->addLayout(columns);
  layout->addStretch(1);
  return content;
}

// The list's index doubles as the mode number: the model's mode selects the entry, and the chosen
// index goes back to the model.
QWidget *ApplicatorLogicControl::modeRow(bool active) {
  using namespace applicator_card;
  auto *list = new ui_widgets::WidgetList(
      {.items = modeTexts(),
       .onChanged = [this](int i, const QString &text,
                           const std::optional<QString> &) { _model.onChange_applicatorMode(i, text); },
       .active = active,
       .selectedIndex = _model.applicatorMode,
       .width = ControlWidth});
  list->setObjectName(QStringLiteral("applicatorMode"));
  auto *warning = new ui_widgets::FollowMouseTooltip(new ApplicatorWarningIcon,
                                                     card_parts::text("DEF_LANG_LABEL_MODE_WARNING"));
  warning->setObjectName(QStringLiteral("applicatorModeWarning"));
  auto *label = new ui_widgets::WidgetText(
      {.text = card_parts::labelText("DEF_LANG_MODE"), .active = active, .width = labelWidth()});
  return card_parts::row({label, list, warning}, 10);
}

// Scans the whole row table and keeps the rows of one mode, so the order in the table is the order
// on screen. Mode 3 gets nine rows, mode 6 just one.
QWidget *ApplicatorLogicControl::panel(int mode, bool active) {
  QWidget *column = card_parts::emptyColumn(8);
  column->setObjectName(QStringLiteral("applicatorPanel%1").arg(mode));
  for (const ApplicatorPanelRow &row : applicatorPanelRows()) {
    if (row.mode != mode) {
      continue;
    }
    card_parts::addTo(column,
                      card_parts::row({card_parts::label(card_parts::labelText(row.labelKey), active,
                                                         labelWidth() - ui_widgets::WidgetText::Indent),
                                       control(row.setting, active)},
                                      10));
  }
  return column;
}

QWidget *ApplicatorLogicControl::control(const char *setting, bool active) {
  using namespace applicator_card;
  using K = settings::ApplicatorKind;
  // The setting must be a key of the settings table, because its index goes straight into the
  // array. A new panel row therefore needs a matching entry there.
  const int index = settings::applicatorSettingIndex(setting);
  const K kind = settings::applicatorSettings()[size_t(index)].kind;
  const QString name = QString::fromLatin1(setting);
  switch (kind) {
    case K::TampPositionSensor: {
      // The callbacks here and below capture the bare setting pointer. That holds because the
      // names are string literals from the static row table; a pointer into a temporary string
      // would dangle once control() returns.
      auto *list = new ui_widgets::WidgetList(
          {.items = applicatorTexts({"DEF_LANG_TAMP_HOME", "DEF_LANG_STROKE_END", "DEF_LANG_DOUBLE"}),
           .onChanged =
               [this, setting](int i, const QString &text, const std::optional<QString> &) {
                 _model.onChange_tampPositionSensor(setting, i, text);
               },
           .active = active,
           .selectedIndex = _model.intValue(setting),
           .width = ControlWidth});
      list->setObjectName(name);
      return list;
    }
    case K::Switch: {
      auto *toggle =
          new HalfSwitch({.on = _model.switchValue(setting),
                          .onChanged = [this, setting](bool on) { _model.onChanged_switch(setting, on); },
                          .scale = 0.8});
      toggle->setObjectName(name);
      return toggle;
    }
    default:
      break;
  }
  // The remaining kinds are all typed into a field. The text controller comes from the model, so
  // the typed text outlives the field when a rebuild replaces it.
  ui_widgets::EditorTextNew::Params params{
      .controller = _model.textController(setting),
      .onChanged = [this, setting](const QString &text) { _model.onChanged_text(setting, text); },
      .active = active,
      .width = ControlWidth,
      .maxLength = 5};
  // Label delays take a number in the current display unit; everything else takes an unsigned
  // integer. Of those, hold times are shown in ms and any other kind in s, so a new kind with
  // another unit needs its own branch.
  if (kind == K::LabelDelay) {
    params.isNumber = true;
    params.unit = unitConversions::unit();
  } else {
    params.isUnsignedInt = true;
    params.unit = kind == K::HoldTime ? QStringLiteral("ms") : QStringLiteral("s");
  }
  auto *field = new ui_widgets::EditorTextNew(std::move(params));
  // This name must equal the one given to the focus watch, or a rebuilt field that has the focus
  // would be taken for a field that lost it.
  field->setObjectName(name);
  markFocusField(field, name);
  // Label delay fields get no watch, so leaving one does not call showStoredValue().
  if (kind != K::LabelDelay) {
    watchFocusLoss(field, setting);
  }
  return field;
}

// The field must be an EditorTextNew, since the static cast does not check it. The callback runs
// from the event queue, possibly after the model has gone, so it holds a QPointer, which then
// reads as null and skips the call.
void ApplicatorLogicControl::watchFocusLoss(QWidget *field, const char *setting) {
  auto *editor = static_cast<ui_widgets::EditorTextNew *>(field);
  QPointer<settings::ApplicatorController> model(&_model);
  new applicator_card::ApplicatorFocusWatch(editor->field(), QString::fromLatin1(setting), [model, setting] {
    if (model) {
      model->showStoredValue(setting);
    }
  });
}

// The active levels belong to the given mode, while the current levels are asked for without one.
// The callback keeps the mode the table was built for, so an edit goes to that mode even if the
// model's mode has changed before the rebuild. The table is named after the mode's pin setting,
// which has no row in the panel.
QWidget *ApplicatorLogicControl::pinBlock(int mode, bool active) {
  using namespace applicator_card;
  const int pinSetting = settings::applicatorPinSetting(mode);
  auto *table =
      new TableWidget({.highlight = active,
                       .pins = settings::applicatorPins(),
                       .levels = levelTexts(),
                       .currentLevels = _model.currentLevels(),
                       .activeLevels = _model.activeLevels(mode),
                       .onChanged = [this, mode](int level, const QString &text, const QString &pin) {
                         _model.onChange_inputPin(mode, level, text, pin);
                       }});
  table->setObjectName(QString::fromLatin1(settings::applicatorSettings()[size_t(pinSetting)].key));
  auto *label =
      new ui_widgets::WidgetText({.text = card_parts::labelText("DEF_LANG_SIGNAL_LEVEL"), .active = active});
  QWidget *block = card_parts::column({gap(1, 10), label, table}, 12);
  return card_parts::row({gap(TableGap, 1), block}, 0);
}

}  // namespace settings_pages
