#pragma once

#include "shell/printer_overlay_frame.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class ReleaseNotesCard;
class Releasenotescontroller;
class ReleaseNotesLayoutKey;
namespace ui_widgets {
class WidgetButtonClose;
}

// The release notes window: the application's versions as a vertical timeline of
// notes in a 367 x 600 panel, with a refresh control and the close button. The notes
// are fetched when the window opens and on every refresh.
class ReleaseNotes : public shell::PrinterOverlayFrame {
  Q_OBJECT

 public:
  static constexpr int CardWidth = 367;
  static constexpr int CardHeight = 600;
  static constexpr int ScrollHeight = 510;
  static constexpr int TimelineLeft = 29;
  static constexpr qint64 OpenDelayMs = 1;
  static constexpr qint64 CloseMs = 450;
  static constexpr qint64 RelayoutAfterRefreshMs = 450;

  // controller: the registered one when none is given (registered here if missing).
  explicit ReleaseNotes(shell::OverlayControllers &controllers, Releasenotescontroller *controller = nullptr,
                        QWidget *parent = nullptr);
  ~ReleaseNotes() override;

  // The refresh control: fetches again; tip "404" when the server cannot be reached.
  QCoro::Task<> refresh();
  // The close button: the window goes 450 ms later.
  void closePressed();
  // Redraws the notes column from the controller and measures it after layout.
  void rebuild();

  Releasenotescontroller &controller() const { return *_controller; }
  QList<ReleaseNotesCard *> cards() const { return _cards; }
  QWidget *refreshControl() const { return _refresh; }
  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }
  QLabel *title() const { return _title; }
  QScrollArea *scrollArea() const { return _scroll; }
  QWidget *notesColumn() const { return _column; }
  QWidget *timelineLine() const { return _line; }

 protected:
  void backdropPressed() override;
  void layoutCard(const QRectF &card) override;
  void showEvent(QShowEvent *event) override;

 private:
  void scheduleAfterLayout();

  Releasenotescontroller *_controller = nullptr;
  std::unique_ptr<ReleaseNotesLayoutKey> _columnKey;
  QWidget *_refresh = nullptr;
  ui_widgets::WidgetButtonClose *_close = nullptr;
  QLabel *_title = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_content = nullptr;
  QWidget *_line = nullptr;
  QWidget *_column = nullptr;
  QVBoxLayout *_columnLayout = nullptr;
  QList<ReleaseNotesCard *> _cards;
  bool _opened = false;
  bool _afterLayoutPending = false;
};
