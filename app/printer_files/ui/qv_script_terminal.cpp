#include "printer_files/ui/qv_script_terminal.h"

#include "printer_files/qv_script_class.h"

#include "command/cmd_scripts_console.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/topbar_icons_helper.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace {

constexpr QRgb kTerminalBack = 0xFF1E1E1E;
constexpr QRgb kSearchBack = 0xFF2F2E2D;

QTextCharFormat terminalFormat(bool highlighted) {
  QTextCharFormat format;
  format.setFont(ui_widgets::uiFont(QvScriptController::HighlightFontSize,
                                    QvScriptController::HighlightFontWeight,
                                    QvScriptController::HighlightLetterSpacing));
  format.setForeground(Qt::white);
  if (highlighted) {
    format.setBackground(QColor::fromRgba(ui_widgets::colors::focusRing));
  }
  return format;
}

}  // namespace

// ---- OverlaySearch

OverlaySearch::OverlaySearch(QvScriptController &controller, ui_widgets::OverlaySlot *slot, qreal left,
                             qreal top, QWidget *parent)
    : PopupMenuBase(slot, AnimationMs, parent), _controller(&controller), _left(left), _top(top) {
  _field = new QLineEdit(this);
  _field->setFrame(false);
  _field->setFont(ui_widgets::uiFont(12));
  _field->setStyleSheet(
      QStringLiteral("QLineEdit { background: #3A3938; color: white; border-radius: 4px; "
                     "padding: 0 4px; }"));
  _field->setText(controller.searchText());
  _field->setGeometry(int(_left) + 24, int(_top) + 4, 115, 26);
  connect(_field, &QLineEdit::textChanged, this, [this](const QString &text) {
    if (_controller) {
      _controller->setSearchText(text);
    }
  });
  _close = new ui_widgets::TopbarIconsHelper(
      QStringLiteral("assets/pages/qv_script/close.svg"), [this] { clearQuery(); }, this);
  _close->setGeometry(int(_left) + Width - 22, int(_top) + 7, ui_widgets::TopbarIconsHelper::Size,
                      ui_widgets::TopbarIconsHelper::Size);
}

void OverlaySearch::clearQuery() {
  _field->clear();
  if (_controller) {
    _controller->setSearchText(QString());
  }
}

void OverlaySearch::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!_built) {
    _built = true;
    buildIn();
    _field->setFocus();
  }
}

void OverlaySearch::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(menuOpacity());
  p.setTransform(menuTransform(QPointF(_left, _top)));
  const QRectF box = boxRect();
  p.setPen(QColor::fromRgba(ui_widgets::colors::menuBorder));
  p.setBrush(QColor::fromRgba(kSearchBack));
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  ui_widgets::paintIcon(p, QStringLiteral("assets/pages/qv_script/find.svg"),
                        QRectF(box.left() + 6, box.center().y() - 7, 14, 14),
                        QColor::fromRgba(ui_widgets::colors::iconGrey));
}

void OverlaySearch::mousePressEvent(QMouseEvent *event) {
  event->accept();
  if (boxRect().contains(event->position()) || _dismissed) {
    return;
  }
  _dismissed = true;
  _field->hide();
  _close->hide();
  closeAndRemove();
}

// ---- PrinterTerminal

PrinterTerminal::PrinterTerminal(std::shared_ptr<QvScriptClass> scriptClass, QWidget *parent)
    : QWidget(parent), _class(std::move(scriptClass)), _controller(_class->controller) {
  _body = new QTextEdit(this);
  _body->setReadOnly(true);
  _body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  _body->setFrameShape(QFrame::NoFrame);
  _body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _body->setStyleSheet(QStringLiteral("QTextEdit { background: #1E1E1E; color: white; }"));
  auto icon = [this](const char *asset, void (PrinterTerminal::*action)()) {
    return new ui_widgets::TopbarIconsHelper(
        QString::fromLatin1(asset), [this, action] { (this->*action)(); }, this);
  };
  _clear = icon("assets/pages/qv_script/delete2.svg", &PrinterTerminal::clearTerminal);
  _maximise = icon("assets/pages/qv_script/max.svg", &PrinterTerminal::toggleMaximised);
  _search = icon("assets/pages/qv_script/find.svg", &PrinterTerminal::search);
  _close = icon("assets/pages/qv_script/close.svg", &PrinterTerminal::closeTerminal);
  connect(_controller, &QvScriptController::changed, this, &PrinterTerminal::refresh);
  refresh();
}

