#include "printer_files/ui/delete_select.h"

#include "printer_files/files_controller.h"
#include "printer_files/ui/fresh_overlay.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "printers/printer_page_hooks.h"
#include "settings_pages/batch_send.h"
#include "shell/widgets/button_custom.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace delete_select_local {

// The selectors' menu indexes, in the dialog's two columns.
constexpr int kLeftColumn[] = {0, 1};
constexpr int kRightColumn[] = {2, 5};
constexpr const char *kSelectorKeys[] = {"font", "graphics", "user", "", "", "DEF_LANG_LABEL_FORMATS"};

constexpr qint64 kRingFadeMs = 150;
constexpr qint64 kRingSizeMs = 500;

}  // namespace delete_select_local

WidgetSelectButton::WidgetSelectButton(std::function<void(int)> onPressed, const QList<bool> *flags,
                                       int index, QString label, qreal width, QWidget *parent)
    : QWidget(parent),
      _onPressed(std::move(onPressed)),
      _flags(flags),
      _index(index),
      _label(std::move(label)) {
  setFixedSize(qRound(width), 20);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  connect(&_ringOpacity, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  connect(&_ringSize, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

bool WidgetSelectButton::isSet() const {
  return _flags && _index >= 0 && _index < _flags->size() && _flags->at(_index);
}

void WidgetSelectButton::setHovered(bool hovered) {
  if (_hovered == hovered) {
    return;
  }
  _hovered = hovered;
  _ringOpacity.animateTo(hovered ? 0.99 : 0, delete_select_local::kRingFadeMs);
  _ringSize.animateTo(hovered ? 15 : 18, delete_select_local::kRingSizeMs, ui_widgets::easeOutQuint());
}

void WidgetSelectButton::enterEvent(QEnterEvent *) {
  _pointerInside = true;
  setFocus(Qt::MouseFocusReason);
  if (hasFocus()) {
    setHovered(true);
  }
}

void WidgetSelectButton::focusInEvent(QFocusEvent *event) {
  QWidget::focusInEvent(event);
  if (_pointerInside) {
    setHovered(true);
  }
}

void WidgetSelectButton::leaveEvent(QEvent *) {
  _pointerInside = false;
  setHovered(false);
}

void WidgetSelectButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onPressed) {
    _onPressed(_index);
  }
}

bool WidgetSelectButton::_handleKeyPress(QKeyEvent *event) {
  const bool down = event->type() == QEvent::KeyPress;
  if (down &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
    QPointer<WidgetSelectButton> self(this);
    if (_onPressed) {
      _onPressed(_index);
    }
    if (self) {
      focusNextChild();
    }
    sdk_func::printConsole(QStringLiteral("_handleKeyPress: 11"));
    return true;
  }
  sdk_func::printConsole(QStringLiteral("_handleKeyPress: 222"));
  return false;
}

void WidgetSelectButton::keyPressEvent(QKeyEvent *event) {
  if (!_handleKeyPress(event)) {
    QWidget::keyPressEvent(event);
  }
}

void WidgetSelectButton::keyReleaseEvent(QKeyEvent *event) {
  if (!_handleKeyPress(event)) {
    QWidget::keyReleaseEvent(event);
  }
}

void WidgetSelectButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool set = isSet();
  const QPointF centre(10, height() / 2.0);
  if (_ringOpacity.value() > 0) {
    p.setOpacity(_ringOpacity.value());
    p.setPen(QPen(QColor(0x3D, 0x8B, 0xFD), 2));
    p.setBrush(Qt::NoBrush);
    const qreal r = _ringSize.value() / 2.0;
    p.drawEllipse(centre, r, r);
    p.setOpacity(1);
  }
  p.setPen(QPen(set ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x5A, 0x5A, 0x5A), 1));
  p.setBrush(set ? QColor(0x51, 0x66, 0x85) : QColor(0x1E, 0x1E, 0x1E));
  p.drawEllipse(centre, 7, 7);
  if (set) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 3, 3);
  }
  QFont font = p.font();
  font.setPixelSize(14);
  p.setFont(font);
  p.setPen(set ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x8C, 0x8C, 0x8C));
  p.drawText(QRectF(10 + 7 + 13, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
}

DeleteSelect::DeleteSelect(shell::OverlayControllers &controllers, BatchFunction batch, QWidget *parent)
    : shell::OverlayDialog(controllers, CardSize, parent),
      _files(core::ServiceLocator::instance().find<file_management::FilesController>()),
      _batch(std::move(batch)) {
  QPointer<DeleteSelect> self(this);
  const auto toggle = [self](int index) {
    if (self) {
      printer_hooks::runDetached(self->_files.selectFileType(index), QStringLiteral("DeleteSelect"));
    }
  };
  for (const int index : {0, 1, 2, 5}) {
    auto *selector = new WidgetSelectButton(
        toggle, &_files.fileTypeSelected, index,
        i18n::tr(QString::fromLatin1(delete_select_local::kSelectorKeys[index])), 125, this);
    _selectors << selector;
  }
  _delete = new ui_widgets::Button({.onPressed =
                                        [self] {
                                          if (self) {
                                            self->deletePressed();
                                          }
                                        },
                                    .width = 166,
                                    .height = 35,
                                    .label = i18n::tr(QStringLiteral("DEF_LANG_DELETE")),
                                    .color = QColor(0x51, 0x66, 0x85),
                                    .enabled = true},
                                   this);
  _cancel = new ui_widgets::Button({.onPressed =
                                        [self] {
                                          if (self) {
                                            self->close();
                                          }
                                        },
                                    .width = 166,
                                    .height = 35,
                                    .label = i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")),
                                    // Clear: the card draws the white outline beneath.
                                    .color = QColor(0, 0, 0, 0),
                                    .enabled = true},
                                   this);
  _title = new QLabel(i18n::tr(QStringLiteral("confirmDeleteAllFiles")), this);
  _title->setWordWrap(true);
  QFont titleFont = _title->font();
  titleFont.setPixelSize(20);
  titleFont.setBold(true);
  _title->setFont(titleFont);
  _title->setStyleSheet(QStringLiteral("color: #F2F2F2; background: transparent;"));
  _notice = new QLabel(i18n::tr(QStringLiteral("noticeDeleteAllFiles")), this);
  QFont noticeFont = _notice->font();
  noticeFont.setPixelSize(12);
  _notice->setFont(noticeFont);
  _notice->setStyleSheet(QStringLiteral("color: #B0B0B0; background: transparent;"));
  connect(&_files, &file_management::FilesController::changed, this, qOverload<>(&QWidget::update));
  for (WidgetSelectButton *selector : _selectors) {
    connect(&_files, &file_management::FilesController::changed, selector, qOverload<>(&QWidget::update));
  }
  startFadeIn();
}

void DeleteSelect::deletePressed() {
  if (_closing) {
    return;
  }
  if (!_files.fileTypeSelected.contains(true)) {
    printer_hooks::showTip(QStringLiteral("0x030"), QStringLiteral("selectOneDelete"));
    return;
  }
  // The batch runs on after the dialog has gone; nobody waits for it here.
  printer_hooks::runDetached(batch_send::runSendingFunction(_batch), QStringLiteral("DeleteSelect"));
  close();
}

void DeleteSelect::close() {
  if (_closing) {
    return;
  }
  _closing = true;
  const QVariant generation = property(shell::OverlayControllers::GenerationProperty);
  shell::OverlayControllers *owner = &controllers();
  startClose();
  QPointer<DeleteSelect> self(this);
  core::clock().callAfter(CloseWaitMs, this, [self, owner, generation] {
    if (self) {
      owner->hideOverlay(generation.isValid() ? std::optional<qint64>(generation.toLongLong())
                                              : std::nullopt);
    }
  });
}

namespace delete_select_local {
constexpr int kNoticeHeight = 16;
}  // namespace delete_select_local

void DeleteSelect::layoutCard(const QRectF &card) {
  const int left = qRound(card.left() + 40);
  const int top = qRound(card.top() + 40);
  // Title (one or two lines), 10 gap, the notice, 28 gap, the selectors.
  _title->setFixedWidth(300);
  _title->setFixedHeight(_title->heightForWidth(300));
  _title->move(left, top);
  _notice->setFixedSize(300, delete_select_local::kNoticeHeight);
  _notice->move(left, top + _title->height() + 10);
  const int selectorsTop = _notice->y() + _notice->height() + 28;
  for (int i = 0; i < _selectors.size(); ++i) {
    const int column = i < 2 ? 0 : 1;
    const int row = i % 2;
    _selectors[i]->move(left + column * 150, selectorsTop + row * (20 + 16));
  }
  const int right = left + 300 + 8;
  // The two buttons stand centred beside the text column.
  const int buttonsTop = qRound(card.center().y() - (35 + 16 + 35) / 2.0);
  _delete->move(right, buttonsTop);
  _cancel->move(right, buttonsTop + 35 + 16);
}

void DeleteSelect::paintCard(QPainter &painter, const QRectF &card) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x5A, 0x5A, 0x5A), 1));
  painter.setBrush(QColor::fromRgba(CardColor));
  painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
  // Cancel's white outline (the button itself is clear).
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(_cancel->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

namespace printer_files_ui {

void showDeleteSelect(BatchFunction batch) {
  printer_hooks::runDetached(showInFreshOverlay<DeleteSelect>(std::move(batch)),
                             QStringLiteral("DeleteSelect"));
}

}  // namespace printer_files_ui
