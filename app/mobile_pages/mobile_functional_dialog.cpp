/*
 * Builds phone-style dialogs and their text field, and shows them one at a time through a shared
 * overlay slot. Texts are first sized for the application's window, because a widget has no parent
 * yet when it is made; each remembers its size in sp, and layoutPanel() sizes it again for the
 * place where the dialog ends up. A resize drives that layout, which fixes the width first, then
 * arranges the actions, and only then takes the height. Closing goes through the slot, not through
 * the dialog object itself.
 */
#include "mobile_pages/mobile_functional_dialog.h"

#include "core/completion.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/ui_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kPanel(0x2C, 0x2C, 0x2E);
const QColor kFieldFrame(0x5A, 0x5A, 0x5A);
const QColor kError(0xFF, 0x45, 0x3A);
const QColor kMuted(0x9B, 0x9B, 0x9A);

// Gives the "#rrggbb" form for style sheets; an alpha value is dropped.
QString rgb(const QColor &color) {
  return color.name(QColor::HexRgb);
}

QString accent() {
  return rgb(QColor::fromRgba(ui_widgets::colors::orange));
}

// The units of the scale root the dialog sits in (the assistant's panel, say), else
// those of the application's window.
ui_widgets::DesignUnits unitsFor(const QWidget *widget) {
  for (const QWidget *at = widget; at; at = at->parentWidget()) {
    if (at->property(ui_widgets::DesignUnits::ScaleRootProperty).toBool())
      return ui_widgets::DesignUnits::of(at);
  }
  if (QWidget *root = shell::overlay_host::root())
    return ui_widgets::DesignUnits::of(root);
  return ui_widgets::DesignUnits::of(widget);
}

// show(), closeTopmost() and shown() all work on this one slot, so closing needs no pointer to the
// dialog.
shell::OverlayControllers &dialogSlot() {
  static shell::OverlayControllers slot;
  return slot;
}

QFont dialogFont(qreal sp) {
  QFont font(globals::fontFamily());
  // QFont accepts only pixel sizes above zero, hence the lower bound of 1 for very small scales.
  font.setPixelSize(std::max(1, qRound(unitsFor(nullptr).sp(sp))));
  return font;
}

// The property that keeps a text's size in sp, so the dialog can size it again for the
// place it is shown in.
constexpr const char *kDialogSpProperty = "dialogSp";

// Use this rather than setFont() alone for text in a dialog: without the property, layoutPanel()
// leaves the font at the size it had when it was made.
void setDialogFont(QWidget *widget, qreal sp) {
  widget->setFont(dialogFont(sp));
  widget->setProperty(kDialogSpProperty, sp);
}

}  // namespace

// The text field.

