#include "label_editor/views/printing/input_variable_dialog.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/views/overlay_dialog_fade.h"
#include "label_editor/views/printing/print_progress_row.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/filter_validator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kShownOpacity = 0.99;

const QString kDialogStyle = QStringLiteral(
    "QLabel#InputVariableTitle { color: #F0F0F0; font-size: 15px; font-weight: bold; }"
    "QLabel#InputVariableCaption { color: #E6E6E6; font-size: 12px; }"
    "QLabel[rowLabel=\"true\"] { color: #9A9A9A; font-size: 12px; }"
    "QLineEdit { background: #3C3B3A; color: #F0F0F0; border: 1px solid #555; border-radius: 4px;"
    " padding: 2px 6px; min-height: 22px; }"
    "QLineEdit:focus { border-color: #2D8CF0; }"
    "QPushButton#InputVariableClose { background: #E04848; color: white; border: none; border-radius: 9px;"
    " font-size: 13px; font-weight: bold; padding: 0; }"
    "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }");

// Line breaks cannot be entered: they would end the printer's command line.
QString withoutLineBreaks(const QString &, const QString &next) {
  QString text = next;
  text.remove(QLatin1Char('\n'));
  text.remove(QLatin1Char('\r'));
  return text;
}

// The dialog's card: rounded, filled, with a thin border.
class DialogBox : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x4A, 0x49, 0x48), 1));
    painter.setBrush(QColor(0x2F, 0x2E, 0x2D));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  }
};

InputDataLinkInformation *wrappedInput(const SharedVariableLinkInformation &shared) {
  return qobject_cast<InputDataLinkInformation *>(shared.internalLinkerInformation().get());
}

}  // namespace

QString InputVariableDialog::inputKey(const InputDataLinkInformation &link) {
  return QString::number(quintptr(&link));
}

InputVariableDialog::InputVariableDialog(shell::OverlayControllers &overlayControllers, InputLinks listA,
                                         SharedLinks listB, LabelEditorController &editor,
                                         PrintJobViewModel *printJob, ConfirmAction confirmAction,
                                         QWidget *parent)
    : QWidget(parent),
      _overlay(overlayControllers),
      _overlayAlive(overlayControllers.aliveToken()),
      _listA(std::move(listA)),
      _listB(std::move(listB)),
      _editor(&editor),
      _printJob(printJob),
      _confirmAction(std::move(confirmAction)) {
  setObjectName(QStringLiteral("InputVariableDialog"));
  setFocusPolicy(Qt::NoFocus);

  // Rows: the input links in order, then one per distinct named shared variable.
  struct Row {
    QString key, label, text, hint;
  };
  std::vector<Row> rows;
  for (const auto &link : _listA) {
    if (!link)
      continue;
    const QString key = inputKey(*link);
    if (_applied.contains(key))
      continue;
    rows.push_back({key, link->varName().value_or(QString()), link->defaultValue(), link->defaultValue()});
    _applied.insert(key, link->defaultValue());
  }
  for (const auto &shared : _listB) {
    if (!shared || shared->sharedVariableName().isEmpty())
      continue;
    const QString key = QLatin1String(kSharedPrefix) + shared->sharedVariableName();
    if (_applied.contains(key))
      continue;
    const InputDataLinkInformation *input = wrappedInput(*shared);
    const QString text = input ? input->defaultValue() : QString();
    rows.push_back({key, shared->sharedVariableName(), text, QString()});
    _applied.insert(key, text);
  }

  _box = new DialogBox(this);
  _box->setObjectName(QStringLiteral("InputVariableBox"));
  _box->setStyleSheet(kDialogStyle);
  // Shown, the card is drawn as it is, with no effect above it (an effect at 0.99 only
  // blurs it, and makes each count of its printing row repaint the whole window).
  overlay_dialog::fadePanelWith(*this, *_box, _fade, kShownOpacity);

  auto *column = new QVBoxLayout(_box);
  column->setContentsMargins(20, 0, 20, 0);
  column->setSpacing(0);

  auto *header = new QWidget();
  header->setFixedHeight(kHeaderHeight);
  auto *headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  auto *title = new QLabel(i18n::tr(QStringLiteral("inputVarName")));
  title->setObjectName(QStringLiteral("InputVariableTitle"));
  headerRow->addWidget(title, 1);
  _close = new QPushButton(QStringLiteral("\u00D7"));
  _close->setObjectName(QStringLiteral("InputVariableClose"));
  _close->setFixedSize(18, 18);
  _close->setFocusPolicy(Qt::NoFocus);
  _close->setCursor(Qt::PointingHandCursor);
  connect(_close, &QPushButton::clicked, this, [this] { [[maybe_unused]] auto closing = _onCancel(); });
  headerRow->addWidget(_close);
  column->addWidget(header);

  auto *caption = new QLabel(i18n::tr(QStringLiteral("inputData")));
  caption->setObjectName(QStringLiteral("InputVariableCaption"));
  column->addWidget(caption);
  column->addSpacing(8);

  auto *scroll = new QScrollArea();
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rowsArea = new QWidget();
  auto *rowsColumn = new QVBoxLayout(_rowsArea);
  rowsColumn->setContentsMargins(0, 0, 0, 0);
  rowsColumn->setSpacing(10);
  for (const Row &row : rows) {
    _orderedKeys << row.key;
    _buildInputRow(rowsColumn, row.key, row.label, row.hint);
    _fields.value(row.key)->setText(row.text);
  }
  rowsColumn->addStretch(1);
  scroll->setWidget(_rowsArea);
  column->addWidget(scroll, 1);

  _footer = new QStackedWidget();
  _footer->setFixedHeight(kFooterHeight);
  _footer->addWidget(_buildIdleButtons());
  _footer->addWidget(_buildPrintingRow());
  column->addWidget(_footer);

  // Typing reaches the links from now on (the texts above are the links' own).
  for (const QString &key : std::as_const(_orderedKeys)) {
    connect(_fields.value(key), &QLineEdit::textChanged, this,
            [this, key](const QString &text) { _typed(key, text); });
  }
  if (_printJob)
    connect(_printJob, &PrintJobViewModel::changed, this, &InputVariableDialog::_onPrintJobChanged);
  _onPrintJobChanged();

  qApp->installEventFilter(this);
  buildIn();
  QPointer<InputVariableDialog> self(this);
  core::clock().callAfter(0, this, [self] {
    if (self)
      self->_focusFirstField();
  });
}

