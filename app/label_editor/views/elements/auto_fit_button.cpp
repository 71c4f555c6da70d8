/*
 * Lets the user edit an element's auto-fit settings through a small icon button and the dialog it
 * opens. The settings belong to the element's AutoFitMixin: the dialog fills its fields from it,
 * AutoFitChoice::read turns the texts back into valid numbers, and confirm() writes them in one
 * call. The button stores no state of its own about the setting; it repaints on the element's
 * changed signal and asks the mixin for its colour.
 */
#include "label_editor/views/elements/auto_fit_button.h"

#include "core/number_entry.h"
#include "i18n/app_localization.h"
#include "label_editor/elements/auto_fit_mixin.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "shell/widgets/filter_validator.h"
#include "shell/widgets/icon_asset.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

AutoFitMixin *autoFitOf(WidgetSpecificController *element) {
  // Gives null both for a null element and for one without auto-fit, so callers need a single
  // test.
  return dynamic_cast<AutoFitMixin *>(element);
}

int autoFitReadInt(const QString &text, int fallback, int upperBound) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // The inner max keeps the upper limit at 1 or more, as std::clamp is undefined when its limits
  // are reversed. With a bound of 30, "45" becomes 30 and "0" becomes 1; text that is no integer
  // gives the fallback.
  return ok ? std::clamp(value, 1, std::max(1, upperBound)) : fallback;
}

}  // namespace

AutoFitChoice AutoFitChoice::read(bool on, const QString &target, const QString &minimum,
                                  const QString &maximum, int upperBound) {
  AutoFitChoice choice;
  choice.on = on;
  bool ok = false;
  const double width = target.trimmed().toDouble(&ok);
  // An empty or unreadable width falls back to 32.5, the value the dialog also shows when there is
  // no mixin.
  choice.targetWidthMM = ok ? width : 32.5;
  choice.minXDim = autoFitReadInt(minimum, 1, upperBound);
  // The minimum wins over a smaller maximum: "8" and "3" give 8 and 8, so the range is never
  // reversed.
  choice.maxXDim = std::max(autoFitReadInt(maximum, 10, upperBound), choice.minXDim);
  return choice;
}

AutoFitDialog::AutoFitDialog(WidgetSpecificController *element, QWidget *parent)
    : QDialog(parent), _element(element), _mixin(autoFitOf(element)) {
  setObjectName(QStringLiteral("AutoFitDialog"));
  setWindowTitle(i18n::tr(QStringLiteral("autoFitWidth")));
  if (_mixin)
    _upperBound = _mixin->xDimUpperBound();
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(12);

  auto *title = new QLabel(i18n::tr(QStringLiteral("autoFitWidth")), this);
  title->setObjectName(QStringLiteral("autoFitTitle"));
  QFont titleFont = title->font();
  titleFont.setBold(true);
  titleFont.setPixelSize(16);
  title->setFont(titleFont);
  column->addWidget(title);

  _enable = new QCheckBox(i18n::tr(QStringLiteral("autoFitEnable")), this);
  _enable->setChecked(_mixin && _mixin->autoFitWidth());
  column->addWidget(_enable);

  auto *warning = new QLabel(i18n::tr(QStringLiteral("autoFitWarning")), this);
  warning->setObjectName(QStringLiteral("autoFitWarning"));
  warning->setWordWrap(true);
  warning->setMaximumWidth(420);
  warning->setStyleSheet(
      QStringLiteral("QLabel { background: #FFF4E5; color: #8A5A00; border: 1px solid #F0C36D; "
                     "border-radius: 4px; padding: 8px; }"));
  column->addWidget(warning);

  auto *targetRow = new QHBoxLayout();
  targetRow->addWidget(
      new QLabel(i18n::tr(QStringLiteral("barcodeTargetWidth")) + QStringLiteral(":"), this));
  _target = new QLineEdit(QString::number(_mixin ? _mixin->autoFitTargetWidthMM() : 32.5, 'f', 1), this);
  _target->setObjectName(QStringLiteral("autoFitTarget"));
  // Only a leading run of digits with at most one decimal point stays; "," or "." is the
  // mark (the program's number-entry rule), kept as ".".
  _target->setValidator(new ui_widgets::FilterValidator(_target, {number_entry::decimalEdit}));
  // textEdited fires for the user's typing but not for setText, so the correction below does not
  // call this handler again.
  connect(_target, &QLineEdit::textEdited, _target, [this](const QString &text) {
    static const QRegularExpression leading(QStringLiteral("^\\d*\\.?\\d*"));
    // Each part of the pattern is optional, so it always matches: "12.3.4" keeps "12.3", and a
    // text starting with a letter keeps nothing.
    const QString kept = leading.match(text).captured(0);
    if (kept != text)
      _target->setText(kept);
  });
  targetRow->addWidget(_target);
  targetRow->addWidget(new QLabel(QStringLiteral("mm"), this));
  column->addLayout(targetRow);

  // Both patterns accept an empty field, so a number can be deleted and retyped. They limit typing
  // only roughly: with a bound of 50, "80" can be entered, and AutoFitChoice::read then lowers it
  // to 50.
  const QRegularExpression range(_upperBound > 30 ? QStringLiteral("^([1-9][0-9]?)?$")
                                                  : QStringLiteral("^(?:[1-9]|[1-2][0-9]|30)?$"));
  auto *rangeRow = new QHBoxLayout();
  rangeRow->addWidget(new QLabel(i18n::tr(QStringLiteral("xDimMin")) + QStringLiteral(":"), this));
  _min = new QLineEdit(QString::number(_mixin ? _mixin->autoFitMinXDim() : 1), this);
  _min->setObjectName(QStringLiteral("autoFitMin"));
  rangeRow->addWidget(_min);
  rangeRow->addWidget(new QLabel(i18n::tr(QStringLiteral("xDimMax")) + QStringLiteral(":"), this));
  _max = new QLineEdit(QString::number(_mixin ? _mixin->autoFitMaxXDim() : 10), this);
  _max->setObjectName(QStringLiteral("autoFitMax"));
  rangeRow->addWidget(_max);
  for (QLineEdit *field : {_min, _max}) {
    field->setValidator(new QRegularExpressionValidator(range, field));
    field->setFixedWidth(60);
  }
  _target->setFixedWidth(80);
  column->addLayout(rangeRow);

  auto *buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto *cancel = new QPushButton(i18n::tr(QStringLiteral("cancel")), this);
  cancel->setObjectName(QStringLiteral("autoFitCancel"));
  auto *confirmButton = new QPushButton(i18n::tr(QStringLiteral("confirm")), this);
  confirmButton->setObjectName(QStringLiteral("autoFitConfirm"));
  confirmButton->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(confirmButton);
  column->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(confirmButton, &QPushButton::clicked, this, &AutoFitDialog::confirm);
  connect(_enable, &QCheckBox::toggled, this, &AutoFitDialog::syncEnabled);
  // The check box got its state before the signal was connected, so the fields need this first
  // call to match it.
  syncEnabled();
}

