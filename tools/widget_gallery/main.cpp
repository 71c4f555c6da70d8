// The gallery of the shared desktop controls. Without arguments it opens a window
// that lists every control state; with --write-png DIR it writes DIR/<state>.png for
// each state on the offscreen platform, with time driven by a manual clock.
#include "scene.h"

#include "core/manual_clock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

int writePictures(const QString &dir) {
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "widget_gallery: cannot create %s\n", qPrintable(dir));
    return 1;
  }
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  const auto advance = [&clock](qint64 ms) {
    QCoreApplication::processEvents();
    clock.advance(ms);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  int failures = 0;
  for (const gallery::Scene &scene : gallery::allScenes()) {
    // The pointer starts far from every control, so no state leaks into the next picture.
    QCursor::setPos(-5000, -5000);
    advance(0);
    auto host = std::make_unique<gallery::SceneHost>(scene.size, advance);
    host->show();
    host->activateWindow();
    QApplication::setActiveWindow(host.get());
    QCoreApplication::processEvents();
    scene.build(*host);
    advance(1000);  // every animation has ended
    const QString file = QDir(dir).filePath(scene.name + QStringLiteral(".png"));
    if (!host->grab().save(file, "PNG")) {
      std::fprintf(stderr, "widget_gallery: cannot write %s\n", qPrintable(file));
      ++failures;
    }
    host.reset();
    advance(0);
  }
  return failures == 0 ? 0 : 1;
}

int browse() {
  QWidget window;
  window.setWindowTitle(QStringLiteral("Widget gallery"));
  auto *row = new QHBoxLayout(&window);
  auto *list = new QListWidget;
  list->setFixedWidth(260);
  auto *view = new QScrollArea;
  view->setWidgetResizable(false);
  row->addWidget(list);
  row->addWidget(view, 1);
  const std::vector<gallery::Scene> scenes = gallery::allScenes();
  for (const gallery::Scene &scene : scenes) {
    list->addItem(scene.name);
  }
  QObject::connect(list, &QListWidget::currentRowChanged, [&](int i) {
    if (i < 0) {
      return;
    }
    auto *host = new gallery::SceneHost(scenes[i].size, [](qint64) { QCoreApplication::processEvents(); });
    view->setWidget(host);  // the view owns the host; the last one goes
    host->show();
    scenes[i].build(*host);
  });
  window.resize(1100, 700);
  window.show();
  list->setCurrentRow(0);
  return QApplication::exec();
}

}  // namespace

int main(int argc, char **argv) {
  const QByteArray writeFlag("--write-png");
  bool writing = false;
  for (int i = 1; i < argc; ++i) {
    writing = writing || QByteArray(argv[i]).startsWith(writeFlag);
  }
  if (writing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The shared desktop controls in their states."));
  parser.addHelpOption();
  const QCommandLineOption pngOption(QStringLiteral("write-png"),
                                     QStringLiteral("Write one PNG per control state into <dir>."),
                                     QStringLiteral("dir"));
  parser.addOption(pngOption);
  parser.process(app);
  if (parser.isSet(pngOption)) {
    return writePictures(parser.value(pngOption));
  }
  return browse();
}
