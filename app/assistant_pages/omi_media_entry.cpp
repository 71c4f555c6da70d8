/*
 * Provides what the chat's media items have in common: dropping the input focus, the label that
 * asks for a tap, and telling a tap from a long press. For the latter an item forwards its mouse
 * events to press() and release(), between which a timer on the shared clock runs.
 */
#include "assistant_pages/omi_media_entry.h"

#include "assistant/omi_chat_controller.h"
#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace omi_media_displays {

void hideChatKeyboardAndFocus() {
  if (auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>()) {
    auto hiding = chat->setShowKeyboard(false);
  }
  if (QWidget *focused = QApplication::focusWidget()) {
    focused->clearFocus();
  }
}

QLabel *tapToLoadLabel(bool isVideo, QWidget *parent) {
  auto *label = new QLabel(
      i18n::tr(isVideo ? QStringLiteral("storedVideoTapToLoad") : QStringLiteral("storedPictureTapToLoad")),
      parent);
  label->setObjectName(QStringLiteral("OmiMediaTapToLoad"));
  label->setWordWrap(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0x99, 0x99, 0x99));
  label->setPalette(palette);
  return label;
}

MediaPressGesture::MediaPressGesture(QWidget *item, std::function<void()> onTap,
                                     std::function<void()> onLongPress)
    : _item(item), _onTap(std::move(onTap)), _onLongPress(std::move(onLongPress)) {}

MediaPressGesture::~MediaPressGesture() {
  *_alive = false;
  core::clock().cancel(_timer);
}

bool MediaPressGesture::press(QMouseEvent *event, bool active) {
  if (event->button() != Qt::LeftButton || !active) {
    return false;
  }
  event->accept();
  _pressed = true;
  _longPressed = false;
  core::clock().cancel(_timer);
  const std::weak_ptr<bool> alive = _alive;
  // A release after 300 ms cancels this timer and counts as a tap. When held for 600 ms, the
  // callback fires at 500 and the release then finds _longPressed set.
  _timer = core::clock().callAfter(LongPressMs, _item, [this, alive] {
    if (!alive.expired() && _pressed) {
      _longPressed = true;
      _onLongPress();
    }
  });
  return true;
}

bool MediaPressGesture::release(QMouseEvent *event) {
  if (!_pressed) {
    return false;
  }
  // The state is settled before _onTap() runs, and no member is used after it.
  _pressed = false;
  core::clock().cancel(_timer);
  if (!_longPressed && _item && _item->rect().contains(event->position().toPoint())) {
    _onTap();
  }
  return true;
}

}  // namespace omi_media_displays
