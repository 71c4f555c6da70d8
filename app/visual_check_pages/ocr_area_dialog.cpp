/*
 * Builds the full-window modal editor for recognition, print-offset and print-check boxes and
 * hands its result to a coroutine. The widgets keep almost nothing of their own: clicks, typed
 * text and keys go into one OcrAreaDialogState, whose change signals bring control back to refresh
 * and refreshView, which restyle the widgets and rebuild the cards when needed. The ways out lead
 * through finish, or through the destructor if the window dies first, and each settles a shared
 * outcome once. The canvas is given the same state, so a box hovered on either side can be shown
 * on both.
 */
#include "visual_check_pages/ocr_area_dialog.h"

#include "core/number_entry.h"
#include "core/service_locator.h"
#include "core/timer.h"
#include "i18n/app_localization.h"
#include "shell/popup_hold.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/filter_validator.h"
#include "shell/widgets/whole_text.h"
#include "visual_check/shared_outcome.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/ocr_area_canvas.h"
#include "visual_check_pages/ocr_area_dropdown.h"
#include "visual_check_pages/ocr_area_state.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace ocr_area_dialog {

namespace {

// Points at the dialog constructed last. finish clears it by hand, because the object lives on
// until its deferred deletion and a plain QPointer would still report it as open in between.
QPointer<OcrAreaDialog> g_open;

// These dynamic properties tie widgets back to the model. The first holds the box id on a card,
// and eventFilter also uses its presence to tell cards from other frames; the second names a
// card's dropdown so that cardMenu can find it.
const char *const kBoxIdProperty = "ocrAreaBoxId";
const char *const kMenuProperty = "ocrAreaMenu";

QString lang(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

QString modeTitle(DrawMode mode) {
  switch (mode) {
    case DrawMode::ocr:
      return QStringLiteral("OCR");
    case DrawMode::offset:
      return lang("visualCheckPrintOffset");
    case DrawMode::printCheck:
      return lang("visualCheckContentCheck");
  }
  // Reached only by a value outside the enumerators. The switch has no default label, so a
  // compiler that warns about unhandled enumerators will point here when a mode is added; the
  // other switches over DrawMode work the same way.
  return {};
}

QString modeListTitle(DrawMode mode) {
  switch (mode) {
    case DrawMode::ocr:
      return lang("visualCheckOcrRegions");
    case DrawMode::offset:
      return lang("visualCheckOffsetRegions");
    case DrawMode::printCheck:
      return lang("visualCheckCheckRegions");
  }
  return {};
}

// The bold part fills the third placeholder or leaves it empty. Callers that restyle a label later
// replace this whole sheet, so they must repeat its colour, size and transparent background, as
// refresh does for the status line.
QLabel *editorLabel(const QString &value, int px, const QString &colour, QWidget *parent, bool bold = false) {
  auto *label = new QLabel(value, parent);
  label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; %3 background: transparent;")
                           .arg(colour)
                           .arg(px)
                           .arg(bold ? QStringLiteral("font-weight: 600;") : QString()));
  return label;
}

// Without a focus policy a click leaves the keyboard focus where it was, for example in a
// tolerance field, so pressing a button does not change which widget receives the next key.
QPushButton *flatButton(const QString &label, const QString &style, QWidget *parent) {
  auto *button = new QPushButton(label, parent);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  button->setStyleSheet(style);
  return button;
}

// Tells whether the controller holds a template for the mode shown. refresh uses it to offer the
// clear button only where there is something to clear.
bool holdsTemplateOf(const VisualCheckController &c, DrawMode mode) {
  switch (mode) {
    case DrawMode::ocr:
      return c.currentOcrTemplate.has_value();
    case DrawMode::offset:
      return c.currentOffsetTemplate.has_value();
    case DrawMode::printCheck:
      return c.currentPrintCheckTemplate.has_value();
  }
  return false;
}

InspectionViewMode viewModeOf(DrawMode mode) {
  switch (mode) {
    case DrawMode::ocr:
      return InspectionViewMode::ocr;
    case DrawMode::offset:
      return InspectionViewMode::offset;
    case DrawMode::printCheck:
      return InspectionViewMode::printCheck;
  }
  return InspectionViewMode::ocr;
}

// Gives the text on a card's role menu. A compare box names its anchor by position, counted from
// 1, so an anchor that is third in the list reads as box 3. If the anchor id is unset or no longer
// in the list, the text falls back to the recognise-only one.
QString roleLabel(const OcrBoxDraft &box, const QList<OcrBoxDraft> &list) {
  switch (box.role) {
    case OcrBoxRole::standalone:
      return lang("visualCheckRecognizeOnly");
    case OcrBoxRole::baseline:
      return lang("visualCheckUseAsAnchor");
    case OcrBoxRole::compare:
      for (int i = 0; i < list.size(); ++i)
        if (box.baselineId && list[i].id == *box.baselineId)
          return i18n::tr(QStringLiteral("visualCheckCompareWithBox"),
                          {{QStringLiteral("box"), QString::number(i + 1)}});
      return lang("visualCheckRecognizeOnly");
  }
  return {};
}

QLineEdit *decimalField(const QString &value, QWidget *parent) {
  auto *field = new QLineEdit(value, parent);
  // The program's number-entry rule first ("," or "." is the mark, kept as "."), then
  // the field's own form.
  field->setValidator(new ui_widgets::FilterValidator(
      field, {number_entry::decimalEdit, [](const QString &old, const QString &next) {
                // Each digit part may be empty, so half-typed text such as "", "-" or "1." is let
                // through, while a second mark as in "1.2.3" gives back the old text. The field
                // can therefore hold something that is not yet a number, and whoever reads the
                // text has to allow for that.
                static const QRegularExpression form(QStringLiteral("^-?[0-9]*[.]?[0-9]*$"));
                return form.match(next).hasMatch() ? next : old;
              }}));
  field->setFixedHeight(34);
  field->setStyleSheet(
      QStringLiteral("QLineEdit { color: white; background: #2A2A30; border: 1px solid #55555C;"
                     " border-radius: 6px; padding: 0 8px; font-size: 14px; }"));
  return field;
}

// A field with its suffix and, when given, a label before it.
QWidget *fieldRow(const QString &label, QLineEdit *field, const QString &suffix, QWidget *parent) {
  auto *row = new QWidget(parent);
  auto *h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  if (!label.isEmpty())
    h->addWidget(editorLabel(label, 14, QStringLiteral("#C8C8C8"), row, true));
  field->setParent(row);
  h->addWidget(field, 1);
  h->addWidget(editorLabel(suffix, 14, QStringLiteral("#A0A0A0"), row));
  return row;
}

// A box card: its border turns blue and thicker over 120 ms while its box is hovered.
class BoxCard : public QFrame {
 public:
  BoxCard() {
    connect(&_hover, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  }
  // refresh calls this for each card on every state change, hover or not. Comparing with the
  // current target keeps a running fade from being started again when the hover state is the same.
  void setHovered(bool hovered) {
    const qreal target = hovered ? 1 : 0;
    if (_hover.target() != target)
      _hover.animateTo(target, 120);
  }
  qreal hoverAmount() const { return _hover.value(); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = _hover.value();
    const QColor grey(0x4A, 0x4A, 0x52), blue(0x3D, 0x8B, 0xFF);
    // Each channel moves in a straight line from grey to blue. At t = 0.5 red goes from 74 towards
    // 61 and gives 67, green from 74 towards 139 gives 106, and blue from 82 towards 255 gives
    // 168, with a pen 1.25 wide.
    const QColor border(int(grey.red() + (blue.red() - grey.red()) * t),
                        int(grey.green() + (blue.green() - grey.green()) * t),
                        int(grey.blue() + (blue.blue() - grey.blue()) * t));
    const qreal width = 1.0 + 0.5 * t;
    p.setPen(QPen(border, width));
    p.setBrush(QColor(0x26, 0x26, 0x2B));
    // The pen is centred on the outline, so the rectangle is drawn in by half the pen width on
    // each side. Without that the outer half of the border would be cut off at the widget's edge,
    // more visibly as it thickens.
    p.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 8, 8);
  }

