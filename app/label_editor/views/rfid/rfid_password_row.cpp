/*
 * Lays out and drives one password row of the RFID panel, together with the button and warning
 * label it uses. The row's kind selects both the controller text it edits and the condition that
 * enables it. Edits and generated passwords go into that text model, whose textChanged signal
 * brings the warning up to date. A change of the enabling condition is noticed only in refresh(),
 * so the owner has to call it when the controller changes.
 */
#include "label_editor/views/rfid/rfid_password_row.h"

#include "i18n/app_localization.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "shell/widgets/filter_validator.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr QRgb rfidWarningRed = 0xFFE5484D;

}  // namespace

QLabel *makeRfidWarningLabel(QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setObjectName(QStringLiteral("RfidWarning"));
  label->setFixedWidth(RfidPasswordRow::RowWidth);
  label->setWordWrap(true);
  label->setTextFormat(Qt::RichText);
  label->setFont(ui_widgets::uiFont(11));
  label->hide();
  return label;
}

void showRfidWarning(QLabel *label, const std::optional<QString> &key) {
  if (!key) {
    label->clear();
    label->hide();
    return;
  }
  // Escaping comes before the line breaks are put in; the other way round the <br> tags would be
  // escaped too and show as text.
  const QString text = i18n::tr(*key).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  // The mask drops the alpha byte, so 0xFFE5484D becomes e5484d. Both arguments go into one arg()
  // call, so a "%1" inside the translated text is not taken for a placeholder.
  label->setText(QStringLiteral("<div style=\"color:#%1; line-height:130%;\">%2</div>")
                     .arg(QString::number(rfidWarningRed & 0xFFFFFF, 16), text));
  label->show();
}

RfidGenerateButton::RfidGenerateButton(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RfidGenerateButton"));
  setFixedSize(Width, Height);
  setCursor(Qt::PointingHandCursor);
}

// Changes the look and the cursor only: a faded button still emits tapped(), and the row's handler
// is what ignores it.
void RfidGenerateButton::setFaded(bool faded) {
  if (faded == _faded)
    return;
  _faded = faded;
  setCursor(faded ? Qt::ArrowCursor : Qt::PointingHandCursor);
  update();
}

void RfidGenerateButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(_faded ? 0.3 : 1.0);
  FieldBoxDecoration::standard().paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  p.setPen(QColor(0xFFE6E6E6));
  p.setFont(ui_widgets::uiFont(11));
  p.drawText(rect(), Qt::AlignCenter, i18n::tr(QStringLiteral("generate")));
}

void RfidGenerateButton::mouseReleaseEvent(QMouseEvent *event) {
  // A press that is dragged off the button and released outside it does not count as a tap.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit tapped();
}

QString RfidPasswordRow::filterPassword(const QString &text) {
  QString kept;
  for (const QChar c : text)
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
        (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))
      kept.append(c);
  // Cut after filtering, so dropped characters do not use up the eight places: "12-34-56-78-9"
  // gives "12345678". Letter case is kept.
  return kept.left(8);
}

RfidPasswordRow::RfidPasswordRow(RfidWidgetController *rfid, RfidPasswordKind kind, QString labelKey,
                                 bool showGenerate, QWidget *parent)
    : QWidget(parent), _rfid(rfid), _kind(kind), _labelKey(std::move(labelKey)) {
  setObjectName(QStringLiteral("RfidPasswordRow"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedWidth(RowWidth);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto *row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  column->addLayout(row);
  _label = new QLabel(i18n::tr(_labelKey), this);
  _label->setFont(ui_widgets::uiFont(12));
  _label->setStyleSheet(QStringLiteral("color: white;"));
  row->addWidget(_label);
  row->addStretch(1);
  _box = new QWidget(this);
  _box->setFixedSize(BoxWidth, RowHeight);
  row->addWidget(_box);
  // model() reads _rfid and _kind, which the initialiser list has already set; without a
  // controller it passes null here.
  _field = makePanelTextField(_box, QRect(6, 2, BoxWidth - 12, RowHeight - 4), model());
  _field->setValidator(new ui_widgets::FilterValidator(
      _field, {[](const QString &, const QString &next) { return filterPassword(next); }}));
  row->addSpacing(ButtonGap);
  if (showGenerate) {
    _generate = new RfidGenerateButton(this);
    row->addWidget(_generate);
    // Both conditions are tested at the tap, not when connecting, since the row may be disabled or
    // the controller destroyed in between.
    connect(_generate, &RfidGenerateButton::tapped, this, [this] {
      if (_enabled && model())
        model()->setText(RfidWidgetController::generateRandomPassword());
    });
  } else {
    // Takes the button's width, so the password boxes line up between rows with and without one.
    row->addSpacing(RfidGenerateButton::Width);
  }
  _warning = makeRfidWarningLabel(this);
  column->addWidget(_warning);
  if (ui_widgets::TextModel *text = model())
    connect(text, &ui_widgets::TextModel::textChanged, this, [this] { refreshWarning(); });
  refresh();
}

ui_widgets::TextModel *RfidPasswordRow::model() const {
  if (!_rfid)
    return nullptr;
  switch (_kind) {
    case RfidPasswordKind::newAccess:
      return _rfid->accessNewPasswordController();
    case RfidPasswordKind::oldAccess:
      return _rfid->accessOldPasswordController();
    case RfidPasswordKind::kill:
      break;
  }
  return _rfid->killPasswordController();
}

bool RfidPasswordRow::conditionHolds() const {
  if (!_rfid)
    return false;
  switch (_kind) {
    case RfidPasswordKind::newAccess:
      return _rfid->anyLockSet();
    case RfidPasswordKind::oldAccess:
      return _rfid->anyUnlockSet();
    case RfidPasswordKind::kill:
      break;
  }
  return _rfid->isModifyKillPassword();
}

void RfidPasswordRow::refresh() {
  _label->setText(i18n::tr(_labelKey));
  const bool enabled = conditionHolds();
  // The second test catches a field whose own visibility disagrees with the condition although
  // _enabled already matches. isHidden() is the field's own flag; isVisible() would also be false
  // whenever the panel around it is hidden.
  if (enabled != _enabled || _field->isHidden() == enabled) {
    _enabled = enabled;
    _field->setVisible(enabled);
    if (_generate)
      _generate->setFaded(!enabled);
    // The box is painted by the row itself, so its opacity changes only when the row repaints.
    update();
  }
  refreshWarning();
}

void RfidPasswordRow::refreshWarning() {
  // With the controller gone there is no key, and the warning is hidden.
  showRfidWarning(_warning, _rfid ? _rfid->passwordErrorKeyFor(_kind) : std::nullopt);
}

void RfidPasswordRow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(boxOpacity());
  FieldBoxDecoration::standard().paint(p, QRectF(_box->geometry()).adjusted(0.5, 0.5, -0.5, -0.5));
}
