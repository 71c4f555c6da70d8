#pragma once

#include "shell/widgets/clock_animation.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class DataLinker;
class DataLinkerTitle;
class LabelEditorDropDown;
class LinkInformation;
class QScrollArea;
class QVBoxLayout;
class SharedDataLinkerOverlay;
class SharedVariableLinkInformation;
class WidgetSpecificController;

namespace shell {
class OverlayControllers;
}
namespace ui_widgets {
class Button;
}

// The data-link dialog: over a dimmed window, a 550-wide panel with its title, the
// data-type picker, the panel of the chosen type and Cancel and Confirm. In add mode
// the picker makes a new link that Confirm appends to the element; in edit mode the
// element's own link is edited in place and Cancel rolls the edit session back. The
// panel can be dragged and always stays within the window.
class DataLinkerOverlay : public QWidget {
  Q_OBJECT

 public:
  DataLinkerOverlay(shell::OverlayControllers &overlayControllers, DataLinker &dataLinker,
                    WidgetSpecificController &controller, bool isEdit,
                    std::optional<int> initialTypeIndex = std::nullopt, QWidget *parent = nullptr);
  ~DataLinkerOverlay() override;

  // Lets DataLinker::showDataLinker show this dialog in the editor's overlay slots.
  static void installPresenter();

  static constexpr int PanelWidth = 550;
  static constexpr int PanelLeftInset = 95;
  static constexpr qreal BackdropOpacity = 0.45;
  static constexpr qint64 FadeMs = 450;
  static constexpr qreal TopOffsetAtStart = 190;
  static constexpr qreal TopOffsetOpen = 200;
  static constexpr qreal TopOffsetClosingStep = 20;

  // The picker's index of a link's kind (0 without a link).
  static int typeIndexOf(const LinkInformation *link);

  void selectDataLinkType(int index);
  void handleConfirm();
  void handleCancel();
  void handleTitleClose();
  // Dragging, in window coordinates.
  void panelPanStart(QPointF windowPosition);
  void panelPanUpdate(QPointF windowPosition);
  QPointF clampOffsetToScreen(QPointF offset) const;
  // Confirm's check of a shared-variable link: its message goes onto the link. A new
  // variable that passes is added to the document (a copy; the element gets the link).
  bool validateSharedLinker(SharedVariableLinkInformation &link);
  // Whether the shared-variable panel names a new variable (true without a panel).
  bool newSharedDatalink() const;
  SharedDataLinkerOverlay *sharedPanel() const;

  bool isEdit() const { return _isEdit; }
  bool visibleFlag() const { return _visible; }
  bool closing() const { return _closing; }
  bool confirmEnabled() const { return _confirmEnabled; }
  LinkInformation *pendingLinker() const { return _pendingLinker.get(); }
  qreal topOffset() const { return _topOffset.value(); }
  qreal fadeLevel() const { return _fade.value(); }
  QPointF panelOffset() const { return _panelOffset; }
  QWidget *panel() const { return _panel; }
  QScrollArea *panelScroll() const { return _scroll; }
  QWidget *typePanel() const { return _typePanel; }
  LabelEditorDropDown *picker() const { return _picker; }
  DataLinkerTitle *title() const { return _title; }
  ui_widgets::Button *confirmButton() const { return _confirm; }
  ui_widgets::Button *cancelButton() const { return _cancel; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void syncTypePanel();
  void layoutPanel();
  void scheduleClamp();
  void refreshButtons();
  void rollbackAndBuildOut();
  void buildOut();
  void hideAfterFade();

  shell::OverlayControllers &_overlay;
  QPointer<DataLinker> _dataLinker;
  QPointer<WidgetSpecificController> _controller;
  bool _isEdit;
  bool _visible = false;
  bool _closing = false;
  bool _confirmEnabled = false;
  bool _laidOut = false;
  bool _clampScheduled = false;
  bool _relayoutScheduled = false;
  // The content's height the panel was last laid out for.
  int _laidOutContentHeight = -1;
  std::shared_ptr<LinkInformation> _pendingLinker;
  // The link the type panel was made for: a new current link gets a new panel.
  std::weak_ptr<LinkInformation> _panelLink;
  const LinkInformation *_panelLinkIdentity = nullptr;
  ui_widgets::ClockAnimation _topOffset{TopOffsetAtStart};
  ui_widgets::ClockAnimation _fade{0};
  QPointF _panelOffset;
  QPointF _dragStartPosition;
  QPointF _dragStartOffset;
  bool _dragging = false;

  QWidget *_panel = nullptr;
  QScrollArea *_scroll = nullptr;
  QVBoxLayout *_column = nullptr;
  DataLinkerTitle *_title = nullptr;
  LabelEditorDropDown *_picker = nullptr;
  QWidget *_typeSlot = nullptr;
  QWidget *_typePanel = nullptr;
  QPointer<SharedDataLinkerOverlay> _sharedPanel;
  ui_widgets::Button *_confirm = nullptr;
  ui_widgets::Button *_cancel = nullptr;
};
