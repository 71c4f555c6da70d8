#pragma once

#include "visual_check_pages/ocr_area_model.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ocr_area_dialog {

class DropdownTrigger;
class OcrAreaCanvas;
class OcrAreaDialogState;

// The template editor: a panel over a half-black barrier, with the three mode tabs,
// the box list of the mode (cards with their menus, the tolerance or threshold form),
// the preview canvas and the footer. It finds the controller in the service locator;
// it closes with a result only through "Clear template" and "Confirmed".
class OcrAreaDialog : public QWidget {
  Q_OBJECT

 public:
  explicit OcrAreaDialog(QWidget *window);
  ~OcrAreaDialog() override;

  static constexpr int LeftColumnWidth = 460;
  static constexpr int ColumnGap = 28;
  static constexpr int MaxPanelWidth = 1300;
  static constexpr int MaxPanelHeight = 760;

  OcrAreaDialogState &state() const { return *_state; }
  QFrame *panel() const { return _panel; }
  OcrAreaCanvas *canvas() const { return _canvas; }
  QPushButton *tab(DrawMode mode) const { return _tabs[int(mode)]; }
  QPushButton *closeButton() const { return _close; }
  QPushButton *clearAllButton() const { return _clearAll; }
  QPushButton *clearTemplateButton() const { return _clearTemplate; }
  QPushButton *cancelButton() const { return _cancel; }
  QPushButton *confirmButton() const { return _confirm; }
  QLineEdit *tolXField() const { return _tolX; }
  QLineEdit *tolYField() const { return _tolY; }
  QLineEdit *thresholdField() const { return _threshold; }
  QLabel *listTitle() const { return _listTitle; }
  QLabel *emptyLabel() const { return _empty; }
  QLabel *statusLabel() const { return _status; }
  QLabel *zoomLabel() const { return _zoomText; }
  QPushButton *resetLink() const { return _reset; }
  QPushButton *handButton() const { return _hand; }
  // The cards in list order, and their parts.
  const QList<QFrame *> &cards() const { return _cards; }
  QLabel *cardTitle(int position) const;
  QPushButton *cardRemoveButton(int position) const;
  // "type", "role", "rotation" or "offsetRole".
  DropdownTrigger *cardMenu(int position, const QString &which) const;

  // Set once, when the editor closes (also when it goes with its window).
  struct Outcome;
  std::shared_ptr<Outcome> outcome() const { return _outcome; }
  void finish(std::optional<OcrAreaDialogResult> result);
  void confirm();
  void requestClearTemplate();

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void place();
  QWidget *buildHeader();
  QWidget *buildLeftColumn();
  QWidget *buildRightColumn();
  QWidget *buildFooter();
  void rebuildList();
  QFrame *buildBoxCard(int position);
  QWidget *buildForm();
  void refresh();
  void refreshView();
  QString structureSignature() const;

  std::unique_ptr<OcrAreaDialogState> _state;
  std::shared_ptr<Outcome> _outcome;
  bool _finished = false;
  QPointer<QWidget> _window;
  QFrame *_panel = nullptr;
  QPushButton *_tabs[3] = {};
  QPushButton *_close = nullptr;
  QLabel *_listTitle = nullptr;
  QPushButton *_clearAll = nullptr;
  QVBoxLayout *_formSlot = nullptr;
  QWidget *_form = nullptr;
  QLineEdit *_tolX = nullptr;
  QLineEdit *_tolY = nullptr;
  QLineEdit *_threshold = nullptr;
  QVBoxLayout *_listSlot = nullptr;
  QWidget *_list = nullptr;
  QLabel *_empty = nullptr;
  QList<QFrame *> _cards;
  QString _shownSignature;
  OcrAreaCanvas *_canvas = nullptr;
  QLabel *_hint = nullptr;
  QLabel *_zoomText = nullptr;
  QPushButton *_reset = nullptr;
  QPushButton *_hand = nullptr;
  QLabel *_status = nullptr;
  QPushButton *_clearTemplate = nullptr;
  QPushButton *_cancel = nullptr;
  QPushButton *_confirm = nullptr;
};

// Shows the editor over the window and completes when it closes: none for the close
// button, Cancel or a press on the barrier.
QCoro::Task<std::optional<OcrAreaDialogResult>> showOcrAreaDialog(QWidget *window);
// The editor on screen, if any.
OcrAreaDialog *openDialog();

}  // namespace ocr_area_dialog
