/*
 * Builds and paints the small parts shared by the data-linking dialogs: the title row with its
 * close button, an elided caption, a button with an arrow, and the type slot with Cancel and
 * Confirm below it. The widgets hold no link data; what a press does comes in as a function from
 * whoever creates them. Closing is the one path that runs on after the press: the title notes
 * which dialog is shown, runs the close action, then has the clock hide that dialog once the
 * duration has passed.
 */
#include "label_editor/views/data_linking/data_linker_pieces.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor &dataLinkerNearWhite() {
  static const QColor colour(0xF2, 0xF2, 0xF2);
  return colour;
}

}  // namespace

// The overlay is kept as a raw pointer with its alive token beside it. A null overlay leaves the
// token empty, which counts as expired, so the title then works with just its close action.
DataLinkerTitle::DataLinkerTitle(shell::OverlayControllers *overlayControllers,
                                 std::function<void()> closeAction, qint64 duration,
                                 std::optional<QString> title, bool closeEnabled, QWidget *parent)
    : QWidget(parent),
      _overlay(overlayControllers),
      _overlayAlive(overlayControllers ? overlayControllers->aliveToken() : std::weak_ptr<bool>()),
      _closeAction(std::move(closeAction)),
      _duration(duration),
      _closeEnabled(closeEnabled) {
  setObjectName(QStringLiteral("DataLinkerTitle"));
  setFixedHeight(Height);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(Inset, 0, 0, 0);
  row->setSpacing(0);
  _title = new QLabel(title.value_or(i18n::tr(QStringLiteral("dataLink"))), this);
  _title->setFont(ui_widgets::uiFont(16, 700));
  _title->setStyleSheet(QStringLiteral("color: %1;").arg(dataLinkerNearWhite().name()));
  row->addWidget(_title);
  row->addStretch(1);
  auto *closeBox = new QWidget(this);
  closeBox->setFixedSize(30, 20);
  // With close disabled the button is still made and keeps its place, but it gets no press
  // handler.
  ui_widgets::WidgetButtonClose::Params params;
  if (_closeEnabled)
    params.onPressed = [this] { pressClose(); };
  _close = new ui_widgets::WidgetButtonClose(params, closeBox);
  _close->setGeometry(5, 0, 20, 20);
  row->addWidget(closeBox);
}

void DataLinkerTitle::pressClose() {
  if (!_closeEnabled)
    return;
  // The dialog now shown is the one this press closes.
  std::optional<qint64> shownGeneration;
  // Read before the close action runs, because that action may itself show another dialog. Read
  // afterwards, the number could belong to the new dialog and the delayed hide would take that one
  // away.
  if (_overlay && !_overlayAlive.expired())
    shownGeneration = _overlay->generation();
  if (_closeAction)
    _closeAction();
  if (!shownGeneration)
    return;
  // Copied into locals so that the delayed callback reaches for no member of the title.
  shell::OverlayControllers *overlay = _overlay;
  std::weak_ptr<bool> alive = _overlayAlive;
  const qint64 generation = *shownGeneration;
  // No context: the title usually goes with its dialog before the hide is due.
  core::clock().callAfter(_duration, nullptr, [overlay, alive, generation] {
    // The token is tested before the raw pointer is touched, since the overlay can go away during
    // the wait.
    if (!alive.expired())
      overlay->hideOverlay(generation);
  });
}

SubTitle::SubTitle(QString text, qreal left, qreal top, bool dimmed, QWidget *parent)
    : QWidget(parent), _text(std::move(text)), _left(left), _top(top), _dimmed(dimmed) {
  setObjectName(QStringLiteral("SubTitle"));
  // The top inset plus the 18-high box, rounded up: a top of 2.5 gives 21. The minimum width below
  // ignores the text, so a layout may squeeze the caption and shownText then cuts it.
  setFixedHeight(int(std::ceil(_top + BoxHeight)));
  setMinimumWidth(int(_left) + 10);
}

void SubTitle::setText(const QString &text) {
  _text = text;
  // A repaint is enough, because the widget's size depends on its insets and not on the text.
  update();
}

void SubTitle::setDimmed(bool dimmed) {
  _dimmed = dimmed;
  update();
}

QColor SubTitle::textColour() const {
  return _dimmed ? QColor::fromRgba(ui_widgets::colors::iconOff) : dataLinkerNearWhite();
}

