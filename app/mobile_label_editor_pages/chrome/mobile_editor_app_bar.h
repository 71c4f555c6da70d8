#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class MobileLabelContentEditorController;
class QLabel;
class QMenu;
class QToolButton;

// The editing screen's top bar: back, the label's name, the print button (blue while
// the label has something to send) and the menu of file and document actions: save to
// a label document, open one, share, label setup, paste a component, delete all
// content and the user manual. Its long actions run on their own (nobody awaits them)
// and re-check after each wait that the bar is still shown and the editor not closed.
class MobileEditorAppBar : public QWidget {
  Q_OBJECT

 public:
  struct MenuEntry {
    const char *value;
    const char *asset;  // the picture, a path under the application's assets
    const char *textKey;
  };
  static constexpr int kMenuEntryCount = 7;
  static const MenuEntry (&menuEntries())[kMenuEntryCount];
  static constexpr int kShareErrorToastMs = 3000;
  static constexpr int kShareMissingToastMs = 4000;

  MobileEditorAppBar(MobileLabelContentEditorController &controller, std::function<void()> onBack,
                     QWidget *parent = nullptr);
  ~MobileEditorAppBar() override;

  QToolButton *backButton() const { return _back; }
  QToolButton *printButton() const { return _print; }
  QToolButton *menuButton() const { return _menuButton; }
  QLabel *title() const { return _title; }
  // Whether the print picture is drawn in the accent blue.
  bool printShownEnabled() const { return _printShownEnabled; }

  // The menu below its button, built afresh: paste as the clipboard is now.
  void openMenu();
  QMenu *menu() const { return _menu; }
  // A choice of the menu by its value ("save", "open", ...), as a click makes it.
  void _onMenuSelected(const QString &value);

  QCoro::Task<> _handleSave();
  QCoro::Task<> _handleOpen();
  QCoro::Task<> _handleLabelSpec();
  QCoro::Task<> _handleDelete();
  QCoro::Task<> _openPrintPreview();
  QCoro::Task<> _handleShare();
  QCoro::Task<> _sharePreviewImage(std::optional<QRect> anchor);
  QCoro::Task<> _shareLabelFile(std::optional<QRect> anchor);
  static void _deleteShareTempFile(const std::optional<QString> &path);
  QString _shareDisplayName() const;
  // The bar's rectangle on the screen; none before it has a size.
  std::optional<QRect> shareAnchor() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void refreshPrint();
  void refreshTitle();
  void dropKeyboardFocus();
  // Runs a handler nobody awaits; what it throws is logged.
  void detach(const char *what, QCoro::Task<> task);

  QPointer<MobileLabelContentEditorController> _controller;
  std::function<void()> _onBack;
  QToolButton *_back = nullptr;
  QToolButton *_print = nullptr;
  QToolButton *_menuButton = nullptr;
  QLabel *_title = nullptr;
  QPointer<QMenu> _menu;
  bool _printShownEnabled = false;
};
