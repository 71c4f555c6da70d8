/*
 * Draws the phone's language row and runs its drop-down list. The row is a painted widget with two
 * labels, while the list and the transparent layer behind it are created as children of the
 * top-level window, so they can extend past the row's own bounds. A release on the row opens them,
 * and a pick, a press on the layer or the row's destruction goes through closeMenu(). The open
 * flag guards against a second menu and also selects the shape paintEvent() draws, so each change
 * of it is followed by update().
 */
#include "mobile_settings_pages/settings_language_row.h"

#include "shell/widgets/design_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kLanguageRowColour(0x2A, 0x2A, 0x32);
}  // namespace

SettingsLanguageRow::SettingsLanguageRow(QString title, QStringList options, QString value,
                                         std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent),
      _options(std::move(options)),
      _value(std::move(value)),
      _onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("settingsLanguageRow"));
  setCursor(Qt::PointingHandCursor);
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(parent ? parent : this);
  setMinimumHeight(int(units.h(52)));
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(int(units.w(16)), 0, int(units.w(14)), 0);
  _titleLabel = new QLabel(title);
  _titleLabel->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: %1px;").arg(int(units.sp(15))));
  row->addWidget(_titleLabel, 1);
  _valueLabel = new QLabel;
  _valueLabel->setObjectName(QStringLiteral("settingsLanguageValue"));
  _valueLabel->setStyleSheet(QStringLiteral("color: #C8C8D0; font-size: %1px;").arg(int(units.sp(14))));
  row->addWidget(_valueLabel);
  // Goes through the setter so that the first text gets the arrow as well.
  setValue(_value);
}

// The menu and the catcher are children of the window, not of the row, so without this call they
// would stay on screen after the row is gone.
SettingsLanguageRow::~SettingsLanguageRow() {
  closeMenu();
}

void SettingsLanguageRow::setTitle(const QString &title) {
  _titleLabel->setText(title);
}

// Changes the row only and does not call _onChanged, so an owner can call it from inside that
// callback without a loop.
void SettingsLanguageRow::setValue(const QString &value) {
  _value = value;
  _valueLabel->setText(value + QStringLiteral("  ▾"));
}

void SettingsLanguageRow::_openMenuFromRow() {
  if (_isMenuOpen) {
    return;
  }
  QWidget *top = window();
  // A transparent catcher over the window: a tap beside the menu closes it.
  auto *catcher = new QWidget(top);
  catcher->setObjectName(QStringLiteral("settingsLanguageCatcher"));
  catcher->setGeometry(top->rect());
  catcher->installEventFilter(this);
  _catcher = catcher;
  auto *menu = new QListWidget(top);
  menu->setObjectName(QStringLiteral("settingsLanguageMenu"));
  menu->setFrameShape(QFrame::NoFrame);
  menu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  menu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const int itemHeight = int(units.h(44));
  menu->setStyleSheet(
      QStringLiteral("QListWidget { background: #2A2A32; color: #FFFFFF; border-bottom-left-radius: 10px;"
                     " border-bottom-right-radius: 10px; font-size: %1px; outline: 0; }"
                     "QListWidget::item { padding-left: %2px; border-top: 1px solid #3A3A44; }"
                     "QListWidget::item:selected { background: #3B4C6E; color: #FFFFFF; }")
          .arg(int(units.sp(14)))
          .arg(int(units.w(16))));
  for (const QString &option : _options) {
    auto *item = new QListWidgetItem(option, menu);
    item->setSizeHint(QSize(width(), itemHeight));
    // The match is by text. A value that is not among the options highlights nothing here.
    if (option == _value) {
      menu->setCurrentItem(item);
    }
  }
  // The row's bottom left corner in window coordinates, since the menu is placed in the window.
  // With 3 options and an item height of 44 the menu is 3 * 44 + 4 = 136 high.
  const QPoint below = mapTo(top, QPoint(0, height()));
  menu->setGeometry(below.x(), below.y(), width(), itemHeight * int(_options.size()) + 4);
  connect(menu, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
    // The name is copied before the menu is closed, and the callback runs last, when the row is
    // already back in its closed state. The row does not take over the picked value itself; the
    // owner does that with setValue().
    const QString picked = item->text();
    closeMenu();
    if (_onChanged) {
      _onChanged(picked);
    }
  });
  _menu = menu;
  catcher->show();
  menu->show();
  // Keeps the menu above the catcher, which would otherwise receive the taps meant for the names.
  menu->raise();
  _isMenuOpen = true;
  update();
}

// May be called at any time, also with nothing open. Deletion is deferred because a call can come
// from a signal or event of the very widgets being closed.
void SettingsLanguageRow::closeMenu() {
  if (_menu) {
    _menu->hide();
    _menu->deleteLater();
  }
  if (_catcher) {
    _catcher->hide();
    _catcher->deleteLater();
  }
  if (_isMenuOpen) {
    _isMenuOpen = false;
    update();
  }
}

bool SettingsLanguageRow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _catcher && event->type() == QEvent::MouseButtonPress) {
    closeMenu();
    // The press is consumed, so the tap that closes the menu does not reach what lies below.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void SettingsLanguageRow::mouseReleaseEvent(QMouseEvent *event) {
  // A finger that slides off the row before release opens nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    _openMenuFromRow();
  }
  QWidget::mouseReleaseEvent(event);
}

void SettingsLanguageRow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal radius = ui_widgets::DesignUnits::of(this).r(10);
  QPainterPath path;
  const QRectF box = rect();
  if (_isMenuOpen) {
    // Square bottom corners: the menu hangs on.
    path.moveTo(box.bottomLeft());
    path.lineTo(box.left(), box.top() + radius);
    path.quadTo(box.topLeft(), QPointF(box.left() + radius, box.top()));
    path.lineTo(box.right() - radius, box.top());
    path.quadTo(box.topRight(), QPointF(box.right(), box.top() + radius));
    path.lineTo(box.bottomRight());
    path.closeSubpath();
  } else {
    path.addRoundedRect(box, radius, radius);
  }
  painter.fillPath(path, kLanguageRowColour);
}