DialogTextField::DialogTextField(const QString &initialText, std::function<void(const QString &)> onChanged,
                                 std::function<void(const QString &)> onSubmitted, const Options &options,
                                 QWidget *parent)
    : QWidget(parent),
      _maxLength(options.maxLength),
      _onChanged(std::move(onChanged)),
      _onSubmitted(std::move(onSubmitted)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  if (!options.labelText.isEmpty()) {
    auto *label = new QLabel(options.labelText, this);
    setDialogFont(label, 12);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(kMuted)));
    column->addWidget(label);
  }
  _controller = new QLineEdit(this);
  // The limit is set before the text so that it applies to the initial text as well: with a limit
  // of 5, "abcdefg" starts as "abcde" and the counter as "5/5".
  if (_maxLength)
    _controller->setMaxLength(std::max(0, *_maxLength));
  _controller->setText(initialText);
  _controller->setPlaceholderText(options.hint);
  _controller->setInputMethodHints(options.keyboardType);
  setDialogFont(_controller, 14);
  // Lets the field see the editor's focus changes, on which the frame's colour and width depend.
  _controller->installEventFilter(this);
  column->addWidget(_controller);
  auto *below = new QHBoxLayout;
  below->setSpacing(8);
  if (!options.errorText.isEmpty()) {
    // The pointer is kept because restyle() holds the frame red as long as there is an error
    // label.
    _error = new QLabel(options.errorText, this);
    _error->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(kError)));
    setDialogFont(_error, 12);
    below->addWidget(_error, 1);
  } else if (!options.helperText.isEmpty()) {
    auto *helper = new QLabel(options.helperText, this);
    helper->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(kMuted)));
    setDialogFont(helper, 12);
    below->addWidget(helper, 1);
  } else {
    below->addStretch(1);
  }
  if (_maxLength) {
    _counter = new QLabel(counterText(), this);
    _counter->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(kMuted)));
    setDialogFont(_counter, 12);
    below->addWidget(_counter, 0, Qt::AlignRight);
  }
  if (below->count() > 1 || _error || _counter)
    column->addLayout(below);
  else
    delete below;
  // Connected after the initial text is set, so that text is not reported as an edit. Later
  // changes made in code through editor() are reported like typing. The counter is renewed first,
  // so the callback already finds it up to date.
  connect(_controller, &QLineEdit::textChanged, this, [this](const QString &text) {
    if (_counter)
      _counter->setText(counterText());
    if (_onChanged)
      _onChanged(text);
  });
  connect(_controller, &QLineEdit::returnPressed, this, [this] {
    if (_onSubmitted)
      _onSubmitted(_controller->text());
  });
  restyle();
}

void DialogTextField::setInitialText(const QString &) {
  // The editor was made once from the first initial text; the user's text stays.
}

QString DialogTextField::text() const {
  return _controller->text();
}

// Counts UTF-16 units, as QString::size() does, so a character outside the basic plane, such as
// many emoji, counts as two.
QString DialogTextField::counterText() const {
  if (!_maxLength)
    return {};
  return QStringLiteral("%1/%2").arg(_controller->text().size()).arg(*_maxLength);
}

bool DialogTextField::eventFilter(QObject *watched, QEvent *event) {
  // Only looks on; the event is passed along so that the editor still handles its focus as usual.
  if (watched == _controller && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    restyle();
  return QWidget::eventFilter(watched, event);
}

void DialogTextField::restyle() {
  const bool focused = _controller->hasFocus();
  // An error outranks the focus for the colour, but the width still follows the focus: a focused
  // field with an error has a 2 px red frame, an unfocused one without an error a 1 px grey frame.
  const QString frame = _error ? rgb(kError) : focused ? accent() : rgb(kFieldFrame);
  _controller->setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; color: white; border: %1px solid "
                     "%2; border-radius: 6px; padding: 8px 10px; }")
          .arg(focused ? 2 : 1)
          .arg(frame));
}

// The dialog frame.