InputVariableDialog::~InputVariableDialog() {
  qApp->removeEventFilter(this);
}

void InputVariableDialog::_buildInputRow(QVBoxLayout *rows, const QString &key, const QString &label,
                                         const QString &hint) {
  auto *row = new QWidget();
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto *name = new QLabel(label);
  name->setProperty("rowLabel", true);
  name->setFixedWidth(80);
  layout->addWidget(name);
  auto *field = new QLineEdit();
  field->setObjectName(QStringLiteral("InputVariableField"));
  field->setMinimumHeight(28);
  field->setPlaceholderText(hint);
  field->setValidator(new ui_widgets::FilterValidator(field, {withoutLineBreaks}));
  field->installEventFilter(this);
  layout->addWidget(field, 1);
  rows->addWidget(row);
  _fields.insert(key, field);
  _labels.insert(key, name);
}

QPushButton *InputVariableDialog::_buildDialogButton(const QString &text, const QString &colour) {
  auto *button = new QPushButton(text);
  button->setFixedSize(80, 28);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                       " border-radius: 5px; font-size: 12px; }")
                            .arg(colour));
  return button;
}

QWidget *InputVariableDialog::_buildIdleButtons() {
  auto *buttons = new QWidget();
  auto *row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addStretch(1);
  _confirm = _buildDialogButton(i18n::tr(QStringLiteral("confirm")), QStringLiteral("#2D8CF0"));
  _cancel = _buildDialogButton(i18n::tr(QStringLiteral("cancel")), QStringLiteral("#6B6A69"));
  connect(_confirm, &QPushButton::clicked, this, [this] { [[maybe_unused]] auto confirming = _onConfirm(); });
  connect(_cancel, &QPushButton::clicked, this, [this] { [[maybe_unused]] auto closing = _onCancel(); });
  row->addWidget(_confirm);
  row->addWidget(_cancel);
  row->addStretch(1);
  return buttons;
}

QWidget *InputVariableDialog::_buildPrintingRow() {
  auto *holder = new QWidget();
  auto *layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 8, 0, 8);
  _progress = new PrintProgressRow(_printJob);
  layout->addWidget(_progress);
  return holder;
}

bool InputVariableDialog::jobRunning() const {
  return _printJob && _printJob->isRunning();
}

bool InputVariableDialog::isShowingPrintingRow() const {
  return _footer->currentIndex() == 1;
}

void InputVariableDialog::_onPrintJobChanged() {
  _footer->setCurrentIndex(jobRunning() ? 1 : 0);
  _progress->refresh();
}

void InputVariableDialog::_writeShared(const QString &name, const QString &text, bool documentVariables) {
  for (const auto &shared : _listB) {
    if (!shared || shared->sharedVariableName() != name)
      continue;
    if (InputDataLinkInformation *input = wrappedInput(*shared))
      input->changeDefaultValue(text);
  }
  if (!documentVariables || !_editor)
    return;
  for (const auto &shared : _editor->dataLinker()->sharedLinkers) {
    if (!shared || shared->sharedVariableName() != name)
      continue;
    if (InputDataLinkInformation *input = wrappedInput(*shared))
      input->changeDefaultValue(text);
  }
}