 private:
  ui_widgets::ClockAnimation _hover{0};
};

// One line that ends in an ellipsis when it does not fit.
// The toolbar's hint, whole in the room the toolbar leaves it: on two lines, a
// little smaller, when one is too short.
class HintLine : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    ui_widgets::drawText(
        p, ui_widgets::wholeTextIn(text(), QRectF(rect()), font(), Qt::AlignVCenter | Qt::AlignLeft, 8));
  }
};

// Shows a button's tooltip 400 ms after the pointer entered it, in place of the
// platform's own delay.
class DelayedTooltip : public QObject {
 public:
  // The button is both parent and watched object, so the helper is destroyed with it, the stored
  // pointer stays valid for as long as the timer can fire, and callers can create one without
  // keeping it.
  DelayedTooltip(QWidget *button, QString text) : QObject(button), _button(button), _text(std::move(text)) {
    _timer.setSingleShot(true);
    connect(&_timer, &core::Timer::timeout, this, [this] {
      QToolTip::showText(_button->mapToGlobal(QPoint(0, _button->height() + 4)), _text, _button);
    });
    button->installEventFilter(this);
  }
  static constexpr qint64 DelayMs = 400;

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    switch (event->type()) {
      case QEvent::Enter:
        _timer.start(DelayMs);
        break;
      case QEvent::Leave:
      // Hide is handled like Leave because a button can vanish under a resting pointer; otherwise
      // a pending timer would show a tip for a widget that is no longer visible.
      case QEvent::Hide:
        _timer.stop();
        QToolTip::hideText();
        break;
      case QEvent::ToolTip:
        // Swallows the platform's own tooltip request so that only the timer decides when the tip
        // appears. The other events return false and still reach the button, which needs them for
        // its hover and click handling.
        return true;
      default:
        break;
    }
    return false;
  }

 private:
  QWidget *_button;
  QString _text;
  core::Timer _timer;
};

}  // namespace

