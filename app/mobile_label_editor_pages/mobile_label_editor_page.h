#pragma once

// The phone's label setup page: the size, shape, paper and column layout of a label,
// set before its content is edited (setup mode) or changed for the label being edited
// (format mode, which hands the label format back to the content editor). It works on the current
// draft through a setup controller of its own, registered while the page lives.

// Qt headers come before <coroutine>: moc cannot parse <concepts> alone.
#include <QPointer>
#include <QWidget>

#include "core/json_fwd.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"
#include "mobile_pages/phone_shell.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class LabelSetupSettingsPanel;
class MobileLabelContentEditorController;
class LabelSpecPreview;
class MobileSettingsScrollAffordance;
class QLabel;
class QScrollArea;
class QToolButton;
namespace ui_widgets {
class ClockAnimation;
}

// A system back (the phone shell's pop) never closes the page by itself: it leaves
// through the exit, which may ask about unsaved changes first.
class MobileLabelEditorPage : public QWidget, public PhonePopGuard {
  Q_OBJECT

 public:
  using Result = std::shared_ptr<const nlohmann::ordered_json>;
  // Pushes the content editor for the route arguments and ends when its route has ended;
  // the phone shell's editor route unless a test sets another.
  using ContentEditorPusher =
      std::function<QCoro::Task<>(QWidget *page, nlohmann::ordered_json routeArguments)>;

  explicit MobileLabelEditorPage(bool returnSpecToCaller, QWidget *parent = nullptr);
  ~MobileLabelEditorPage() override;

  static void setContentEditorPusher(ContentEditorPusher pusher);
  // Lets the user pick a label document and loads it into the controller; true when it
  // was loaded.
  using DocumentLoader = std::function<QCoro::Task<bool>(MobileLabelContentEditorController &editor)>;
  static void setDocumentLoader(DocumentLoader loader);
  // Whether the platform puts a "Done" bar over the keyboard (iOS); tests force it.
  static void setKeyboardDoneBarPlatform(bool shown);

  bool returnSpecToCaller() const { return _returnSpecToCaller; }
  MobileLabelEditorController *controller() const { return _controller; }
  bool isClosed() const { return _closed; }

  // The main button's run: store the label format, write the drafts, then hand the label format back or
  // open the content editor. A tap while a run waits is ignored.
  QCoro::Task<> runMainButton();
  // Leaves the page, asking first when there are unsaved changes.
  QCoro::Task<> handleExit();
  // Opens a label document: its values fill the page, its label format and content go into the
  // current draft and the content editor opens on it. A tap while a run waits is ignored.
  QCoro::Task<> openZnteFile();
  // The route arguments of an opened document.
  static nlohmann::ordered_json documentRouteArguments(const MobileLabelContentEditorController &editor);
  // Takes the label format back from the current draft's content.
  void syncSpecFromSavedContent();

  // The route arguments of the main button.
  nlohmann::ordered_json mainButtonRouteArguments() const;

  QLabel *titleLabel() const { return _title; }
  QToolButton *backButton() const { return _back; }
  QToolButton *mainButton() const { return _main; }
  QToolButton *openButton() const { return _open; }
  QLabel *mainCaption() const { return _caption; }
  QWidget *bottomBar() const { return _bottomBar; }
  QWidget *doneBar() const { return _doneBar; }
  bool isNumberInputFocused() const { return _isNumberInputFocused; }
  LabelSetupSettingsPanel *settings() const { return _settings; }
  LabelSpecPreview *preview() const { return _preview; }

  bool canPopNow() const override { return _closed; }
  void popRefused() override;

 signals:
  // Once, when the page closes: the label format snapshot in format mode where it is handed back,
  // else null.
  void finished(MobileLabelEditorPage::Result result);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void refreshChrome();
  void closeWith(Result result);
  void dismissKeyboard();
  void keepFieldVisible(QWidget *row);
  // The bottom bar, the "Done" bar and the end space follow the keyboard.
  void layoutForKeyboard();

  bool _returnSpecToCaller = false;
  // Owned by the service locator; a page opened later replaces it.
  QPointer<MobileLabelEditorController> _controller;
  bool _closed = false;
  bool _mainRunning = false;
  bool _exitRunning = false;
  bool _openRunning = false;
  bool _isNumberInputFocused = false;
  QLabel *_title = nullptr;
  QToolButton *_back = nullptr;
  QToolButton *_open = nullptr;
  QToolButton *_main = nullptr;
  QLabel *_caption = nullptr;
  QWidget *_bottomBar = nullptr;
  // The bar's fading top, drawn under it; taps pass through to the fields it lies over.
  QWidget *_bottomFade = nullptr;
  QWidget *_doneBar = nullptr;
  QWidget *_content = nullptr;
  MobileSettingsScrollAffordance *_affordance = nullptr;
  ui_widgets::ClockAnimation *_scrollAnimation = nullptr;
  double _bottomReserve = 0;
  QScrollArea *_scroll = nullptr;

 public:
  QScrollArea *scrollArea() const { return _scroll; }

 private:
  LabelSetupSettingsPanel *_settings = nullptr;
  LabelSpecPreview *_preview = nullptr;
};
