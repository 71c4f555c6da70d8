/*
 * Shows a modal sheet in one overlay slot and hands its closing value to whoever awaits show().
 * closeWith() writes that value into a result shared with the waiting coroutine and then hides the
 * overlay, which lets show() go on and return it. Resizes, layout changes in the panel and
 * movements of the keyboard lift all end in layoutPanel(), the one place where the panel's
 * geometry is set.
 */
#include "mobile_pages/mobile_bottom_sheet.h"

#include "mobile_pages/mobile_keyboard_inset.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The slot shared by show() and closeWith(). Both must use the same one, or hiding would not end
// the wait.
shell::OverlayControllers &sheetSlot() {
  static shell::OverlayControllers slot;
  return slot;
}

class SheetPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(window());
    const qreal radius = units.r(16);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF area(rect());
    // The outline runs clockwise from the bottom left. Each upper corner serves as the control
    // point of a curve, which rounds it, while the bottom corners stay square against the edge.
    path.moveTo(area.bottomLeft());
    path.lineTo(area.left(), area.top() + radius);
    path.quadTo(area.topLeft(), QPointF(area.left() + radius, area.top()));
    path.lineTo(area.right() - radius, area.top());
    path.quadTo(area.topRight(), QPointF(area.right(), area.top() + radius));
    path.lineTo(area.bottomRight());
    path.closeSubpath();
    painter.fillPath(path, QColor(0xFF2A2A2A));
  }
};

class SheetHandle : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(window());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF bar(units.w(36), std::max<qreal>(3, units.h(4)));
    const QRectF shape(QPointF((width() - bar.width()) / 2, (height() - bar.height()) / 2), bar);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF5A5A5A));
    painter.drawRoundedRect(shape, bar.height() / 2, bar.height() / 2);
  }
};

// Being a QPointer, it falls back to null when a sheet is destroyed without closeWith().
QPointer<MobileBottomSheet> &currentSheet() {
  static QPointer<MobileBottomSheet> sheet;
  return sheet;
}

}  // namespace

MobileBottomSheet::MobileBottomSheet(QWidget *content, QWidget *parent)
    : QWidget(parent), _content(content), _result(std::make_shared<std::any>()) {
  setObjectName(QStringLiteral("mobileBottomSheet"));
  setFocusPolicy(Qt::StrongFocus);
  _panel = new SheetPanel(this);
  _panel->setObjectName(QStringLiteral("mobileBottomSheetPanel"));
  auto *column = new QVBoxLayout(_panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _handle = new SheetHandle;
  _handle->setFixedHeight(24);
  column->addWidget(_handle);
  if (_content) {
    column->addWidget(_content, 1);
  }
  // The panel follows its content's height (a list that grows or shrinks).
  _panel->installEventFilter(this);
  connect(&_lift, &ui_widgets::ClockAnimation::valueChanged, this, [this] { layoutPanel(); });
}

// The early return keeps a repeated call from connecting twice. Switching off drops the connection
// and resets the lift, so that the panel returns to the window's bottom.
void MobileBottomSheet::setFollowsKeyboard(bool follows) {
  if (follows == _followsKeyboard) {
    return;
  }
  _followsKeyboard = follows;
  MobileKeyboardInset &keyboard = MobileKeyboardInset::instance();
  if (follows) {
    _lift.setValue(keyboard.bottom());  // a keyboard already up is where the sheet opens
    connect(&keyboard, &MobileKeyboardInset::bottomChanged, this, [this] {
      _lift.animateTo(MobileKeyboardInset::instance().bottom(), KeyboardFollowMs, ui_widgets::easeOutCubic());
    });
  } else {
    disconnect(&keyboard, &MobileKeyboardInset::bottomChanged, this, nullptr);
    _lift.setValue(0);
  }
  layoutPanel();
}

MobileBottomSheet::~MobileBottomSheet() = default;

QCoro::Task<std::any> MobileBottomSheet::show(std::unique_ptr<MobileBottomSheet> sheet) {
  // Copied before the sheet is moved away: the sheet may be destroyed by the time the wait ends,
  // but the result lives on through this shared pointer.
  const std::shared_ptr<std::any> result = sheet->_result;
  QPointer<MobileBottomSheet> shownSheet = sheet.get();
  currentSheet() = shownSheet;
  core::Completion ended = sheetSlot().showOverlay(std::move(sheet));
  if (shownSheet) {
    shownSheet->setFocus(Qt::OtherFocusReason);
    // Escape reaches the sheet whichever of its controls has the focus.
    shownSheet->window()->installEventFilter(shownSheet);
  }
  try {
    co_await ended;
  } catch (...) {
    co_return std::any();  // no window to cover
  }
  co_return *result;
}

MobileBottomSheet *MobileBottomSheet::shown() {
  return currentSheet();
}

// The value is stored before the overlay is hidden, because hiding may wake show(), which reads it
// at once. The current sheet is cleared only if it is this one, so a late close does not forget a
// newer sheet.
void MobileBottomSheet::closeWith(std::any value) {
  *_result = std::move(value);
  if (currentSheet() == this) {
    currentSheet() = nullptr;
  }
  if (window()) {
    window()->removeEventFilter(this);
  }
  hide();
  sheetSlot().hideOverlay();
}

// Serves two watched objects: the panel, for its layout requests, and the window, for Escape. A
// layout request still goes on to the panel, whereas a handled Escape is swallowed so that it does
// not act a second time elsewhere.
bool MobileBottomSheet::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _panel && event->type() == QEvent::LayoutRequest) {
    layoutPanel();
    // Content whose rows were rebuilt settles its size hints only after this request:
    // take the panel's height again once they have.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<MobileBottomSheet>(this)] {
          if (self) {
            self->layoutPanel();
          }
        },
        Qt::QueuedConnection);
  }
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
      isVisible()) {
    dismiss();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MobileBottomSheet::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    dismiss();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MobileBottomSheet::mousePressEvent(QMouseEvent *event) {
  // The panel is a direct child, so its geometry and the press position are in the same
  // coordinates.
  if (!_panel->geometry().contains(event->position().toPoint())) {
    dismiss();  // the scrim
    return;
  }
  QWidget::mousePressEvent(event);
}

void MobileBottomSheet::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 140));
}

void MobileBottomSheet::resizeEvent(QResizeEvent *) {
  layoutPanel();
}

// The panel gets the smallest of what the content wants, the allowed share of the window and the
// space above the keyboard. In an 800 px window with content wanting 900 px, no lift gives
// min(900, 720, 800) = 720 and a top at 80; a lift of 300 gives min(900, 720, 500) = 500 and a top
// at 0.
void MobileBottomSheet::layoutPanel() {
  // Wrapped text is taller at the phone's width than at the panel's own preferred width.
  const int wanted = _panel->hasHeightForWidth()
                         ? std::max(_panel->heightForWidth(width()), _panel->minimumSizeHint().height())
                         : _panel->sizeHint().height();
  // The clamp keeps the remaining height from going negative when the lift exceeds the window's
  // height.
  const int lift = std::clamp(int(std::lround(keyboardLift())), 0, this->height());
  const int height = std::min({wanted, int(this->height() * _maxShare), this->height() - lift});
  _panel->setGeometry(0, this->height() - lift - height, width(), height);
}