// Held through a shared pointer by both the dialog and the coroutine waiting for it, so the result
// can still be read after the dialog has been deleted. An empty optional means the editor closed
// without a result.
struct OcrAreaDialog::Outcome {
  SharedOutcome<std::optional<OcrAreaDialogResult>> value;
};

OcrAreaDialog *openDialog() {
  return g_open.data();
}

// The order matters. The columns are built first, since refresh and refreshView write to the tabs,
// labels and buttons without checking them for null, and the canvas made along the way takes a
// reference to the state. Signals are connected next, and only then are the first layout and the
// first fill run by hand. The window may be null, in which case no resize is followed and place
// does nothing.
OcrAreaDialog::OcrAreaDialog(QWidget *window)
    : QWidget(window),
      _state(std::make_unique<OcrAreaDialogState>(
          core::ServiceLocator::instance().find<VisualCheckController>())),
      _outcome(std::make_shared<Outcome>()),
      _window(window) {
  g_open = this;
  setAttribute(Qt::WA_StyledBackground, false);
  // The pop-up cards wait while the editor is open: one would cover its footer.
  shell::PopupHold::instance().holdWhileOpen(this);
  setFocusPolicy(Qt::StrongFocus);
  _panel = new QFrame(this);
  _panel->setObjectName(QStringLiteral("ocrAreaPanel"));
  _panel->setStyleSheet(QStringLiteral("QFrame#ocrAreaPanel { background: #1E1E22; border-radius: 12px; }"));
  auto *column = new QVBoxLayout(_panel);
  column->setContentsMargins(24, 18, 24, 18);
  column->setSpacing(16);
  column->addWidget(buildHeader());
  auto *body = new QHBoxLayout;
  body->setSpacing(ColumnGap);
  body->addWidget(buildLeftColumn());
  body->addWidget(buildRightColumn(), 1);
  column->addLayout(body, 1);
  column->addWidget(buildFooter());

  connect(_state.get(), &OcrAreaDialogState::changed, this, &OcrAreaDialog::refresh);
  connect(_state.get(), &OcrAreaDialogState::viewChanged, this, &OcrAreaDialog::refreshView);
  // The controller is watched as well as the state because the clear button depends on the
  // templates the controller holds, and these can change without an edit in the dialog.
  connect(&_state->controller(), &VisualCheckController::changed, this, &OcrAreaDialog::refresh);
  if (window)
    window->installEventFilter(this);
  // The zoom and hand keys act wherever the focus is inside the dialog.
  qApp->installEventFilter(this);
  place();
  refresh();
  refreshView();
  show();
  raise();
  // eventFilter passes on only keys sent to the dialog or something inside it, so the dialog takes
  // the focus at once; the shortcuts then work before anything has been clicked.
  setFocus();
}

OcrAreaDialog::~OcrAreaDialog() {
  // Taken off before anything else so that application-wide events stop coming through
  // eventFilter, which uses the state, before that state is disposed of below.
  qApp->removeEventFilter(this);
  // Gone with its window: whoever waits for it learns it closed without a result.
  if (!_finished) {
    _finished = true;
    // Clears the global only if it still refers to this dialog, so that the end of an older dialog
    // does not hide a newer one from openDialog.
    if (g_open == this)
      g_open = nullptr;
    _state->dispose();
    _outcome->value.set(std::nullopt);
  }
}

