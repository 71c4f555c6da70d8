#pragma once

#include <QPointer>
#include <QWidget>

class MobileLabelContentEditorController;
#include "mobile_label_editor_pages/panels/mobile_settings_scroll_affordance.h"

class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The area below the canvas: a 73-unit row of the seven tools (text, shape, barcode,
// 2D code, image, RFID, table) over a 2-unit accent line, and below it the panel host,
// which shows the one panel that fits the editor's mode and selection. A tool opens
// its panel and adds nothing by itself. Each hosted panel is keyed: a change of the key
// (mode, tool or selection) builds a fresh panel at its top; the same key keeps it.
class MobileEditorBottomToolbar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kToolCount = 7;
  static constexpr int kRfidTool = 5;

  explicit MobileEditorBottomToolbar(MobileLabelContentEditorController &controller,
                                     QWidget *parent = nullptr);

  QToolButton *toolButton(int index) const;
  // Highlighted: the active tool outside the position panel and multi-select mode.
  bool isToolHighlighted(int index) const;
  // The tap on a tool, as a finger makes it.
  void tapTool(int index);

  // The key the hosted panel was built for ("multiSelectSettings", "settings_0_1_-1",
  // "componentList", ...), and the panel itself (inside its scroll affordance, if any).
  const QString &panelKey() const { return _panelKey; }
  QWidget *hostedPanel() const { return _panel; }
  MobileSettingsScrollAffordance *hostedAffordance() const { return _affordance; }
  // The key the host shows for the controller's state now.
  QString currentPanelKey() const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void refreshTools();
  void scheduleHostRefresh();
  void refreshHost();
  QWidget *buildPanel(const QString &key, bool &wrap);

  QPointer<MobileLabelContentEditorController> _controller;
  QList<QToolButton *> _tools;
  QScrollArea *_rowScroll = nullptr;
  QWidget *_host = nullptr;
  QVBoxLayout *_hostColumn = nullptr;
  QString _panelKey;
  QPointer<QWidget> _panel;
  QPointer<QWidget> _hosted;  // the panel or its affordance
  QPointer<MobileSettingsScrollAffordance> _affordance;
  bool _hostRefreshQueued = false;
};