PrinterTerminal::~PrinterTerminal() = default;

int PrinterTerminal::heightFor(int windowHeight) const {
  return _class->terminalMaximized ? std::max(HeaderHeight, windowHeight - MaximisedLess) : NormalHeight;
}

OverlaySearch *PrinterTerminal::searchBox() const {
  return _searchSlot ? qobject_cast<OverlaySearch *>(_searchSlot->element()) : nullptr;
}

void PrinterTerminal::refresh() {
  _maximise->setIcon(_class->terminalMaximized ? QStringLiteral("assets/pages/qv_script/min.svg")
                                               : QStringLiteral("assets/pages/qv_script/max.svg"));
  const TerminalSpan &span = _controller->terminalSpan();
  QScrollBar *bar = _body->verticalScrollBar();
  const bool atEnd = bar->value() >= bar->maximum() - 4;
  _body->clear();
  QTextCursor cursor(_body->document());
  const QTextCharFormat plain = terminalFormat(false);
  const QTextCharFormat marked = terminalFormat(true);
  // Touching highlighted runs are written as one stretch: the look is the same.
  for (qsizetype i = 0; i < span.runs.size();) {
    const TerminalRun &first = span.runs[i];
    qsizetype end = first.start + first.length;
    qsizetype j = i + 1;
    while (j < span.runs.size() && span.runs[j].highlighted == first.highlighted) {
      end = span.runs[j].start + span.runs[j].length;
      ++j;
    }
    QString piece = span.text.mid(first.start, end - first.start);
    piece.remove(QLatin1Char('\r'));
    cursor.insertText(piece, first.highlighted ? marked : plain);
    i = j;
  }
  if (atEnd) {
    bar->setValue(bar->maximum());
  }
}

void PrinterTerminal::clearTerminal() {
  _controller->updateTerminalOut(QString());
  _controller->updateSearch();
}

void PrinterTerminal::toggleMaximised() {
  _class->terminalMaximized = !_class->terminalMaximized;
  if (_class->stateChanges) {
    _class->stateChanges();
  }
}

void PrinterTerminal::closeTerminal() {
  std::shared_ptr<QvScriptClass> cls = _class;  // the rebuild may remove this terminal
  cls->terminalVisible = false;
  if (cls->terminalMaximized) {
    cls->terminalMaximized = false;
    if (cls->stateChanges) {
      cls->stateChanges();
    }
    if (cls->updateImg) {
      cls->updateImg(cls->controller->previewImagePath());
    }
  }
  if (cls->stateChanges) {
    cls->stateChanges();
  }
}

void PrinterTerminal::search() {
  QWidget *top = window();
  const qreal left = top->width() - OverlaySearch::RightInset - OverlaySearch::Width;
  const qreal y =
      _class->terminalMaximized ? OverlaySearch::TopInset : top->height() - OverlaySearch::BottomInset;
  _searchSlot = std::make_unique<ui_widgets::WindowOverlaySlot>(top);
  _searchSlot->showOverlay(std::make_unique<OverlaySearch>(*_controller, _searchSlot.get(), left, y));
}

void PrinterTerminal::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int size = ui_widgets::TopbarIconsHelper::Size;
  int x = width() - 12 - size;
  for (ui_widgets::TopbarIconsHelper *icon : {_close, _search, _maximise, _clear}) {
    icon->setGeometry(x, (HeaderHeight - size) / 2, size, size);
    x -= size + 8;
  }
  _body->setGeometry(12, HeaderHeight, std::max(0, width() - 24), std::max(0, height() - HeaderHeight));
}

void PrinterTerminal::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(kTerminalBack));
  const QFont font = ui_widgets::uiFont(13, 500);
  p.setFont(font);
  p.setPen(Qt::white);
  const QString title = i18n::tr(QStringLiteral("printerTerminal"));
  p.drawText(QRectF(12, 0, 200, HeaderHeight - 4), Qt::AlignLeft | Qt::AlignVCenter, title);
  const int underline = globals::isNonChineseLanguage ? 85 : 78;
  p.fillRect(QRectF(12, HeaderHeight - 6, underline, 2), QColor::fromRgba(ui_widgets::colors::focusRing));
}