// Covers the whole window with the dialog and centres the panel in it. A 1000 by 800 window gives
// a panel of 850 by 704 at (75, 48), unless the maximum sizes cap it. It runs once at construction
// and again on each resize of the window.
void OcrAreaDialog::place() {
  if (!_window)
    return;
  setGeometry(_window->rect());
  const int w = std::min(int(_window->width() * 0.85), MaxPanelWidth);
  const int h = std::min(int(_window->height() * 0.88), MaxPanelHeight);
  _panel->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

QWidget *OcrAreaDialog::buildHeader() {
  auto *header = new QWidget(_panel);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(24);
  for (DrawMode mode : {DrawMode::ocr, DrawMode::offset, DrawMode::printCheck}) {
    // The style is left empty because it depends on which tab is active; refresh sets it for the
    // three tabs each time. Both places index _tabs by the mode's integer value, so the array has
    // to cover the enumerators' values.
    auto *tabButton = flatButton(modeTitle(mode), {}, header);
    connect(tabButton, &QPushButton::clicked, this, [this, mode] {
      if (_state->mode() != mode)
        _state->switchMode(mode);
    });
    _tabs[int(mode)] = tabButton;
    row->addWidget(tabButton);
  }
  row->addStretch(1);
  _close = flatButton(QStringLiteral("✕"),
                      QStringLiteral("QPushButton { color: #C8C8C8; font-size: 20px; border: none;"
                                     " background: transparent; }"),
                      header);
  _close->setFixedSize(32, 32);
  connect(_close, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
  row->addWidget(_close);
  return header;
}

QWidget *OcrAreaDialog::buildLeftColumn() {
  auto *left = new QWidget(_panel);
  left->setFixedWidth(LeftColumnWidth);
  auto *column = new QVBoxLayout(left);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto *titleRow = new QHBoxLayout;
  _listTitle = editorLabel({}, 16, QStringLiteral("#FFFFFF"), left, true);
  titleRow->addWidget(_listTitle);
  titleRow->addStretch(1);
  _clearAll = flatButton(lang("clearAll"),
                         QStringLiteral("QPushButton { color: #3D8BFF; font-size: 14px; border: none;"
                                        " background: transparent; }"),
                         left);
  connect(_clearAll, &QPushButton::clicked, this, [this] { _state->clearAllBoxes(); });
  titleRow->addWidget(_clearAll);
  column->addLayout(titleRow);
  // The form and the list get slots of their own, so rebuildList can exchange either one without
  // disturbing the title above or the hint below. The list slot has the stretch and takes the
  // height the form leaves.
  _formSlot = new QVBoxLayout;
  _formSlot->setContentsMargins(0, 0, 0, 0);
  column->addLayout(_formSlot);
  _listSlot = new QVBoxLayout;
  _listSlot->setContentsMargins(0, 0, 0, 0);
  column->addLayout(_listSlot, 1);
  auto *hint = editorLabel(lang("visualCheckDrawBoxHint"), 13, QStringLiteral("#8C8C8C"), left);
  hint->setWordWrap(true);
  column->addWidget(hint);
  return left;
}

QWidget *OcrAreaDialog::buildRightColumn() {
  auto *right = new QWidget(_panel);
  auto *column = new QVBoxLayout(right);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto *toolbar = new QWidget(right);
  toolbar->setFixedHeight(30);
  auto *row = new QHBoxLayout(toolbar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(editorLabel(lang("visualCheckPreview"), 15, QStringLiteral("#FFFFFF"), toolbar, true));
  _hint = new HintLine(toolbar);
  _hint->setStyleSheet(QStringLiteral("color: #8C8C8C; font-size: 12px; background: transparent;"));
  _hint->setMinimumWidth(0);
  // An ignored width hint, together with the zero minimum, keeps a long translated text from
  // widening the toolbar and pushing the zoom controls out. The label takes the space that is
  // left, and HintLine fits the text into it.
  _hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(_hint, 1);
  _zoomText = editorLabel({}, 13, QStringLiteral("#C8C8C8"), toolbar);
  row->addWidget(_zoomText);
  _reset = flatButton(lang("reset"),
                      QStringLiteral("QPushButton { color: #3D8BFF; font-size: 13px; border: none;"
                                     " background: transparent; text-decoration: underline; }"),
                      toolbar);
  connect(_reset, &QPushButton::clicked, this, [this] { _state->resetZoom(); });
  row->addWidget(_reset);
  const auto iconButton = [&](const QString &glyph, const QString &tip) {
    auto *b = flatButton(glyph, {}, toolbar);
    b->setFixedSize(26, 26);
    b->setAccessibleName(tip);
    new DelayedTooltip(b, tip);
    row->addWidget(b);
    return b;
  };
  // The two zoom factors are reciprocals, 0.8 × 1.25 = 1, so as long as the state does not limit
  // the zoom, one step out undoes one step in.
  connect(iconButton(QStringLiteral("−"), lang("visualCheckZoomOut")), &QPushButton::clicked, this,
          [this] { _state->zoomBy(0.8); });
  connect(iconButton(QStringLiteral("+"), lang("visualCheckZoomIn")), &QPushButton::clicked, this,
          [this] { _state->zoomBy(1.25); });
  _hand = iconButton(QStringLiteral("✋"), lang("visualCheckHandPan"));
  connect(_hand, &QPushButton::clicked, this, [this] { _state->toggleHandMode(); });
  column->addWidget(toolbar);
  _canvas = new OcrAreaCanvas(*_state, right);
  column->addWidget(_canvas, 1);
  _status = editorLabel({}, 13, QStringLiteral("#8C8C8C"), right);
  column->addWidget(_status);
  return right;
}

QWidget *OcrAreaDialog::buildFooter() {
  auto *footer = new QWidget(_panel);
  auto *row = new QHBoxLayout(footer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  _clearTemplate =
      flatButton(lang("visualCheckClearTemplate"),
                 QStringLiteral("QPushButton { color: #FF5A5A; background: transparent;"
                                " border: 1px solid #8B1E1E; border-radius: 6px; font-size: 14px; }"),
                 footer);
  _clearTemplate->setFixedSize(132, 40);
  connect(_clearTemplate, &QPushButton::clicked, this, &OcrAreaDialog::requestClearTemplate);
  row->addWidget(_clearTemplate);
  row->addStretch(1);
  _cancel = flatButton(lang("DEF_LANG_CANCEL_2"),
                       QStringLiteral("QPushButton { color: white; background: #4A4A52; border: none;"
                                      " border-radius: 6px; font-size: 14px; }"),
                       footer);
  _cancel->setFixedSize(96, 40);
  connect(_cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
  row->addWidget(_cancel);
  _confirm = flatButton(lang("DEF_LANG_YES"),
                        QStringLiteral("QPushButton { color: white; background: #3D8BFF; border: none;"
                                       " border-radius: 6px; font-size: 14px; font-weight: 600; }"),
                        footer);
  _confirm->setFixedSize(108, 40);
  connect(_confirm, &QPushButton::clicked, this, &OcrAreaDialog::confirm);
  row->addWidget(_confirm);
  return footer;
}

// Makes the input form above the list, or returns null in OCR mode, which has none. The fields
// start from the texts in the state and write each edit straight back, so a rebuild or a change of
// mode does not lose what was typed.
QWidget *OcrAreaDialog::buildForm() {
  // Cleared before the early return, so that after a change of mode these pointers do not refer to
  // fields of the form that rebuildList has just retired.
  _tolX = _tolY = _threshold = nullptr;
  const DrawMode mode = _state->mode();
  if (mode == DrawMode::ocr)
    return nullptr;
  auto *form = new QWidget(_panel);
  auto *column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  if (mode == DrawMode::offset) {
    column->addWidget(
        editorLabel(lang("visualCheckOffsetTolerance"), 14, QStringLiteral("#FFFFFF"), form, true));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    _tolX = decimalField(_state->tolXText, form);
    _tolY = decimalField(_state->tolYText, form);
    // This assigns the state's member directly and raises no signal of its own, so typing does not
    // run refresh and the field being edited is not replaced under the cursor.
    connect(_tolX, &QLineEdit::textChanged, this, [this](const QString &t) { _state->tolXText = t; });
    connect(_tolY, &QLineEdit::textChanged, this, [this](const QString &t) { _state->tolYText = t; });
    row->addWidget(fieldRow(QStringLiteral("X"), _tolX, QStringLiteral("mm"), form));
    row->addWidget(fieldRow(QStringLiteral("Y"), _tolY, QStringLiteral("mm"), form));
    column->addLayout(row);
  } else {
    column->addWidget(
        editorLabel(QStringLiteral("Difference tolerance (%)"), 14, QStringLiteral("#FFFFFF"), form, true));
    auto *line =
        editorLabel(QStringLiteral("A region fails when its differing area exceeds this percentage (0–100)."),
                    12, QStringLiteral("#A0A0A0"), form);
    line->setWordWrap(true);
    column->addWidget(line);
    _threshold = decimalField(_state->thresholdText, form);
    connect(_threshold, &QLineEdit::textChanged, this,
            [this](const QString &t) { _state->thresholdText = t; });
    column->addWidget(fieldRow({}, _threshold, QStringLiteral("%"), form));
  }
  return form;
}

// Builds one card from the box at this position as it is now. The card is a snapshot: its title
// number, texts and menus do not update themselves, and a change to them shows when
// structureSignature differs and the list is rebuilt. It is returned without a parent, which
// rebuildList then gives it.
QFrame *OcrAreaDialog::buildBoxCard(int position) {
  const QList<OcrBoxDraft> &list = _state->boxes();
  const OcrBoxDraft box = list[position];
  // The callbacks capture the id and not the position, because positions shift when an earlier box
  // is removed while the id still names the same box.
  const int id = box.id;
  auto *card = new BoxCard;
  card->setObjectName(QStringLiteral("ocrAreaCard"));
  card->setProperty(kBoxIdProperty, id);
  card->installEventFilter(this);
  auto *column = new QVBoxLayout(card);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(8);

  auto *head = new QHBoxLayout;
  auto *title = editorLabel(lang("visualCheckBox") + QLatin1Char(' ') + QString::number(position + 1), 14,
                            QStringLiteral("#FFFFFF"), card, true);
  title->setObjectName(QStringLiteral("cardTitle"));
  head->addWidget(title);
  if (box.role == OcrBoxRole::baseline) {
    auto *badge = editorLabel(lang("visualCheckAnchor"), 11, QStringLiteral("#3D8BFF"), card);
    badge->setStyleSheet(badge->styleSheet() +
                         QStringLiteral("border: 1px solid #3D8BFF; border-radius: 4px; padding: 1px 6px;"));
    head->addWidget(badge);
  }
  head->addStretch(1);
  auto *remove = flatButton(QStringLiteral("✕"),
                            QStringLiteral("QPushButton { color: #A0A0A0; font-size: 14px; border: none;"
                                           " background: transparent; }"),
                            card);
  remove->setObjectName(QStringLiteral("cardRemove"));
  remove->setFixedSize(24, 24);
  connect(remove, &QPushButton::clicked, this, [this, id] { _state->removeBox(id); });
  head->addWidget(remove);
  column->addLayout(head);

  const auto menu = [&](const QString &which, DropdownTrigger *trigger) {
    trigger->setProperty(kMenuProperty, which);
    trigger->setParent(card);
    return trigger;
  };
  // The menu callbacks hold this guarded pointer and test it before each use, so an entry chosen
  // after the dialog has been destroyed does nothing instead of reaching a deleted object.
  const QPointer<OcrAreaDialog> self(this);
  switch (_state->mode()) {
    case DrawMode::ocr: {
      auto *row = new QHBoxLayout;
      row->setSpacing(10);
      row->addWidget(
          menu(QStringLiteral("type"),
               new DropdownTrigger(
                   box.type == OcrBoxType::barcode ? lang("visualCheckBarcode") : lang("visualCheckText"),
                   false,
                   [self, id] {
                     return QList<DropdownEntry>{{lang("visualCheckText"), false, [self, id] {
                                                    if (self)
                                                      self->_state->setType(id, OcrBoxType::text);
                                                  }}};
                   })),
          1);
      // The anchors are those of the list when the card is built.
      QList<std::pair<int, int>> anchors;  // (number, id)
      // Collects the other boxes that act as anchors; a box is not offered itself. If the first
      // box is an anchor with id 4, the cards of the others get the pair (1, 4): the 1 is shown in
      // the menu and the 4 is stored as the reference.
      for (int i = 0; i < list.size(); ++i)
        if (list[i].id != id && list[i].role == OcrBoxRole::baseline)
          anchors.append({i + 1, list[i].id});
      // Returns a callback bound to one choice, so that each menu entry carries its own role and
      // anchor id. It captures by value, since the entries are used long after this function's
      // locals are gone.
      const auto choose = [self, id](RoleChoice choice) {
        return [self, id, choice] {
          if (self)
            self->_state->applyRoleChoice(id, choice);
        };
      };
      row->addWidget(
          menu(QStringLiteral("role"),
               new DropdownTrigger(
                   roleLabel(box, list), box.role == OcrBoxRole::baseline,
                   [anchors, choose] {
                     QList<DropdownEntry> entries{{lang("visualCheckRecognizeOnly"), false,
                                                   choose({OcrBoxRole::standalone, std::nullopt})},
                                                  {lang("visualCheckUseAsAnchor"), true,
                                                   choose({OcrBoxRole::baseline, std::nullopt})}};
                     for (const auto &[number, anchorId] : anchors)
                       entries.append({i18n::tr(QStringLiteral("visualCheckCompareWithBox"),
                                                {{QStringLiteral("box"), QString::number(number)}}),
                                       false, choose({OcrBoxRole::compare, anchorId})});
                     return entries;
                   })),
          1);
      column->addLayout(row);
      auto *rotationRow = new QHBoxLayout;
      rotationRow->addWidget(editorLabel(lang("visualCheckRotation"), 13, QStringLiteral("#C8C8C8"), card));
      auto *rotation =
          menu(QStringLiteral("rotation"),
               new DropdownTrigger(
                   QString::number(box.rotation) + QStringLiteral("°"), box.rotation != 0, [self, id] {
                     QList<DropdownEntry> entries;
                     for (int deg : {0, 90, 180, 270})
                       entries.append({QString::number(deg) + QStringLiteral("°"), deg != 0, [self, id, deg] {
                                         if (self)
                                           self->_state->setRotation(id, deg);
                                       }});
                     return entries;
                   }));
      rotation->setFixedWidth(120);
      rotationRow->addWidget(rotation);
      rotationRow->addStretch(1);
      column->addLayout(rotationRow);
      break;
    }
    case DrawMode::offset: {
      const auto set = [self, id](OffsetRole role) {
        return [self, id, role] {
          if (self)
            self->_state->setOffsetRole(id, role);
        };
      };
      column->addWidget(menu(
          QStringLiteral("offsetRole"),
          new DropdownTrigger(box.offsetRole == OffsetRole::baseline ? lang("visualCheckUseAsAnchor")
                                                                     : lang("visualCheckCheckOffset"),
                              box.offsetRole == OffsetRole::baseline, [set] {
                                return QList<DropdownEntry>{
                                    {lang("visualCheckUseAsAnchor"), true, set(OffsetRole::baseline)},
                                    {lang("visualCheckCheckOffset"), false, set(OffsetRole::checkOffset)}};
                              })));
      break;
    }
    // Print-check boxes have nothing to choose per box, so their card is only the title row with
    // its remove button.
    case DrawMode::printCheck:
      break;
  }
  return card;
}

// Sums up what the cards show, so that refresh can tell a structural change from a mere hover or
// status change. A box with id 7, no anchor and a rotation of 90 adds
// "|7,type,role,-1,90,offsetRole" with the enums as numbers. The boxes are listed in order, so a
// shift in numbering counts too. Anything new that a card displays must be added here, or the card
// will go stale.
QString OcrAreaDialog::structureSignature() const {
  QString sig = QString::number(int(_state->mode()));
  for (const OcrBoxDraft &b : _state->boxes())
    sig += QStringLiteral("|%1,%2,%3,%4,%5,%6")
               .arg(b.id)
               .arg(int(b.type))
               .arg(int(b.role))
               .arg(b.baselineId.value_or(-1))
               .arg(b.rotation)
               .arg(int(b.offsetRole));
  return sig;
}

// Replaces the form and the whole list to match the state. Building everything anew keeps the
// cards in the same order as the state's boxes, which the position-based lookups such as cardTitle
// rely on.
void OcrAreaDialog::rebuildList() {
  // Old parts go after this event: a menu of a card may be the sender.
  const auto retire = [](QWidget *old) {
    if (!old)
      return;
    // Hidden before it loses its parent, because a widget without a parent is a window of its own.
    // Leaving the parent also takes it out of the slot's layout at once, so the replacement does
    // not share the space with it until the deletion runs.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
  };
  retire(_form);
  _form = buildForm();
  if (_form)
    _formSlot->addWidget(_form);
  retire(_list);
  // The old card pointers belong to the list just retired and would dangle once it is deleted, so
  // they are dropped before new ones are added.
  _cards.clear();
  _empty = nullptr;
  if (_state->boxes().isEmpty()) {
    auto *holder = new QWidget(_panel);
    auto *v = new QVBoxLayout(holder);
    _empty = editorLabel(lang("visualCheckNoRegionsAdded"), 14, QStringLiteral("#8C8C8C"), holder);
    _empty->setAlignment(Qt::AlignCenter);
    v->addWidget(_empty, 1);
    _list = holder;
  } else {
    auto *scroll = new QScrollArea(_panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("ocrAreaCards"));
    inner->setStyleSheet(QStringLiteral("QWidget#ocrAreaCards { background: #1E1E22; }"));
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 6, 0);
    v->setSpacing(12);
    for (int i = 0; i < _state->boxes().size(); ++i) {
      QFrame *card = buildBoxCard(i);
      card->setParent(inner);
      v->addWidget(card);
      _cards << card;
    }
    // The stretch takes up the spare height, so that a few cards stay at the top at their natural
    // size instead of being spread over the area.
    v->addStretch(1);
    scroll->setWidget(inner);
    _list = scroll;
  }
  _listSlot->addWidget(_list);
}

// Brings the widgets in line with the state after a change. It runs often, hover changes included,
// so the cheap restyling is done each time while the costly rebuild is held back by the signature.
// Zoom display is left to refreshView.
void OcrAreaDialog::refresh() {
  const DrawMode mode = _state->mode();
  for (DrawMode m : {DrawMode::ocr, DrawMode::offset, DrawMode::printCheck})
    _tabs[int(m)]->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 22pt; font-weight: bold;"
                                                " border: none; background: transparent; }")
                                     .arg(m == mode ? QStringLiteral("#FFFFFF") : QStringLiteral("#7A7A7A")));
  _listTitle->setText(modeListTitle(mode));
  _clearAll->setVisible(!_state->boxes().isEmpty());
  const QString sig = structureSignature();
  if (sig != _shownSignature) {
    // Stored before the rebuild, so that a refresh triggered while the widgets are being replaced
    // sees the signature as current and does not start a second rebuild inside the first.
    _shownSignature = sig;
    rebuildList();
  }
  const std::optional<int> hovered = _state->hoveredId();
  // An empty optional is not equal to any id, so with nothing hovered each card is told to fade
  // out. The cards come from buildBoxCard, which makes only BoxCard objects, and that is what
  // makes the static cast valid.
  for (QFrame *card : _cards)
    static_cast<BoxCard *>(card)->setHovered(hovered == card->property(kBoxIdProperty).toInt());
  if (const auto hint = _state->saveHint())
    _status->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13px; background: transparent;")
            .arg(_state->saveHintIsError() ? QStringLiteral("#FF5A5A") : QStringLiteral("#3D8BFF")));
  else
    _status->setStyleSheet(QStringLiteral("color: #8C8C8C; font-size: 13px; background: transparent;"));
  // A save hint takes the place of the usual status text while there is one; the style set just
  // above follows the same choice, with red for an error and blue otherwise.
  _status->setText(_state->saveHint().value_or(_state->statusText()));
  _hint->setText(_state->handMode() ? lang("visualCheckHandModeHint") : lang("visualCheckZoomPanHint"));
  _hand->setStyleSheet(
      _state->handMode()
          ? QStringLiteral("QPushButton { color: #3D8BFF; background: #DCEBFF; border: 1px solid #3D8BFF;"
                           " border-radius: 4px; font-size: 14px; }")
          : QStringLiteral("QPushButton { color: #E6E6E6; background: #2A2A30; border: 1px solid #55555C;"
                           " border-radius: 4px; font-size: 14px; }"));
  _clearTemplate->setVisible(holdsTemplateOf(_state->controller(), mode));
}

// Kept apart from refresh so that zooming and panning, which can send many signals in a row, touch
// only these two widgets. The percentage and the reset button appear above 1.0 only; a zoom of
// 1.25 reads as 125%.
void OcrAreaDialog::refreshView() {
  const bool zoomed = _state->zoom() > 1.0;
  _zoomText->setVisible(zoomed);
  _reset->setVisible(zoomed);
  _zoomText->setText(QString::number(qRound(_state->zoom() * 100)) + QStringLiteral("%"));
}

// value() returns null for a position outside the list, negative ones included, so the index after
// it is used only when it is valid. The next two lookups guard themselves in the same way.
QLabel *OcrAreaDialog::cardTitle(int position) const {
  return _cards.value(position) ? _cards[position]->findChild<QLabel *>(QStringLiteral("cardTitle"))
                                : nullptr;
}

QPushButton *OcrAreaDialog::cardRemoveButton(int position) const {
  return _cards.value(position) ? _cards[position]->findChild<QPushButton *>(QStringLiteral("cardRemove"))
                                : nullptr;
}

DropdownTrigger *OcrAreaDialog::cardMenu(int position, const QString &which) const {
  if (!_cards.value(position))
    return nullptr;
  for (DropdownTrigger *t : _cards[position]->findChildren<DropdownTrigger *>())
    if (t->property(kMenuProperty).toString() == which)
      return t;
  return nullptr;
}

// The common way out for confirm, cancel, the close button, the clear request and a press outside
// the panel. The flag is set first, so a second call returns at once and the destructor does not
// settle the outcome again. The global is cleared before the result is given, so code that resumes
// on the result no longer finds this dialog open.
void OcrAreaDialog::finish(std::optional<OcrAreaDialogResult> result) {
  if (_finished)
    return;
  _finished = true;
  if (g_open == this)
    g_open = nullptr;
  _state->dispose();
  hide();
  _outcome->value.set(std::move(result));
  emit closed();
  // Deletion is deferred because the call usually comes from a click on one of the dialog's own
  // buttons, whose handler is still running; deleting here would destroy the sender under it.
  deleteLater();
}

// Both calls need the live state, so they come before finish disposes of it; the result is
// evaluated as an argument and is therefore complete by then.
void OcrAreaDialog::confirm() {
  _state->persistExtraTemplates();
  finish(_state->confirmedResult());
}

// Removes nothing itself. It closes the editor with a result that carries the request and the mode
// it applies to, and leaves the clearing to whoever awaited the dialog. Edits made in the editor
// are not put into this result.
void OcrAreaDialog::requestClearTemplate() {
  OcrAreaDialogResult result;
  result.clearRequested = true;
  result.clearMode = viewModeOf(_state->mode());
  finish(result);
}

void OcrAreaDialog::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // Half-transparent black, 128 of 255, dims the window behind. The dialog covers the whole
  // window, so the panel stands out and the rest shows through.
  p.fillRect(rect(), QColor(0, 0, 0, 128));
}