void AutoFitDialog::syncEnabled() {
  // Disabled fields keep their texts, and confirm() still reads them, so the numbers are stored
  // even when auto-fit is switched off.
  for (QLineEdit *field : {_target, _min, _max})
    field->setEnabled(_enable->isChecked());
}

void AutoFitDialog::confirm() {
  const AutoFitChoice choice =
      AutoFitChoice::read(_enable->isChecked(), _target->text(), _min->text(), _max->text(), _upperBound);
  // The mixin is part of the element's own object and must not be used without it. The dialog
  // closes as accepted even when nothing could be written.
  if (_element && _mixin)
    _mixin->updateAutoFitSettings(choice.on, choice.maxXDim, choice.minXDim, choice.targetWidthMM);
  accept();
}

AutoFitButton::AutoFitButton(WidgetSpecificController *element, QWidget *parent)
    : QWidget(parent), _element(element) {
  setObjectName(QStringLiteral("AutoFitButton"));
  setFixedSize(26, 28);
  setCursor(Qt::PointingHandCursor);
  setToolTip(i18n::tr(QStringLiteral("autoFitWidth")));
  if (element)
    connect(element, &WidgetSpecificController::changed, this, qOverload<>(&QWidget::update));
}

QColor AutoFitButton::iconColor() const {
  const AutoFitMixin *mixin = autoFitOf(_element.data());
  // Looked up at each paint, so the icon shows the off colour when the element is gone or has no
  // auto-fit.
  return QColor::fromRgba(mixin && mixin->autoFitWidth() ? onColor : offColor);
}

void AutoFitButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box((width() - 15) / 2.0, (height() - 15) / 2.0, 15, 15);
  ui_widgets::paintIcon(painter, kIcon, box, iconColor());
}

void AutoFitButton::mouseReleaseEvent(QMouseEvent *event) {
  // Acting on release inside the button lets the user cancel a click by dragging off it before
  // letting go.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    _showDialog();
}

void AutoFitButton::_showDialog() {
  // A click while the dialog is open is ignored, so two dialogs cannot edit the same settings at
  // once.
  if (!_element || !autoFitOf(_element.data()) || _dialog)
    return;
  _dialog = new AutoFitDialog(_element.data(), window());
  _dialog->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once and blocks only the parent window, so the dialog must live on the heap;
  // the attribute set above deletes it when it closes.
  _dialog->open();
}
