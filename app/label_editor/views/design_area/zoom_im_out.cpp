/*
 * Turns clicks on the hand button and the pill into pan and zoom commands, and draws both. Hover
 * tracking and click handling share the region methods, so what lights up is what a click hits. A
 * click calls the editor's canvasCommands, and the new zoom comes back through zoomChanged, which
 * only schedules a repaint: the text is read from the editor again at each paint. The editor is
 * held by a QPointer, which turns null when it is destroyed, so each use tests it first.
 */
#include "label_editor/views/design_area/zoom_im_out.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "shell/widgets/icon_asset.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zoom_im_out {
constexpr double perMm = 7.115384615384615;
// The fit's fixed bars: left bar, property panel, vertical ruler, scrollbar across; top
// bar, tab bar, horizontal ruler, bottom strip, scrollbar down.
constexpr double fitWidthTaken = 177 + 277 + 25 + 20;
constexpr double fitHeightTaken = 49.5 + 45 + 25 + 45 + 20;
const QString zoomOutIcon = QStringLiteral("assets/pages/lab_editor/icon_ZoomOut.svg");
const QString zoomInIcon = QStringLiteral("assets/pages/lab_editor/icon_ZoomIn.svg");
const QString handIcon = QStringLiteral("assets/pages/lab_editor/icon_hand.svg");
const QString arrowIcon = QStringLiteral("assets/pages/lab_editor/icon_arrow.svg");

QFont percentFont() {
  QFont font(QStringList{QStringLiteral("Inter"), QStringLiteral("noto sans")});
  font.setPixelSize(13);
  return font;
}
}  // namespace zoom_im_out

ZoomInOut::ZoomInOut(LabelEditorController *editor, QWidget *parent) : QWidget(parent), _editor(editor) {
  // Without tracking, Qt sends move events only while a button is held, and the hover highlight
  // would not follow the pointer.
  setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(int(pillWidth), int(controlHeight));
  if (editor) {
    connect(editor, &LabelEditorController::zoomChanged, this, qOverload<>(&QWidget::update));
    connect(editor, &LabelEditorController::cursorChangeChanged, this, qOverload<>(&QWidget::update));
  }
}

QString ZoomInOut::percentText(double zoom) {
  // Rounding hides the drift of repeated 0.1 steps: 0.30000000000000004 still reads "30%".
  return QString::number(std::llround(zoom * 100)) + QLatin1Char('%');
}

// The tighter side decides. A 1499 x 1184.5 window leaves 1000 x 1000 px after the bars; a label
// of 100 x 50 mm gives fw = 1.405 and fh = 2.811, so the result is 1.405 x 0.9 x 0.8, about 1.01.
double ZoomInOut::fitZoom(QSizeF window, QSizeF labelMm) {
  const double fw = (window.width() - zoom_im_out::fitWidthTaken) / (labelMm.width() * zoom_im_out::perMm);
  const double fh = (window.height() - zoom_im_out::fitHeightTaken) / (labelMm.height() * zoom_im_out::perMm);
  // A window smaller than the bars gives a negative ratio, which the clamp lifts to 0.2. As the
  // last factor comes after the clamp, results run from 0.16 to 4.0.
  const double f = std::clamp(std::min(fw, fh) * 0.9, 0.2, 5.0);
  return f * 0.8;
}

QString ZoomInOut::shownText() const {
  return percentText(_editor ? _editor->zoom() : 1.0);
}

QString ZoomInOut::handIcon() const {
  return _editor && _editor->cursorChange() ? zoom_im_out::handIcon : zoom_im_out::arrowIcon;
}

QRectF ZoomInOut::handRect() const {
  // Centred over the pill with its right margin: 39 + 81 in a column 125 wide.
  const double left = (pillWidth - (handWidth + handRightMargin)) / 2;
  return {left, 0, handWidth, handHeight};
}

QRectF ZoomInOut::pillRect() const {
  return {0, handHeight + handBottomMargin, pillWidth, pillHeight};
}

QRectF ZoomInOut::zoomOutRect() const {
  const QRectF pill = pillRect();
  return {pill.left(), pill.top(), buttonWidth, pill.height()};
}

QRectF ZoomInOut::zoomInRect() const {
  const QRectF pill = pillRect();
  return {pill.right() - buttonWidth, pill.top(), buttonWidth, pill.height()};
}

// The region is as wide as the current text, so it changes with the zoom. It must measure with the
// font that paintEvent draws with, or the text would not fit its box.
QRectF ZoomInOut::textRect() const {
  const QFontMetricsF metrics(zoom_im_out::percentFont());
  const double w = metrics.horizontalAdvance(shownText());
  const QRectF pill = pillRect();
  return {pill.center().x() - w / 2, pill.top(), w, pill.height()};
}

