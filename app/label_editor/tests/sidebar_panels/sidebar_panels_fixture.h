#pragma once

// An editor with its design area laid out, a shown window that holds the panel under
// test and that overlays cover, the test clock, and a place for pictures
// ($ZANTOR_SCREENS_DIR, default /tmp/label_editor_screens).
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "shell/overlay_controllers.h"
#include "support/editor_fixture.h"
#include "testing/clock_steps.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <memory>

class SidebarPanelsTest : public EditorFixture {
 protected:
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("panelWindow"));
    window->setStyleSheet(QStringLiteral("QWidget#panelWindow { background: #262524; }"));
    window->resize(300, 900);
    new QVBoxLayout(window.get());
    window->layout()->setContentsMargins(0, 0, 0, 0);
    window->show();
    window->activateWindow();
    shell::overlay_host::setRoot(window.get());
    QApplication::processEvents();
  }

  void TearDown() override {
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    QApplication::processEvents();
  }

  // A registered element of a kind at an anchor and size (canvas units).
  WidgetSpecificController *add(LabelWidgetType kind, const QString &uuid, double x = 1000, double y = 1000,
                                double w = 200, double h = 100) {
    auto element = ElementFactory::create(kind, &editor, uuid);
    if (!element)
      return nullptr;
    nlohmann::ordered_json values = {{"width", w}, {"height", h}, {"xPos", x}, {"yPos", y}};
    return editor.addLabelItem(element,
                               nlohmann::ordered_json{{"uuid", uuid.toStdString()}, {"values", values}});
  }

  // Puts w into the window (owned by it) and lets it lay out.
  template <typename T>
  T *mount(T *w) {
    window->layout()->addWidget(w);
    settle();
    return w;
  }

  static void settle() {
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
  }

  qsizetype undoCount() { return editor.undoRedoController()->undoList().size(); }

  void step(qint64 ms) { testing_support::stepClock(clock, ms); }

  static void click(QWidget *w, QPoint pos = {}) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, pos.isNull() ? w->rect().center() : pos);
    settle();
  }

  void saveScreen(const QString &name, QWidget *what = nullptr) {
    settle();
    const QString dir =
        qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/label_editor_screens"));
    QDir().mkpath(dir);
    if (!what) {
      window->grab().save(dir + "/" + name + ".png");
      return;
    }
    // A piece alone is drawn on the sidebar's colour, as it stands in the panel.
    QImage shot(what->size(), QImage::Format_ARGB32);
    shot.fill(QColor(0x26, 0x25, 0x24));
    what->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    shot.save(dir + "/" + name + ".png");
  }
};
