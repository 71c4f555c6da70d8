#pragma once

#include "settings/settings_registration.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_function_controller.h"
#include "shell/widgets/button_custom.h"

#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "shell/menu_page_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/buttons.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/widget_list.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace pages_test {

// What the pages and the controller showed: every tip as code and message.
class PagesRecordingUi : public BasicSettingsUi {
 public:
  struct Tip {
    QString code;
    QString message;
  };
  void showTip(const QString &code, bool, const QString &message) override { tips.append({code, message}); }
  void showReconnectCover() override { ++reconnectCovers; }
  // A notice of an operation: its text and, once it ended, the outcome.
  struct ProgressNotice {
    QString text;
    std::optional<bool> result;
  };
  std::function<void(bool)> showProgressNotice(const QString &text) override {
    progressNotices.append({text, std::nullopt});
    const qsizetype at = progressNotices.size() - 1;
    return [this, at](bool success) { progressNotices[at].result = success; };
  }
  QList<Tip> tips;
  int reconnectCovers = 0;
  QList<ProgressNotice> progressNotices;
};

inline void resetPagesGlobals() {
  testing_support::resetPrinterGlobals();
  globals::allProperty = nlohmann::ordered_json::object();
  globals::setProperty = nlohmann::ordered_json::object();
  globals::setControl = nlohmann::ordered_json::object();
  globals::printerSeries = nlohmann::ordered_json::object();
  globals::allInfo = nlohmann::ordered_json::object();
}

// Lets the coalesced rebuilds and deferred deletes run.
inline void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

// The read-back of a printer of series 0 with an RFID module of type 5 and RFID on.
inline void readBackRfidPrinter(settings::UtilityFunctionController &controller) {
  globals::allProperty = {{"unit", 0},           {"rfidSwitch", true},         {"uhfRegion", 5},
                          {"rfidProtocol", 0},   {"rfidReadPower", 25.0},      {"rfidWritePower", 26.0},
                          {"rfidRetryCount", 3}, {"mediaRegistrationBase", 0}, {"sensorType", 2},
                          {"wlanSwitch", false}, {"APSwitch", false}};
  globals::printerSeries = {{"printerSeries", 0}, {"tphDpi", 0}, {"rfidModuleType", 5}};
  controller.initStatus();
  RunningTask<void> refill(controller.setValues());
  settle();
  ASSERT_TRUE(refill.done());
}

// The option button of root with this label (null when there is none).
inline ui_widgets::WidgetButton *optionButton(QWidget *root, const QString &label) {
  for (auto *button : root->findChildren<ui_widgets::WidgetButton *>()) {
    if (button->params().label == label) {
      return button;
    }
  }
  return nullptr;
}

// Every label and drop-down of root shows its whole text: the text fits the widget,
// and the widget lies within each of its parents up to root.
inline void expectNothingCut(QWidget *root, const std::string &where) {
  auto insideParents = [root](QWidget *widget) {
    QRect area = widget->rect();
    for (QWidget *w = widget; w != root && w->parentWidget(); w = w->parentWidget()) {
      area.translate(w->pos());
      if (!w->parentWidget()->rect().contains(area)) {
        return false;
      }
    }
    return true;
  };
  for (auto *label : root->findChildren<ui_widgets::WidgetText *>()) {
    if (label->isHidden()) {
      continue;
    }
    EXPECT_FALSE(label->isCut()) << where << ": " << label->params().text.toStdString() << " ("
                                 << label->width() << " x " << label->height() << ", "
                                 << label->shownLines().size() << " lines)";
    EXPECT_TRUE(insideParents(label)) << where << ": " << label->params().text.toStdString();
  }
  for (auto *button : root->findChildren<ui_widgets::Button *>()) {
    if (button->isHidden() || button->params().label.isEmpty()) {
      continue;
    }
    EXPECT_LE(ui_widgets::Button::widthFor(button->params().label, 0), button->width())
        << where << ": " << button->params().label.toStdString();
  }
  for (auto *list : root->findChildren<ui_widgets::WidgetList *>()) {
    if (list->isHidden()) {
      continue;
    }
    EXPECT_EQ(list->shownText(), list->displayText()) << where;
    EXPECT_TRUE(insideParents(list)) << where << ": " << list->displayText().toStdString();
  }
}

inline void click(QWidget *widget) {
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Saves the window under $ZANTOR_SCREENS_DIR when it is set.
inline void saveScreen(QWidget *window, const QString &name) {
  const QString dir = qEnvironmentVariable("ZANTOR_SCREENS_DIR");
  if (dir.isEmpty()) {
    return;
  }
  QDir().mkpath(dir);
  window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A shown 1280 x 720 window as the overlays' root, the settings controller, the menu
// controller and recorded tips, on a fresh service locator.
class PagesWorld {
 public:
  PagesWorld() {
    core::ServiceLocator::instance().clear();
    resetPagesGlobals();
    auto &locator = core::ServiceLocator::instance();
    ui = &static_cast<PagesRecordingUi &>(locator.put<SettingsUiHooks>(std::make_unique<PagesRecordingUi>()));
    controller = &settings::registerController();
    menu = &locator.put<MenuPageController>(std::make_unique<MenuPageController>());
    window = std::make_unique<QMainWindow>();
    QPalette ground = window->palette();
    ground.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    window->setPalette(ground);
    window->resize(1280, 720);
    window->show();
    shell::overlay_host::setRoot(window.get());
  }
  ~PagesWorld() {
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    settle();
    core::ServiceLocator::instance().clear();
    resetPagesGlobals();
  }
  PagesWorld(const PagesWorld &) = delete;
  PagesWorld &operator=(const PagesWorld &) = delete;

  // Puts a page into the window as its central widget.
  template <class Page>
  Page *show(Page *page) {
    window->setCentralWidget(page);
    settle();
    return page;
  }

  PagesRecordingUi *ui = nullptr;
  settings::UtilityFunctionController *controller = nullptr;
  MenuPageController *menu = nullptr;
  std::unique_ptr<QMainWindow> window;
};

// The manual clock and memory preferences, made before the page world and gone after it.
struct PagesClock {
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
};

// A page test on the manual clock with memory preferences.
class PagesTest : public ::testing::Test, protected PagesClock, protected PagesWorld {
 protected:
  void advance(qint64 ms) {
    for (qint64 done = 0; done < ms; done += 16) {
      clock.advance(std::min<qint64>(16, ms - done));
      QCoreApplication::processEvents();
    }
    settle();
  }
};

}  // namespace pages_test
