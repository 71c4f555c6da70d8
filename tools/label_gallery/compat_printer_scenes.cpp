// Pictures of the compatible-printer settings dialog over an empty window.
#include "compat_printer_scenes.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/views/topbar/compat_printer_settings_dialog.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "transport/status_completer.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace compat_printer_scenes {

namespace {

// Waits on a completer that nothing here completes, so the co_return is not reached and the dialog
// stays in its testing state for the picture.
QCoro::Task<QString> unanswered(QString, quint16) {
  transport_func::StatusCompleter::Awaiter never{transport_func::StatusCompleter::create()};
  co_await never;
  co_return QString();
}

// Finishes as soon as it runs, with an error text in place of a connection, which leads the dialog
// to its failure question.
QCoro::Task<QString> refused(QString, quint16) {
  co_return QStringLiteral("Connection refused");
}

// Each step is 25 ms: the default 40 steps make 1000 ms, and the 80 steps of the failure scene
// make 2000 ms.
void settle(core::ManualClock &clock, int steps = 40) {
  for (int i = 0; i < steps; ++i) {
    clock.advance(25);
    QCoreApplication::processEvents();
  }
}

}  // namespace

int writePictures(const QString &dir, core::ManualClock &clock) {
  const bool previousLanguage = globals::isNonChineseLanguage;
  globals::isNonChineseLanguage = true;
  const QString folder = QDir(dir).filePath(QStringLiteral("compat_printer"));
  QDir().mkpath(folder);
  int failures = 0;
  const char *names[] = {"compat_printer_dialog_idle", "compat_printer_dialog_testing",
                         "compat_printer_dialog_connect_fail"};
  for (int scene = 0; scene < 3; ++scene) {
    // Declared before the window, so the window and the dialog in it are destroyed while the
    // editor they use still exists.
    ScopedLabelEditor scoped;
    QWidget window;
    window.resize(960, 640);
    window.setAutoFillBackground(true);
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, QColor(0xF7, 0xF8, 0xFA));
    window.setPalette(colours);
    window.show();
    shell::overlay_host::setRoot(&window);
    globals::compatPrinterIp = QStringLiteral("192.168.1.50");
    globals::compatPrinterPort = 9100;
    globals::compatPrinterDpiIndex = 1;
    // Chosen before the dialog opens. Scene 1 hangs and scene 2 is refused; scene 0 is given the
    // refusing connector as well but never clicks, so it doesn't come into play.
    compat_printer_settings::setTcpConnector(scene == 1 ? compat_printer_settings::TcpConnector(unanswered)
                                                        : compat_printer_settings::TcpConnector(refused));
    // The task is held and not awaited, because the picture has to be taken while the dialog is
    // still open.
    auto showing = showCompatPrinterSettings(&window, &scoped.editor());
    QCoreApplication::processEvents();
    auto *dialog = window.findChild<CompatPrinterSettingsDialog *>();
    if (scene > 0 && dialog)
      dialog->confirmButton()->click();
    // The failure scene runs longer, 80 steps against 10, since the question has to come up after
    // the test has ended.
    settle(clock, scene == 2 ? 80 : 10);
    const QString file = QDir(folder).filePath(QString::fromLatin1(names[scene]) + QStringLiteral(".png"));
    if (!window.grab().save(file, "PNG")) {
      std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
      ++failures;
    }
    // Taken down from the top: the question first, then the dialog under it. The settling
    // afterwards lets both finish closing while the window and the overlay root are still there.
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    if (dialog)
      dialog->close();
    settle(clock, 4);
    shell::overlay_host::setRoot(nullptr);
  }
  compat_printer_settings::setTcpConnector({});
  globals::compatPrinterIp.clear();
  globals::isNonChineseLanguage = previousLanguage;
  return failures;
}

}  // namespace compat_printer_scenes