MobileFunctionalDialog::MobileFunctionalDialog(QWidget *title, QWidget *content,
                                               const QList<QWidget *> &actions, bool showCloseButton,
                                               QWidget *parent)
    : QWidget(parent), _actions(actions) {
  // The widgets nest as dialog, panel, scroll area and column. The panel carries the rounded
  // background and the column all the contents, so the title and the actions scroll along with the
  // content.
  setAttribute(Qt::WA_NoSystemBackground);
  _panel = new QWidget(this);
  _panel->setObjectName(QStringLiteral("mobileFunctionalDialogPanel"));
  _panel->setAttribute(Qt::WA_StyledBackground);
  _panel->setStyleSheet(
      QStringLiteral("#mobileFunctionalDialogPanel { background: %1; border-radius: 12px; }")
          .arg(rgb(kPanel)));
  auto *outer = new QVBoxLayout(_panel);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *scroll = new QScrollArea(_panel);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  outer->addWidget(scroll);
  // Made without a parent, since the scroll area takes ownership of it in setWidget() at the end,
  // once its layout is in place.
  _column = new QWidget;
  auto *column = new QVBoxLayout(_column);
  const ui_widgets::DesignUnits u = unitsFor(this);
  const int pad = qRound(u.w(20));
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(qRound(u.h(16)));
  auto *titleRow = new QHBoxLayout;
  if (title)
    titleRow->addWidget(title, 1);
  else
    titleRow->addStretch(1);
  if (showCloseButton) {
    _close = new QToolButton(_column);
    _close->setText(QStringLiteral("✕"));
    _close->setToolTip(i18n::tr(QStringLiteral("cancel")));
    _close->setAutoRaise(true);
    _close->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; font-size: 16px; }"));
    connect(_close, &QToolButton::clicked, this, [] { closeTopmost(); });
    titleRow->addWidget(_close, 0, Qt::AlignTop);
  }
  column->addLayout(titleRow);
  if (content)
    column->addWidget(content);
  // The horizontal policy set below makes the row disregard the buttons' size hints, but
  // sizeHint() itself still tells the width of a label, and arrangeActions() relies on that.
  // Without actions the row pointer stays null.
  if (!actions.isEmpty()) {
    auto *row = new QHBoxLayout;
    row->setSpacing(qRound(u.w(12)));
    for (QWidget *action : actions) {
      // Equal shares whatever the labels' lengths (arrangeActions stacks them when one is cut).
      action->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      row->addWidget(action, 1);
    }
    column->addLayout(row);
    _actionRow = row;
  }
  scroll->setWidget(_column);
}

QLabel *MobileFunctionalDialog::titleText(const QString &text) {
  auto *label = new QLabel(text);
  setDialogFont(label, 16);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
  return label;
}

DialogTextField *MobileFunctionalDialog::textField(const QString &initialText,
                                                   std::function<void(const QString &)> onChanged,
                                                   std::function<void(const QString &)> onSubmitted,
                                                   const DialogTextField::Options &options) {
  return new DialogTextField(initialText, std::move(onChanged), std::move(onSubmitted), options);
}

// Whether the button works is settled here, once: an empty callback disables it for good unless
// the caller enables it, and no click handler is connected then. The disabled fill is the accent
// at half its brightness.
QPushButton *MobileFunctionalDialog::primaryButton(const QString &label, std::function<void()> onPressed) {
  auto *button = new QPushButton(label);
  setDialogFont(button, 14);
  button->setMinimumHeight(qRound(unitsFor(nullptr).h(40)));
  const bool enabled = static_cast<bool>(onPressed);
  button->setEnabled(enabled);
  const QColor fill = enabled ? QColor::fromRgba(ui_widgets::colors::orange)
                              : QColor::fromRgba(ui_widgets::colors::orange).darker(200);
  button->setStyleSheet(
      QStringLiteral(
          "QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 0 12px; }")
          .arg(rgb(fill), enabled ? QStringLiteral("white") : rgb(kMuted)));
  if (enabled)
    QObject::connect(button, &QPushButton::clicked, button, [onPressed] { onPressed(); });
  return button;
}

// Stays enabled without a callback, and a press then has no effect. It does not close the dialog
// by itself; the callback has to do that.
QPushButton *MobileFunctionalDialog::cancelButton(std::function<void()> onPressed) {
  auto *button = new QPushButton(i18n::tr(QStringLiteral("cancel")));
  setDialogFont(button, 14);
  button->setMinimumHeight(qRound(unitsFor(nullptr).h(40)));
  button->setStyleSheet(
      QStringLiteral("QPushButton { background: transparent; color: white; border: 1px solid %1; "
                     "border-radius: 8px; padding: 0 12px; }")
          .arg(rgb(kMuted)));
  QObject::connect(button, &QPushButton::clicked, button, [onPressed] {
    if (onPressed)
      onPressed();
  });
  return button;
}

// The slot takes over the dialog, so callers must not keep using their pointer once it has been
// closed.
core::Completion MobileFunctionalDialog::show(std::unique_ptr<MobileFunctionalDialog> dialog) {
  return dialogSlot().showOverlay(std::move(dialog));
}

