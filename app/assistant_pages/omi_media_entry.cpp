#include "assistant_pages/omi_media_entry.h"

#include "assistant/omi_chat_controller.h"
#include "core/service_locator.h"

#include <QApplication>
#include <QWidget>

namespace omi_media_displays {

void hideChatKeyboardAndFocus() {
  if (auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>()) {
    auto hiding = chat->setShowKeyboard(false);
  }
  if (QWidget *focused = QApplication::focusWidget()) {
    focused->clearFocus();
  }
}

}  // namespace omi_media_displays
