#pragma once

#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"
#include "testing/saved_screens.h"
#include "visual_check/plc_service.h"
#include "visual_check/view_transform.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/visual_area.h"
#include "visual_check_pages/visual_check_top_bar.h"
#include "visual_check_pages/visual_verification_page.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace visual_check_page_test {

// A camera picture of the label: grey, with dark print bars.
inline QByteArray labelPng(const QSize &size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(0xC8, 0xCA, 0xCE));
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x30, 0x32, 0x38));
  for (int row = 0; row < 6; ++row)
    p.drawRect(QRect(120, 110 + row * 130, size.width() - 240 - row * 90, 46));
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

inline SelectableRect region(int index, QRectF rect, RectType type, bool accepted = false,
                             bool error = false) {
  SelectableRect r;
  r.index = index;
  r.rect = rect;
  r.type = type;
  r.isAccepted = accepted;
  r.isError = error;
  return r;
}

// The visual check page in a top-level window of the given size (the sidebar's room
// left free), with its controller and PLC link registered, on a manual clock.
class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(logDir.isValid());
    sdk_func::setLogDirectory(logDir.path());
    sdk_func::setConsoleSink(nullptr);
    auto &locator = core::ServiceLocator::instance();
    locator.clear();
    controller = &locator.put<VisualCheckController>(std::make_unique<VisualCheckController>());
    controller->onInit();
    locator.put<PlcService>(std::make_unique<PlcService>());
  }
  void TearDown() override {
    page = nullptr;
    window.reset();
    QApplication::processEvents();
    core::ServiceLocator::instance().clear();
    globals::isConnected = false;
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }

  void openPage(QSize windowSize = {1920, 1080}) {
    window = std::make_unique<QWidget>();
    window->resize(windowSize);
    shell::overlay_host::setRoot(window.get());
    const int sidebar = visual_check::visualcheckPage::sidebarWidthFor(windowSize.width());
    page = new visual_check::visualcheckPage(nullptr, window.get());
    page->setGeometry(sidebar, 0, windowSize.width() - sidebar, windowSize.height());
    window->show();
    QApplication::processEvents();
  }
  void resizeWindow(QSize windowSize) {
    window->resize(windowSize);
    const int sidebar = visual_check::visualcheckPage::sidebarWidthFor(windowSize.width());
    page->setGeometry(sidebar, 0, windowSize.width() - sidebar, windowSize.height());
    QApplication::processEvents();
  }

  // A full result with one region of every colour: green, grey (accepted), blue,
  // black, red.
  void fillResult() {
    controller->imageSize = QSize(1280, 960);
    controller->resultImageBytes = labelPng(controller->imageSize);
    controller->templateImageBytes = controller->resultImageBytes;
    controller->selectableRects = {region(0, {200, 100, 80, 60}, RectType::normal),
                                   region(1, {420, 300, 60, 60}, RectType::normal, true)};
    controller->errorRects = {region(0, {430, 310, 40, 40}, RectType::error, false, true),
                              region(1, {900, 620, 120, 50}, RectType::templateError)};
    controller->barcodeRects = {region(0, {700.7, 120.2, 240.9, 90.6}, RectType::normal)};
    controller->barcodeData = {QStringLiteral("ABC123")};
    controller->noVerifyRects = {region(0, {100, 700, 160, 120}, RectType::noVerify)};
    controller->userAdhesionRects = {region(0, {1000, 300, 100, 100}, RectType::userAdhesion, true)};
    emit controller->changed();
    QApplication::processEvents();
  }

  PictureArea1 &area() { return *page->pictureArea(); }
  // A camera point as a position on the canvas.
  QPointF onCanvas(const QPointF &camera) {
    const QRectF display = controller->originalToDisplayRect(QRectF(camera, QSizeF(0, 0)));
    return controller->transformationController->value().toTransform().map(display.topLeft());
  }
  void mouse(QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, area().mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&area(), &event);
  }
  void click(const QPointF &at) {
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
  }
  void saveScreen(const QString &name) {
    QApplication::processEvents();
    EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  QTemporaryDir logDir;
  VisualCheckController *controller = nullptr;
  std::unique_ptr<QWidget> window;
  visual_check::visualcheckPage *page = nullptr;
};

}  // namespace visual_check_page_test