void ZoomInOut::zoomOut() {
  if (!_editor)
    return;
  const double z = _editor->zoom();
  // The limit is tested on the zoom before the step: 0.25 still asks for 0.15, and from there a
  // further click does nothing.
  if (z >= 0.2)
    _editor->canvasCommands.zoomInOut(z - 0.1);
}

void ZoomInOut::zoomIn() {
  if (!_editor)
    return;
  const double z = _editor->zoom();
  if (z <= 5.0)
    _editor->canvasCommands.zoomInOut(z + 0.1);
}

void ZoomInOut::fitToWindow() {
  if (!_editor)
    return;
  const LabelSettingsManager *settings = _editor->settingsManager();
  // The whole top-level window is measured, not this control. The local variable hides the method
  // of the same name, hence the explicit this.
  const QSizeF window = QSizeF(this->window()->size());
  _editor->canvasCommands.zoomInOut(fitZoom(window, QSizeF(settings->labelWidth, settings->labelHeight)));
}

void ZoomInOut::toggleHandTool() {
  if (!_editor)
    return;
  _editor->canvasCommands.switchPanOrZoom();
  _editor->setCursorChange(!_editor->cursorChange());
  update();
}

void ZoomInOut::updateHover(QPointF pos) {
  const bool out = zoomOutRect().contains(pos);
  const bool in = zoomInRect().contains(pos);
  // A wide text can reach into the button regions; the buttons win there, in the same order as in
  // mousePressEvent.
  const bool text = !out && !in && textRect().contains(pos);
  const bool hand = handRect().contains(pos);
  // Mouse moves arrive in quick succession, so a repaint is scheduled only when some highlight
  // really changes.
  if (out == _zoomOutHover && in == _zoomInHover && text == _textHover && hand == _handHover)
    return;
  _zoomOutHover = out;
  _zoomInHover = in;
  _textHover = text;
  _handHover = hand;
  setCursor(out || in || text || hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void ZoomInOut::mouseMoveEvent(QMouseEvent *event) {
  updateHover(event->position());
}

void ZoomInOut::leaveEvent(QEvent *) {
  updateHover(QPointF(-1, -1));
}

void ZoomInOut::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    // An ignored press is passed on to the parent widget, so clicks beside the regions are not
    // swallowed here.
    event->ignore();
    return;
  }
  const QPointF pos = event->position();
  updateHover(pos);
  if (handRect().contains(pos))
    toggleHandTool();
  else if (zoomOutRect().contains(pos))
    zoomOut();
  else if (zoomInRect().contains(pos))
    zoomIn();
  else if (textRect().contains(pos))
    fitToWindow();
  else
    event->ignore();
}

void ZoomInOut::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor surface(0x2C, 0x2C, 0x2C);
  const auto strength = [](bool hovered) { return hovered ? 1.0 : dimmedAlpha / 255.0; };

  const QRectF hand = handRect();
  painter.setPen(Qt::NoPen);
  painter.setBrush(surface);
  painter.drawRoundedRect(hand, 8, 8);
  painter.setOpacity(strength(_handHover));
  const QRectF handIconBox(hand.center().x() - handIconSize / 2, hand.center().y() - handIconSize / 2,
                           handIconSize, handIconSize);
  ui_widgets::paintIcon(painter, handIcon(), handIconBox, QColor());
  // Opacity stays set on the painter; without this reset the pill's background would be drawn as
  // faint as an unhovered hand icon.
  painter.setOpacity(1);

  const QRectF pill = pillRect();
  painter.setBrush(surface);
  painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  const QRectF text = textRect();
  // The icons hang on the text, not on the button regions, so they move outwards as it widens. A
  // 35 px text starts at 45, which puts the zoom-out icon at 45 - 6 - 18 = 21.
  const double y = pill.center().y() - iconSize / 2;
  painter.setOpacity(strength(_zoomOutHover));
  ui_widgets::paintIcon(painter, zoom_im_out::zoomOutIcon,
                        QRectF(text.left() - iconGap - iconSize, y, iconSize, iconSize), QColor());
  painter.setOpacity(strength(_zoomInHover));
  ui_widgets::paintIcon(painter, zoom_im_out::zoomInIcon,
                        QRectF(text.right() + iconGap, y, iconSize, iconSize), QColor());
  painter.setOpacity(strength(_textHover));
  painter.setFont(zoom_im_out::percentFont());
  painter.setPen(Qt::white);
  painter.drawText(text, Qt::AlignCenter, shownText());
}
