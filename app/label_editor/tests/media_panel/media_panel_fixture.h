#pragma once

// Image elements on a label with the picking's real hooks: the desktop file dialog
// answered by a test dialog, the PDF renderer of the toolkit (or a test one), tips
// recorded. PDFs and pictures are written by the tests into a temporary folder.
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/support/media_pdf_renderer.h"
#include "label_editor/elements/support/media_picking_hooks.h"
#include "label_editor/views/sidebar/media_panel.h"
#include "media/media_fixture.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "sidebar_panels/sidebar_panels_fixture.h"
#include "support/print_support.h"
#include "testing/clock_steps.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace media_panel_test {

// The open dialog of the test: answers a path, cancels (none) or fails (throws), and
// keeps the type groups it was offered.
class AnsweringFileDialog final : public ui_widgets::NativeFileDialog {
 public:
  std::function<std::optional<QString>()> answer = [] { return std::optional<QString>(); };
  QList<ui_widgets::FileTypeGroup> offered;
  int calls = 0;

  QCoro::Task<std::optional<QStringList>> pickFiles(QList<ui_widgets::FileTypeGroup> typeGroups, QString,
                                                    bool) override {
    offered = typeGroups;
    ++calls;
    const std::optional<QString> path = answer();
    if (!path)
      co_return std::nullopt;
    co_return QStringList{*path};
  }
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString, QList<ui_widgets::FileTypeGroup>) override {
    co_return std::nullopt;
  }
};

// A renderer of the test: "not available", or documents whose renders give what the
// test says; otherwise the toolkit's.
class TestPdfRenderer final : public MediaPdfRenderer {
 public:
  bool isAvailable = true;
  // When set, every render answers this (none: no picture) instead of the toolkit's.
  std::optional<std::function<std::optional<QByteArray>(int page)>> render;

  bool available() const override { return isAvailable; }
  QCoro::Task<std::shared_ptr<MediaPdfDocument>> open(const QString &path) override;

 private:
  QtMediaPdfRenderer _toolkit;
};

class OverriddenPdfDocument final : public MediaPdfDocument {
 public:
  OverriddenPdfDocument(std::shared_ptr<MediaPdfDocument> real,
                        std::function<std::optional<QByteArray>(int)> render)
      : _real(std::move(real)), _render(std::move(render)) {}
  int pageCount() const override { return _real->pageCount(); }
  QSizeF pageSize(int page) const override { return _real->pageSize(page); }
  QCoro::Task<std::optional<QByteArray>> renderPng(int page, QSize) override { co_return _render(page); }
  void close() override { _real->close(); }

 private:
  std::shared_ptr<MediaPdfDocument> _real;
  std::function<std::optional<QByteArray>(int)> _render;
};

inline QCoro::Task<std::shared_ptr<MediaPdfDocument>> TestPdfRenderer::open(const QString &path) {
  QCoro::Task<std::shared_ptr<MediaPdfDocument>> opening = _toolkit.open(path);
  std::shared_ptr<MediaPdfDocument> real = co_await std::move(opening);
  if (render)
    co_return std::make_shared<OverriddenPdfDocument>(real, *render);
  co_return real;
}

// A platform without PDF rendering.
class UnavailablePdfRenderer final : public MediaPdfRenderer {
 public:
  bool available() const override { return false; }
  QCoro::Task<std::shared_ptr<MediaPdfDocument>> open(const QString &) override {
    throw MediaPdfError(QStringLiteral("UnsupportedPlatform"), QStringLiteral("no PDF rendering"), true);
    co_return std::shared_ptr<MediaPdfDocument>();
  }
};

inline QImage filledPicture(int w, int h, QColor colour = Qt::darkGray) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  QPainter p(&image);
  p.fillRect(0, 0, w / 2, h / 2, Qt::black);
  return image;
}

