/*
 * Fills a temporary folder with generated pictures, a text file and a made-up clip, has the fake
 * cloud serve that folder, and gives the chat controller overlay slots and a save dialog the test
 * answers. Tests compare what the chat fetched or saved with the bytes on disk, count the requests
 * that reached a file, and read labels and notices off the widgets. The inherited window,
 * controller and cloud must exist before the setup here, and the teardown here must finish before
 * they go.
 */
#include "support/media_fixture.h"

#include "assistant_pages/omi_loading_indicator.h"
#include "shell/lower_dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "testing/clock_pump.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>

namespace {

QImage pictureOf(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, QColor(0x2D, 0x6C, 0xDF));
  gradient.setColorAt(1, QColor(0xF2, 0xA6, 0x3B));
  painter.fillRect(image.rect(), gradient);
  // Integer division would give the 10 pixel picture a pen of 0, so 2 is the floor; the 1600 pixel
  // one gets 16.
  painter.setPen(QPen(Qt::white, std::max(2, size.width() / 100)));
  painter.drawRect(
      image.rect().adjusted(size.width() / 10, size.height() / 10, -size.width() / 10, -size.height() / 10));
  return image;
}

QByteArray pngOf(QSize size) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  pictureOf(size).save(&buffer, "PNG");
  return bytes;
}

}  // namespace

void MediaFixture::SetUp() {
  PiecesFixture::SetUp();
  controller->animateChat = false;
  writeFile(QStringLiteral("wide.png"), pngOf({1600, 800}));
  writeFile(QStringLiteral("small.png"), pngOf({400, 100}));
  writeFile(QStringLiteral("tall.png"), pngOf({600, 1200}));
  writeFile(QStringLiteral("photo.png"), pngOf({600, 400}));
  writeFile(QStringLiteral("busy.png"), pngOf({10, 10}));
  writeFile(QStringLiteral("notes.txt"), QByteArray("not a picture"));
  QByteArray clip(1 << 20, '\0');
  // The values repeat every 251 bytes, which is no multiple of a power-of-two block, so a block
  // that is dropped or lands in the wrong place shows up when the bytes are compared.
  for (int i = 0; i < clip.size(); ++i) {
    clip[i] = char(i * 31 % 251);
  }
  // An MP4 container's first box, so the clip is known as a video.
  const QByteArray fileType(
      "\0\0\0\x18"
      "ftypisom\0\0\x02\0"
      "isommp42",
      24);
  // Replaces as many bytes as it puts in, so the clip stays 1048576 bytes long. The length of 24
  // is given to the literal because it holds zero bytes, and it equals the 0x18 the box states as
  // its own size.
  clip.replace(0, fileType.size(), fileType);
  writeFile(QStringLiteral("clip.mp4"), clip);
  sim.setOmiFiles(files.path());
  controller->updateOverlayControllers(std::make_shared<shell::OverlayControllers>());
  dialog = std::make_shared<ui_widgets_test::ChosenFilesDialog>();
  ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);
  // The window owns the column, so the pointer is dead once the base TearDown has reset host.
  _column = new QWidget(host.get());
  _column->setGeometry(host->rect());
  _column->show();
}

// Everything here needs the controller and the window, which the base TearDown takes away, so that
// call comes last.
void MediaFixture::TearDown() {
  if (controller->overlayControllers) {
    controller->overlayControllers->hideOverlay1();
  }
  controller->overlayControllers.reset();
  ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
  advance(5000);  // notices still showing end here
  PiecesFixture::TearDown();
}

QString MediaFixture::fileUrl(const QString &name) const {
  return sim.baseUrl() + QStringLiteral("/omi-files/") + name;
}

int MediaFixture::fileRequests(const QString &name) {
  int count = 0;
  for (const cloud_sim::RecordedRequest &request : sim.requestsTo(QStringLiteral("/omi-files/") + name)) {
    count += request.method == QLatin1String("GET") ? 1 : 0;
  }
  return count;
}

QByteArray MediaFixture::servedBytes(const QString &name) const {
  return readFile(files.filePath(name));
}

// A file that cannot be opened and an empty file both give an empty array, so check the size
// before trusting that two results are equal.
QByteArray MediaFixture::readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open ends only this function: the test is marked as failed, but the caller carries on.
void MediaFixture::writeFile(const QString &name, const QByteArray &bytes) {
  QFile file(files.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The text must match in full. The search goes through all descendants but not widget itself, and
// hidden ones count too.
bool MediaFixture::showsText(const QWidget *widget, const QString &text) {
  for (const QLabel *label : widget->findChildren<QLabel *>()) {
    if (label->text() == text) {
      return true;
    }
  }
  for (const OmiLoadingIndicator *line : widget->findChildren<OmiLoadingIndicator *>()) {
    if (line->shownText() == text) {
      return true;
    }
  }
  return false;
}

QList<shell::LowerDialogTips *> MediaFixture::notices() const {
  QList<shell::LowerDialogTips *> out;
  // A helper without a model has no notice to report and is passed over.
  for (const shell::LowerDialogTipsHelper *helper : host->findChildren<shell::LowerDialogTipsHelper *>()) {
    if (helper->model()) {
      out << helper->model();
    }
  }
  return out;
}

QStringList MediaFixture::noticeTexts() const {
  QStringList out;
  for (const shell::LowerDialogTips *notice : notices()) {
    out << notice->message;
  }
  return out;
}

bool MediaFixture::runUntil(const std::function<bool()> &done, qint64 stepMs, int guardMs) {
  return testing_support::runUntilOnClock(done, log.clock(), stepMs, guardMs, [this] { sim.sync(); });
}
