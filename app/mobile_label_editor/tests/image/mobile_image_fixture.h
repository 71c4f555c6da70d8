/*
 * Sets up a controller whose files, PDF renderer, page picker and frames are under the test's
 * control. The constructor replaces several process-wide settings and the destructor puts them
 * back, so two such fixtures must not be alive at once. Scripted renderer and picker are held by
 * shared pointers: a test sets page sizes or answers on them, lets the controller work, and reads
 * what they recorded. Documents and cache live below one temporary folder that disappears with the
 * fixture.
 */
#pragma once

#include "core/app_config.h"
#include "label_editor/elements/support/media_pdf_renderer.h"
#include "link/globals.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/image/mobile_pdf_page_picker.h"
#include "mobile_label_editor/image/mobile_picker_cache.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "testing/config_defaults.h"

#include <nlohmann/json.hpp>

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A PNG of the given size in one colour.
inline QByteArray solidPng(int w, int h, QColor colour = Qt::black) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  // The buffer writes straight into the byte array, which is therefore filled once the image is
  // saved.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Documents of given page sizes in points. A render answers a small PNG with the page's
// proportions (a tenth of the pixels asked for); the failing page throws.
class ScriptedPdfRenderer final : public MediaPdfRenderer {
 public:
  // Open documents read this list through their renderer, so a change also shows in documents
  // opened earlier.
  std::vector<QSizeF> pageSizes;
  // Pages count from 1, so the initial 0 lets all of them render.
  int failingPage = 0;
  std::vector<std::pair<int, QSize>> renders;
  // Comparing this with the closed count shows whether opened documents were closed again.
  int opened = 0;
  int closed = 0;

  bool available() const override { return true; }
  // Defined further down, because it creates a document type that is not declared yet.
  QCoro::Task<std::shared_ptr<MediaPdfDocument>> open(const QString &) override;
};

// Keeps no state of its own but a reference to its renderer, which must outlive it.
class ScriptedPdfDocument final : public MediaPdfDocument {
 public:
  explicit ScriptedPdfDocument(ScriptedPdfRenderer &owner) : _owner(owner) {}
  int pageCount() const override { return int(_owner.pageSizes.size()); }
  // Turns the page number into an index; at() throws for page 0 or a page past the end.
  QSizeF pageSize(int page) const override { return _owner.pageSizes.at(std::size_t(page - 1)); }
  QCoro::Task<std::optional<QByteArray>> renderPng(int page, QSize pixels) override {
    // Recorded before the failure check, so a failing page also appears among the renders.
    _owner.renders.emplace_back(page, pixels);
    if (page == _owner.failingPage) {
      // Inside a coroutine the exception is stored in the task and reaches the caller when it
      // awaits the result.
      throw MediaPdfError(QStringLiteral("RenderFailed"), QStringLiteral("page broken"));
    }
    // 1000 x 700 pixels asked for give a 100 x 70 image. Below 10 pixels the division gives 0, and
    // the lower bound of 1 keeps the image from being empty.
    co_return solidPng(std::max(1, pixels.width() / 10), std::max(1, pixels.height() / 10));
  }
  void close() override { ++_owner.closed; }

 private:
  ScriptedPdfRenderer &_owner;
};

inline QCoro::Task<std::shared_ptr<MediaPdfDocument>> ScriptedPdfRenderer::open(const QString &) {
  ++opened;
  co_return std::make_shared<ScriptedPdfDocument>(*this);
}

// Answers the page picker with set pages (none: cancelled) and keeps what it was shown.
class ScriptedPagePicker final : public MobilePdfPagePicker {
 public:
  std::optional<QList<int>> answer;
  // Gets one entry per call, so its length also tells how often the picker was shown.
  QList<QList<int>> initial;
  QCoro::Task<std::optional<QList<int>>> choosePages(QString, QList<int> initialSelectedIndices) override {
    initial.append(initialSelectedIndices);
    std::optional<QList<int>> given = answer;  // a copy: the member must outlive the answer
    co_return given;
  }
};

// A controller on a 104 x 75 label with its documents folder and picker cache in a
// folder of the test, the printer at 300 dpi, a scripted renderer and page picker.
class MobileImageFixture : public testing::Test {
 protected:
  // The cache root has to be set before its folders are made, or they would be created in the
  // default place.
  MobileImageFixture() {
    savedSeries = globals::printerSeries;
    globals::printerSeries = nlohmann::ordered_json::object();
    globals::printerSeries["tphDpi"] = 1;
    useDocuments(root.filePath(QStringLiteral("docs")));
    mobile_picker_cache::setRoot(root.filePath(QStringLiteral("cache")));
    cacheFolders = mobile_picker_cache::ensureFolders();
    MediaPdfRenderer::setInstance(renderer);
    MobilePdfPagePicker::setCurrent(pages);
    controller.setFrameScheduler(frames);
    controller.document().setLabelWidth(104);
    controller.document().setLabelHeight(75);
  }
  // Runs before the members are destroyed, so the global settings let go of the renderer, picker
  // and folders while these still exist.
  ~MobileImageFixture() override {
    MobilePdfPagePicker::setCurrent(nullptr);
    MediaPdfRenderer::setInstance(nullptr);
    mobile_picker_cache::setRoot({});
    core::AppConfig::setCurrent(nullptr);
    globals::printerSeries = savedSeries;
  }

  // May be called again within a test to move the documents folder; it installs the configuration
  // anew from the same file.
  void useDocuments(const QString &folder) {
    EXPECT_TRUE(testing_support::installDefaultsConfig(root.filePath(QStringLiteral("zantor.json")),
                                                       {{"phoneDocumentsDir", folder.toStdString()}}));
  }
  // Creates missing parent folders. The file closes as the function returns, so the bytes are
  // written out before the caller uses the path.
  static QString write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // A file as the picker leaves it in its cache.
  QString cached(const QString &name, const QByteArray &bytes, int folder = 0) {
    // The name may contain subfolders, as in a/IMG_1.jpg; folder picks one of the two cache
    // folders, 0 or 1.
    return write(QDir(cacheFolders.at(folder)).filePath(name), bytes);
  }
  // Appends the shape and selects it. The caller gets the same object that went into the list, so
  // its paths can be filled in afterwards.
  MobileShapePtr imageShape(double w = 30, double h = 20) {
    auto shape = std::make_shared<MobileShape>(MobileShapeType::image, 50, 40, w, h);
    MobileShapeList list = controller.document().shapes();
    list.push_back(shape);
    controller.document().setShapes(list);
    controller.editing().setSelectedShapeIndex(int(list.size()) - 1);
    return shape;
  }
  static QStringList filesIn(const QString &folder) {
    // Sorted by name, so the result can be compared with a fixed list.
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  }
  QString imagesFolder() const { return root.filePath(QStringLiteral("docs/label_editor_images")); }
  QString pdfsFolder() const { return root.filePath(QStringLiteral("docs/label_editor_pdfs")); }

  // Declared first and so destroyed last: the folder is removed after the controller and the
  // scripted parts are gone.
  QTemporaryDir root;
  QStringList cacheFolders;
  nlohmann::ordered_json savedSeries;
  std::shared_ptr<ScriptedPdfRenderer> renderer = std::make_shared<ScriptedPdfRenderer>();
  std::shared_ptr<ScriptedPagePicker> pages = std::make_shared<ScriptedPagePicker>();
  std::shared_ptr<ManualFrameScheduler> frames = std::make_shared<ManualFrameScheduler>();
  // Declared last and so destroyed first, while the frames, renderer and picker it was given still
  // exist.
  MobileLabelContentEditorController controller;
};