void MobileFunctionalDialog::closeTopmost() {
  dialogSlot().hideOverlay();
}

MobileFunctionalDialog *MobileFunctionalDialog::shown() {
  // Null when the slot is empty or holds something other than a MobileFunctionalDialog.
  return dialogSlot().shown() ? qobject_cast<MobileFunctionalDialog *>(dialogSlot().entry()) : nullptr;
}

// The order matters: fonts decide the size hints, the width decides how text wraps and whether the
// actions fit, and the height follows from both. With one pixel per unit in a 400 x 800 host, the
// edge is 20 and the width min(360, 360) = 360; contents 300 px tall then put the panel at (20,
// 250).
void MobileFunctionalDialog::layoutPanel() {
  const ui_widgets::DesignUnits u = unitsFor(this);
  // The search goes down through all levels, so it also reaches texts inside the caller's content.
  // Widgets without the property keep their font.
  for (QWidget *child : findChildren<QWidget *>()) {
    const QVariant sp = child->property(kDialogSpProperty);
    if (sp.isValid()) {
      QFont font = child->font();
      font.setPixelSize(std::max(1, qRound(u.sp(sp.toReal()))));
      child->setFont(font);
    }
  }
  const int edge = qRound(u.w(20));
  // On a host narrower than the wanted width the edges win: 320 px leaves 280. The bound of 1
  // keeps the width positive while the dialog still has next to no size.
  const int width = std::max(1, std::min(qRound(u.w(_maxWidthUnits)), this->width() - 2 * edge));
  _column->setFixedWidth(width);
  arrangeActions(width);
  _column->adjustSize();
  // Only as tall as the contents; scrolls beyond the screen.
  const int tallest = std::min(this->height() - 2 * edge, qRound(this->height() * _maxHeightFraction));
  const int height = std::min(_column->sizeHint().height(), std::max(1, tallest));
  _panel->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

// Compares each button's own wish with an equal share of the row. For a column of 360 with margins
// of 20, two actions and a gap of 12, the room is 360 - 40 - 12 = 308 and the share 154; one label
// needing 170 is enough to stack them all. The check runs at each layout, so a wider dialog goes
// back to one row.
void MobileFunctionalDialog::arrangeActions(int columnWidth) {
  if (!_actionRow || _actions.isEmpty()) {
    return;
  }
  // The margins are read from the layout rather than computed anew, so the room matches what the
  // constructor really set.
  const QMargins margins = _column->layout()->contentsMargins();
  const int count = int(_actions.size());
  const int room = columnWidth - margins.left() - margins.right() - (count - 1) * _actionRow->spacing();
  const int share = room / count;
  const bool fits = std::all_of(_actions.begin(), _actions.end(), [share](const QWidget *action) {
    return action->sizeHint().width() <= share;
  });
  _actionRow->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void MobileFunctionalDialog::resizeEvent(QResizeEvent *) {
  layoutPanel();
}

void MobileFunctionalDialog::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 140));
}

void MobileFunctionalDialog::mousePressEvent(QMouseEvent *event) {
  // Modal: presses on the backdrop go nowhere, unless they close the dialog.
  event->accept();
  // closeTopmost() closes whatever the slot holds, so the test against shown() keeps a dialog that
  // is no longer the current one from closing its successor.
  if (_dismissOnBackdrop && !_panel->geometry().contains(event->position().toPoint()) && shown() == this)
    closeTopmost();
}

void MobileFunctionalDialog::keyPressEvent(QKeyEvent *event) {
  // With dismissal off, Escape is not consumed here and takes the default path of QWidget, which
  // leaves it to the parent.
  if (_dismissOnBackdrop && event->key() == Qt::Key_Escape && shown() == this) {
    event->accept();
    closeTopmost();
    return;
  }
  QWidget::keyPressEvent(event);
}
