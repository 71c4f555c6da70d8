#pragma once

#include "visual_check/ocr_models.h"

#include <qcoro/qcorotask.h>
#include <QWidget>

#include <optional>

class FloatingHelpButton;
class QKeyEvent;

namespace shell {
class OverlayControllers;
}
class PictureArea1;
class VisualCheckController;

namespace visual_verification_page {
// The view a key switches to: digits 1 to 4 (main row or keypad) on a fresh key-down,
// outside a text field and without Control, Alt or Meta.
std::optional<InspectionViewMode> resolveViewModeShortcut(const QKeyEvent &event);
}  // namespace visual_verification_page

namespace visual_check {

class HelpDialog;
class Topbar;

// The visual check page, page 7 of the home page: the top bar, a 1 px line and the
// image area. It refreshes the inspection views once when a printer is connected
// after it opened.
class visualcheckPage : public QWidget {
  Q_OBJECT

 public:
  explicit visualcheckPage(shell::OverlayControllers *overlays = nullptr, QWidget *parent = nullptr);
  ~visualcheckPage() override;

  // The sidebar beside the page: 240 wide when the window is wider than 1200, else 53.
  static int sidebarWidthFor(int windowWidth) { return windowWidth > 1200 ? 240 : 53; }
  static constexpr int LineHeight = 1;
  static constexpr int MaxAutoRefreshLooks = 16;
  static constexpr qint64 AutoRefreshLookMs = 500;
  // The help button's place over the image area: from its left and bottom edges.
  static constexpr int HelpButtonLeft = 30;
  static constexpr int HelpButtonBottom = 50;

  Topbar *topbar() const { return _topbar; }
  PictureArea1 *pictureArea() const { return _pictureArea; }
  FloatingHelpButton *helpButton() const { return _helpButton; }
  // The help over the window; returns at once (the help is not awaited).
  HelpDialog *_showHelpDialog();
  shell::OverlayControllers *overlays() const { return _overlays; }
  bool autoRefreshStarted() const { return _autoRefreshStarted; }
  // How often the automatic refresh has looked at the connection.
  int autoRefreshLooks() const { return _autoRefreshLooks; }

  QCoro::Task<> _scheduleAutoRefresh();
  // The view shortcuts, whatever has the focus: true when the key was taken. Nothing
  // while a dialog or overlay stands above the page.
  bool _onGlobalKey(const QKeyEvent &event);

 protected:
  // The application-wide key handler (the view shortcuts).
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  shell::OverlayControllers *_overlays;
  VisualCheckController *_controller = nullptr;
  Topbar *_topbar = nullptr;
  PictureArea1 *_pictureArea = nullptr;
  FloatingHelpButton *_helpButton = nullptr;
  bool _autoRefreshStarted = false;
  int _autoRefreshLooks = 0;
};

}  // namespace visual_check