// Presses that the panel and its children ignore travel up to here as well, with their position in
// dialog coordinates, so the geometry test is needed to keep a click on an empty part of the panel
// from closing the editor.
void OcrAreaDialog::mousePressEvent(QMouseEvent *event) {
  // The barrier: a press outside the panel closes without a result.
  if (!_panel->geometry().contains(event->position().toPoint()))
    finish(std::nullopt);
}

// Sees each event of the application's main-thread objects, because it is installed on qApp, so
// the cheap tests come first. Only a key that the state has handled is swallowed; the rest is just
// observed and goes on to its receiver.
bool OcrAreaDialog::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _window && event->type() == QEvent::Resize) {
    place();
    return false;
  }
  if (event->type() == QEvent::KeyPress && !_finished) {
    auto *w = qobject_cast<QWidget *>(watched);
    // The filter runs before the receiver, so a key taken by handleKey does not reach a focused
    // text field, and one it refuses is typed as usual. isAncestorOf is false for widgets in
    // another window, so keys sent there are left alone. The _finished test above covers the time
    // between finish and the actual deletion, when the state is already disposed of.
    if (w && (w == this || isAncestorOf(w)) && _state->handleKey(*static_cast<QKeyEvent *>(event)))
      return true;
    return false;
  }
  // The type alone is not enough, since labels and scroll areas are frames too; only cards carry
  // the id property.
  if (auto *card = qobject_cast<QFrame *>(watched); card && card->property(kBoxIdProperty).isValid()) {
    const int id = card->property(kBoxIdProperty).toInt();
    if (event->type() == QEvent::Enter)
      _state->setHoveredId(id);
    else if (event->type() == QEvent::Leave)
      _state->clearHoveredIf(id);
  }
  return false;
}

// The outcome is copied out before waiting because the dialog deletes itself once it has finished;
// after the await the dialog pointer must not be used. Cancelling and the loss of the window both
// arrive here as an empty optional.
QCoro::Task<std::optional<OcrAreaDialogResult>> showOcrAreaDialog(QWidget *window) {
  auto *dialog = new OcrAreaDialog(window);
  const std::shared_ptr<OcrAreaDialog::Outcome> outcome = dialog->outcome();
  co_return co_await outcome->value;
}

}  // namespace ocr_area_dialog
