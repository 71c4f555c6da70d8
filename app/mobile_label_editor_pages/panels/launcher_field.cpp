/*
 * Draws a text or its hint in a framed box and turns a left-button tap on it into either an open
 * text sheet or a call of onTap. The text comes from the controller while there is one, and its
 * textChanged signal asks for a new layout and a repaint. Measuring and painting go through the
 * same line-breaking code, so the height reported matches the lines drawn. Sheets are matched to
 * fields by sheetKey, which lets a newly built field rebind a sheet that is already open.
 */
#include "mobile_label_editor_pages/panels/launcher_field.h"

#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "shell/widgets/design_units.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
const QColor kLauncherFill(0x2B, 0x2B, 0x2B);
const QColor kLauncherFrame(0x55, 0x55, 0x55);
const QColor kLauncherHint(0x8A, 0x8A, 0x8A);
}  // namespace

LauncherField::LauncherField(LauncherFieldParams params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setObjectName(QStringLiteral("launcherField"));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  follow();
  applyUnits();
  // Only a field built anew takes over: the newest field of a key is the one shown.
  takeOverOpenSheet();
}

// The new parameters are stored before follow() runs, because it connects to the controller found
// in them. An open sheet keeps its present binding here.
void LauncherField::setParams(LauncherFieldParams params) {
  _params = std::move(params);
  follow();
  applyUnits();
  update();
}

void LauncherField::takeOverOpenSheet() {
  MobileLabelEditing *editing = _params.sheetController;
  // An empty key matches no sheet, so a field without one leaves an open sheet alone.
  if (!editing || !_params.sheetOptions || _params.sheetKey.isEmpty() || !editing->isTextSheetOpen() ||
      editing->textSheetFieldKey() != _params.sheetKey) {
    return;
  }
  MobileTextSheetOptions options = _params.sheetOptions();
  // Set after the caller's function has run, so the field's own key wins over one filled in there
  // and the next rebuilt field can still find the sheet.
  options.fieldKey = _params.sheetKey;
  editing->rebindTextSheet(options);
}

void LauncherField::openSheet() {
  MobileLabelEditing *editing = _params.sheetController;
  if (!editing) {
    return;
  }
  MobileTextSheetOptions options = _params.sheetOptions();
  options.fieldKey = _params.sheetKey;
  editing->openTextSheet(_params.sheetKeyboard, options);
}

void LauncherField::follow() {
  // The old connection goes first; otherwise a replaced controller would keep triggering this
  // field, and a kept one would be connected twice.
  disconnect(_following);
  _following = {};
  if (_params.controller) {
    _following = connect(_params.controller.data(), &MobileTextEditingController::textChanged, this, [this] {
      updateGeometry();
      update();
    });
  }
}

QString LauncherField::shownText() const {
  // The controller is held weakly, so once it is destroyed the field falls back to its fixed text.
  return _params.controller ? _params.controller->text() : _params.text;
}

QMargins LauncherField::padding() const {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  return QMargins(qRound(units.w(12)), qRound(units.h(8)), qRound(units.w(12)), qRound(units.h(8)));
}

QStringList LauncherField::layoutLines(const QString &text, qreal width) const {
  QStringList lines;
  const QFontMetricsF metrics(font());
  const int limit = lineLimit();
  if (!_params.multiline) {
    QString single = text;
    single.replace(QLatin1Char('\n'), QLatin1Char(' '));
    lines << metrics.elidedText(single, Qt::ElideRight, width);
    return lines;
  }
  QString laidOut = text;
  // QTextLayout breaks at line separators, not at newline characters. The swap is one for one, so
  // the text keeps its length.
  laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(laidOut, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
      break;
    }
    line.setLineWidth(width);
    QString own = laidOut.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    // With a limit of 3 this holds once two lines are stored, so the third is the last one laid
    // out.
    if (lines.size() == limit - 1) {
      // The last line shown ends in an ellipsis when more text follows.
      if (line.textStart() + line.textLength() < laidOut.size()) {
        const QString ellipsis(QChar(0x2026));
        while (own.endsWith(QLatin1Char(' '))) {
          own.chop(1);
        }
        // The ellipsis is added by hand because elidedText leaves a line that fits unchanged;
        // characters are cut only when the ellipsis no longer fits beside them.
        own = metrics.horizontalAdvance(own + ellipsis) <= width
                  ? own + ellipsis
                  : metrics.elidedText(own + ellipsis + ellipsis, Qt::ElideRight, width);
      }
      lines << own;
      break;
    }
    lines << own;
  }
  layout.endLayout();
  return lines;
}

QStringList LauncherField::shownLines() const {
  const QString text = shownText().isEmpty() ? _params.hint : shownText();
  return layoutLines(text, std::max(1, width() - padding().left() - padding().right()));
}

int LauncherField::heightForWidth(int width) const {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const QString text = shownText().isEmpty() ? _params.hint : shownText();
  const QMargins pad = padding();
  const int lines = int(layoutLines(text, std::max(1, width - pad.left() - pad.right())).size());
  const int textHeight = qCeil(QFontMetricsF(font()).lineSpacing() * std::max(1, lines));
  // At a scale of 1, with minHeight 40 and a line spacing of 17, one line needs 17 + 16 = 33 and
  // yields 40, while two lines need and yield 50.
  return std::max(qRound(units.h(_params.minHeight)), textHeight + pad.top() + pad.bottom());
}

QSize LauncherField::sizeHint() const {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const int width = qRound(units.w(200));
  return QSize(width, heightForWidth(width));
}

void LauncherField::applyUnits() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  QFont text = font();
  // QFont needs a pixel size above zero, hence the floor of 1.
  text.setPixelSize(std::max(1, qRound(units.sp(14))));
  setFont(text);
  setMinimumHeight(qRound(units.h(_params.minHeight)));
  updateGeometry();
}

void LauncherField::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Other changes are passed over: applyUnits() sets the font, which can itself send a change
  // event and would lead straight back here.
  if (event->type() == QEvent::ParentChange) {
    applyUnits();
  }
}

void LauncherField::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  applyUnits();
}

void LauncherField::paintEvent(QPaintEvent *) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kLauncherFrame, 1));
  painter.setBrush(kLauncherFill);
  // The half-pixel inset keeps the one-pixel frame wholly inside the widget and sharp on its
  // straight edges.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), units.r(4), units.r(4));
  painter.setPen(shownText().isEmpty() ? kLauncherHint : QColor(Qt::white));
  const QRect area = rect().marginsRemoved(padding());
  const QStringList lines = shownLines();
  const qreal lineHeight = QFontMetricsF(font()).lineSpacing();
  qreal y = area.top();
  if (!_params.multiline) {
    y = area.top() + (area.height() - lineHeight) / 2.0;
  }
  painter.setClipRect(area);
  for (const QString &line : lines) {
    painter.drawText(QRectF(area.left(), y, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     line);
    y += lineHeight;
  }
}

void LauncherField::mousePressEvent(QMouseEvent *event) {
  // Accepting the press keeps it from passing on to the parent and makes the matching release
  // arrive here.
  event->accept();
}

void LauncherField::mouseReleaseEvent(QMouseEvent *event) {
  // A release after dragging out of the box does not count as a tap.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    auto onTap = _params.onTap;  // the tap may rebuild the panel
    const bool sheet = bool(_params.sheetOptions);
    panel_callback_guard::run("LauncherField onTap", [&] {
      if (sheet) {
        openSheet();
      } else if (onTap) {
        onTap();
      }
    });
  }
}