QString SubTitle::shownText() const {
  // Has to be the font paintEvent draws with, or the cut would come at the wrong place. A widget
  // narrower than its left inset gets a width of 0, not a negative one.
  const QFontMetricsF metrics(ui_widgets::uiFont(12));
  return metrics.elidedText(_text, Qt::ElideRight, std::max<qreal>(0, width() - _left));
}

void SubTitle::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setFont(ui_widgets::uiFont(12));
  p.setPen(textColour());
  p.drawText(QRectF(_left, _top, std::max<qreal>(0, width() - _left), BoxHeight),
             Qt::AlignVCenter | Qt::AlignLeft, shownText());
}

const QColor &DataLinkerButton::defaultBackground() {
  static const QColor colour = QColor::fromRgba(ui_widgets::colors::fieldBack);
  return colour;
}

const QColor &DataLinkerButton::defaultBorder() {
  static const QColor colour = QColor::fromRgba(ui_widgets::colors::iconOff);
  return colour;
}

DataLinkerButton::DataLinkerButton(QString label, std::function<void()> action,
                                   std::optional<QColor> background, std::optional<QColor> border,
                                   QWidget *parent)
    : QWidget(parent),
      _label(std::move(label)),
      _action(std::move(action)),
      _background(background.value_or(defaultBackground())),
      _border(border.value_or(defaultBorder())) {
  setObjectName(QStringLiteral("DataLinkerButton"));
  setFixedHeight(Height);
  setCursor(Qt::PointingHandCursor);
  auto *shadow = new QGraphicsDropShadowEffect(this);
  shadow->setColor(QColor(0, 0, 0, 64));
  shadow->setOffset(1, 2);
  shadow->setBlurRadius(4);
  setGraphicsEffect(shadow);
}

void DataLinkerButton::setLabel(const QString &label) {
  _label = label;
  // sizeHint follows the label, so the layout has to be told as well as the painter.
  updateGeometry();
  update();
}

QSize DataLinkerButton::sizeHint() const {
  const QFontMetricsF metrics(ui_widgets::uiFont(12));
  // From left to right: inset 11, label, gap 7.5, arrow 12, inset 7.5. A label 60 wide asks for
  // 98; paintEvent then puts the arrow at 78.5 and leaves the label exactly 60. A gap changed here
  // must be changed there too.
  return QSize(int(std::ceil(11 + metrics.horizontalAdvance(_label) + 7.5 + 12 + 7.5)), Height);
}

void DataLinkerButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(_border, 1));
  p.setBrush(_background);
  // Half a pixel in on each side, so the 1-wide border lies wholly inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
  p.setFont(ui_widgets::uiFont(12));
  p.setPen(dataLinkerNearWhite());
  const qreal arrowLeft = width() - 7.5 - 12;
  p.drawText(QRectF(11, 0, std::max<qreal>(0, arrowLeft - 7.5 - 11), Height),
             Qt::AlignVCenter | Qt::AlignLeft, _label);
  ui_widgets::paintIcon(p, QStringLiteral("assets/label_editor/right_arrow.svg"),
                        QRectF(arrowLeft, (Height - 12) / 2.0, 12, 12), dataLinkerNearWhite());
}

void DataLinkerButton::mouseReleaseEvent(QMouseEvent *event) {
  // Acts on release and inside the button, so a press can be called off by dragging away.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _action)
    _action();
}

DataLinkDialogFooter addDataLinkDialogFooter(QVBoxLayout &column, std::function<void()> onCancel) {
  DataLinkDialogFooter footer;
  footer.typeSlot = new QWidget();
  auto *slotColumn = new QVBoxLayout(footer.typeSlot);
  slotColumn->setContentsMargins(0, 10, 0, 0);
  column.addWidget(footer.typeSlot);
  column.addSpacing(20);
  auto *buttons = new QWidget();
  buttons->setFixedWidth(15 + 510);
  auto *row = new QHBoxLayout(buttons);
  row->setContentsMargins(15, 0, 0, 0);
  row->setSpacing(10);
  // The stretch takes the spare width and pushes the buttons right: in the 525-wide row, with two
  // 60-wide buttons 10 apart, Cancel starts at 395.
  row->addStretch(1);
  footer.cancel = new ui_widgets::Button({.onPressed = std::move(onCancel),
                                          .width = 60,
                                          .height = 26,
                                          .label = i18n::tr(QStringLiteral("cancel")),
                                          .color = QColor::fromRgba(ui_widgets::colors::disabledFill),
                                          .enabled = true});
  footer.confirm = new ui_widgets::Button({});
  row->addWidget(footer.cancel);
  row->addWidget(footer.confirm);
  column.addWidget(buttons);
  return footer;
}