void InputVariableDialog::_typed(const QString &key, const QString &text) {
  if (key.startsWith(QLatin1String(kSharedPrefix))) {
    _writeShared(key.mid(int(qstrlen(kSharedPrefix))), text, true);
    return;
  }
  for (const auto &link : _listA) {
    if (link && inputKey(*link) == key) {
      link->changeDefaultValue(text);
      return;
    }
  }
}

void InputVariableDialog::_applyInputValues() {
  for (const QString &key : std::as_const(_orderedKeys)) {
    const QString text = _fields.value(key)->text();
    _applied[key] = text;
    if (key.startsWith(QLatin1String(kSharedPrefix))) {
      _writeShared(key.mid(int(qstrlen(kSharedPrefix))), text, false);
      continue;
    }
    for (const auto &link : _listA) {
      if (link && inputKey(*link) == key) {
        link->changeDefaultValue(text);
        break;
      }
    }
  }
}

QCoro::Task<void> InputVariableDialog::_onConfirm() {
  if (_closing || jobRunning())
    co_return;
  const QPointer<InputVariableDialog> self = this;
  _applyInputValues();
  if (_editor) {
    // A copy: an element's refresh must not change the list walked.
    const auto elements = _editor->labelItemsDisplay();
    for (const auto &element : elements) {
      if (element)
        element->refreshRecordData();
    }
  }
  if (_confirmAction) {
    auto running = _confirmAction(_applied);
    co_await std::move(running);
  }
  if (self && !_closing)
    _focusFirstField();
}

QCoro::Task<void> InputVariableDialog::_onCancel() {
  if (jobRunning())
    co_return;
  const QPointer<InputVariableDialog> self = this;
  _closing = true;
  buildOut();
  const std::weak_ptr<bool> alive = _overlayAlive;
  shell::OverlayControllers *overlay = &_overlay;
  co_await core::clock().delay(kFadeMs);
  if (self && !alive.expired())
    overlay->hideOverlay1();
}

void InputVariableDialog::_focusFirstField() {
  if (_orderedKeys.isEmpty())
    return;
  if (QLineEdit *first = _fields.value(_orderedKeys.first()))
    first->setFocus(Qt::OtherFocusReason);
}

int InputVariableDialog::_focusedFieldIndex() const {
  const QWidget *focus = QApplication::focusWidget();
  if (!focus)
    return -1;
  for (int i = 0; i < _orderedKeys.size(); ++i) {
    const QLineEdit *field = _fields.value(_orderedKeys[i]);
    if (field && (field == focus || field->isAncestorOf(focus)))
      return i;
  }
  return -1;
}

bool InputVariableDialog::_handleDialogKey(QKeyEvent *event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
    return false;
  const int index = _focusedFieldIndex();
  if (index == -1)
    return false;
  if (event->type() != QEvent::KeyPress || event->isAutoRepeat() || _closing || jobRunning())
    return true;
  if (index < _orderedKeys.size() - 1) {
    _fields.value(_orderedKeys[index + 1])->setFocus(Qt::TabFocusReason);
  } else {
    [[maybe_unused]] auto confirming = _onConfirm();
  }
  return true;
}

bool InputVariableDialog::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Once, at the widget the key is for (a key passed on to parents comes by again).
      if (watched == QApplication::focusWidget() && _handleDialogKey(static_cast<QKeyEvent *>(event)))
        return true;
      break;
    case QEvent::FocusIn:
      // The whole text is selected when a field gains the focus, once the field's own
      // focus handling is done.
      if (auto *field = qobject_cast<QLineEdit *>(watched); field && _fields.values().contains(field))
        QMetaObject::invokeMethod(field, &QLineEdit::selectAll, Qt::QueuedConnection);
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void InputVariableDialog::buildIn() {
  QPointer<InputVariableDialog> self(this);
  core::clock().callAfter(1, this, [self] {
    if (!self)
      return;
    self->_shown = true;
    self->_fade.animateTo(kShownOpacity, kFadeMs, QEasingCurve::OutCubic);
  });
}

void InputVariableDialog::buildOut() {
  _shown = false;
  _fade.animateTo(0, kFadeMs, QEasingCurve::OutCubic);
}

void InputVariableDialog::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, int(std::lround(255 * 0.45 * _fade.value()))));
}

void InputVariableDialog::mousePressEvent(QMouseEvent *event) {
  // The dim layer takes every click: the preview behind stays untouched.
  event->accept();
}

void InputVariableDialog::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
}

void InputVariableDialog::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutBox();
}

void InputVariableDialog::layoutBox() {
  const int rowsHeight = _rowsArea ? _rowsArea->sizeHint().height() : 0;
  const int wanted = kHeaderHeight + 30 + rowsHeight + kFooterHeight + 10;
  const int most = int(std::lround(height() * 0.8));
  const int h = std::max(kMinBoxHeight, std::min(wanted, most));
  _box->setGeometry((width() - kBoxWidth) / 2, (height() - h) / 2, kBoxWidth, h);
}
