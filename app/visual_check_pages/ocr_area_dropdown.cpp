/*
 * Draws the trigger box and, on a left press, builds a popup of flat buttons from the entries the
 * builder returns at that moment. A click closes the popup first and then queues the entry's
 * action on the application object, so the action may destroy this trigger without pulling it from
 * under its own event. The popup deletes itself on close, and the guarded pointer to it then turns
 * null.
 */
#include "visual_check_pages/ocr_area_dropdown.h"

#include "shell/widgets/icon_asset.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ocr_area_dialog {

namespace {
const QColor kBlue(0x3D, 0x8B, 0xFF);
}

DropdownTrigger::DropdownTrigger(QString label, bool highlighted,
                                 std::function<QList<DropdownEntry>()> itemsBuilder, QWidget *parent)
    : QWidget(parent),
      _label(std::move(label)),
      _highlighted(highlighted),
      _itemsBuilder(std::move(itemsBuilder)) {
  setFixedHeight(Height);
  setCursor(Qt::PointingHandCursor);
  setMinimumWidth(60);
}

void DropdownTrigger::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the 1 px pen on whole pixels, which keeps the border crisp and
  // inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(QColor(0x55, 0x55, 0x5C), 1));
  p.setBrush(QColor(0x2A, 0x2A, 0x30));
  p.drawRoundedRect(box, 6, 6);
  QFont f = font();
  f.setPixelSize(13);
  f.setWeight(_highlighted ? QFont::Medium : QFont::Normal);
  p.setFont(f);
  p.setPen(_highlighted ? kBlue : QColor(Qt::white));
  // The right inset keeps the elided text clear of the arrow: at width 100 the text ends at 73.5
  // and the arrow starts at 79.5.
  const QRectF text = box.adjusted(10, 0, -26, 0);
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetrics(f).elidedText(_label, Qt::ElideRight, int(text.width())));
  ui_widgets::paintIcon(p, QStringLiteral("assets/sidebar/arrow.svg"),
                        QRectF(box.right() - 20, box.center().y() - 5, 10, 10), Qt::white);
}

void DropdownTrigger::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    openMenu();
}

// Closes an earlier popup before making a new one, so a trigger shows at most one. The builder is
// called unchecked and must not be empty.
QFrame *DropdownTrigger::openMenu() {
  if (_menu)
    _menu->close();
  auto *menu = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setObjectName(QStringLiteral("ocrAreaMenu"));
  menu->setStyleSheet(
      QStringLiteral("QFrame#ocrAreaMenu { background: #2A2A30; border: 1px solid #55555C; }"));
  auto *column = new QVBoxLayout(menu);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(0);
  const QPointer<QFrame> guard(menu);
  for (const DropdownEntry &entry : _itemsBuilder()) {
    auto *button = new QPushButton(entry.label, menu);
    button->setFixedHeight(EntryHeight);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 13px; %2 text-align: left;"
                                         " padding-left: 10px; border: none; background: transparent; }"
                                         " QPushButton:hover { background: #3A3A42; }")
                              .arg(entry.accent ? kBlue.name() : QStringLiteral("#FFFFFF"),
                                   entry.accent ? QStringLiteral("font-weight: 500;") : QString()));
    // Copied because the entry list dies with this loop while the click comes later.
    const std::function<void()> selected = entry.onSelected;
    connect(button, &QPushButton::clicked, menu, [guard, selected] {
      if (guard)
        guard->close();
      // The choice may rebuild the card holding this menu: it runs after this event.
      if (selected)
        QMetaObject::invokeMethod(qApp, selected, Qt::QueuedConnection);
    });
    column->addWidget(button);
  }
  menu->setFixedWidth(width());
  menu->adjustSize();
  // Measured from the trigger's top edge, so a 4 px gap remains below the 32 px box.
  menu->move(mapToGlobal(QPoint(0, MenuGap)));
  menu->show();
  _menu = menu;
  return menu;
}

}  // namespace ocr_area_dialog
