#pragma once

#include "visual_check_pages/visual_check_top_bar_state.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace ui_widgets {
class ResponsiveFunctionBtn;
class TopbarText;
}  // namespace ui_widgets

namespace visual_check {

// The bar at the top of the visual check page: the title and, right-aligned in a row
// that scrolls, the fetch button, the send settings button and the settings menu. It follows the
// controller and the desktop printer list; all state is its TopbarState's.
class SendSettingsButton;
class SettingsButton;
class SettingsMenu;

// Its methods are defined in the files of top_bar/ beside this header; each section
// below names its own.
class Topbar : public QWidget {
  Q_OBJECT

 public:
  // Defined in visual_check_top_bar.cpp.
  explicit Topbar(QWidget *parent = nullptr);
  ~Topbar() override;

  // Defined in visual_check_top_bar.cpp.
  // 48.5 in the design; the page gives it a whole 49 px.
  static constexpr int Height = 49;
  static constexpr int CompactBelowWidth = 690;

  TopbarState &state() { return _state; }
  ui_widgets::ResponsiveFunctionBtn *fetchButton() const { return _fetch; }
  ui_widgets::TopbarText *title() const { return _title; }
  SettingsButton *settingsButton() const { return _settings; }
  SendSettingsButton *sendSettingsButton() const { return _send; }
  // Opens the settings menu below its button, its entries built from the state now.
  SettingsMenu *openSettingsMenu();
  SettingsButton *regionsButton() const { return _regions; }
  // Opens the region menu below its button, its entries built from the state now.
  SettingsMenu *openRegionsMenu();
  bool isCompact() const { return _compact; }
  // The row's scroll position and its end (the row starts scrolled to its right end).
  int rowScrollValue() const;
  int rowScrollMaximum() const;

 protected:
  // Defined in visual_check_top_bar.cpp.
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  // The title's taps.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // Defined in visual_check_top_bar.cpp.
  void rebuild();

  TopbarState _state;
  ui_widgets::TopbarText *_title = nullptr;
  QScrollArea *_row = nullptr;
  QWidget *_rowContent = nullptr;
  ui_widgets::ResponsiveFunctionBtn *_fetch = nullptr;
  SendSettingsButton *_send = nullptr;
  SettingsButton *_settings = nullptr;
  SettingsButton *_regions = nullptr;
  bool _compact = false;
  QPointer<QObject> _printers;
};

}  // namespace visual_check