// Lets the event loop deliver what the workers finished, until the condition holds.
inline bool pumpUntil(const std::function<bool()> &condition, int rounds = 200) {
  for (int i = 0; i < rounds && !condition(); ++i) {
    // What is already due first: a reader that was just ended is not waited for.
    QCoreApplication::processEvents();
    if (condition())
      break;
    QThreadPool::globalInstance()->waitForDone();
    QtMediaPdfRenderer::waitForWorker(1000);
    QCoreApplication::processEvents();
  }
  return condition();
}

class MediaPanelFixture : public SidebarPanelsTest {
 protected:
  void SetUp() override {
    SidebarPanelsTest::SetUp();
    MediaPanel::installPickingHooks();
    fileDialog = std::make_shared<AnsweringFileDialog>();
    ui_widgets::DesktopFileDialog::setNativeFileDialog(fileDialog);
    renderer = std::make_shared<TestPdfRenderer>();
    MediaPdfRenderer::setInstance(renderer);
    label_editor_notices::setTipHandler([this](const QString &code, bool success, const QString &message) {
      tips.push_back({code, success, message});
    });
  }
  void TearDown() override {
    label_editor_notices::setTipHandler({});
    ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
    MediaPdfRenderer::setInstance(nullptr);
    MediaPanel::installPickingHooks();
    SidebarPanelsTest::TearDown();
  }

  struct Tip {
    QString code;
    bool success;
    QString message;
  };

  // A registered image element of 100 x 100 canvas units at an anchor.
  MediaWidgetController *addMedia(const QString &id, double x = 1000, double y = 1000, double w = 100,
                                  double h = 100) {
    auto media = std::make_shared<MediaWidgetController>(&editor, id);
    nlohmann::ordered_json values = {{"width", w}, {"height", h}, {"xPos", x}, {"yPos", y}};
    return qobject_cast<MediaWidgetController *>(
        editor.addLabelItem(media, nlohmann::ordered_json{{"uuid", id.toStdString()}, {"values", values}}));
  }

  // Writes a file into the test folder and gives its path.
  QString writeFile(const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
  }
  QString writePicture(const QString &name, int w, int h) {
    return writeFile(name, mediaFileBytes(filledPicture(w, h)));
  }

  // A PDF of pages of the given sizes in points, each page numbered in large type.
  QString writePdf(const QString &name, const std::vector<QSizeF> &pages) {
    const QString path = dir.filePath(name);
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (size_t i = 0; i < pages.size(); ++i) {
      writer.setPageSize(QPageSize(pages[i], QPageSize::Point));
      if (i == 0)
        painter.begin(&writer);
      else
        writer.newPage();
      QFont font = painter.font();
      font.setPixelSize(int(pages[i].height() / 3));
      painter.setFont(font);
      painter.drawRect(QRectF(4, 4, pages[i].width() - 8, pages[i].height() - 8));
      painter.drawText(QRectF(QPointF(0, 0), pages[i]), Qt::AlignCenter, QString::number(i + 1));
    }
    painter.end();
    return path;
  }
  QString writePdf(const QString &name, int count, QSizeF page = QSizeF(200, 280)) {
    return writePdf(name, std::vector<QSizeF>(size_t(count), page));
  }

  // The dialog answers this path next.
  void answerFile(const std::optional<QString> &path) {
    fileDialog->answer = [path] { return path; };
  }
  // The PDF import dialog answers this selection (none: cancelled) and records its calls.
  void answerPages(std::optional<std::vector<int>> pages) {
    media_picking::setImportPdfPages([this, pages](QString path, std::optional<std::vector<int>> initial)
                                         -> QCoro::Task<std::optional<std::vector<int>>> {
      importCalls.push_back({path, initial});
      co_return pages;
    });
  }

  struct ImportCall {
    QString path;
    std::optional<std::vector<int>> initial;
  };

  LogCapture log;
  QTemporaryDir dir;
  std::shared_ptr<AnsweringFileDialog> fileDialog;
  std::shared_ptr<TestPdfRenderer> renderer;
  std::vector<Tip> tips;
  std::vector<ImportCall> importCalls;
};

}  // namespace media_panel_test
