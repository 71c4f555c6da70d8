#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class MobileLabelContentEditorController;
class QLabel;
class QToolButton;

// The editing screen's app bar: the back arrow, the label's name and the open command.
class MobileEditorAppBar : public QWidget {
  Q_OBJECT

 public:
  MobileEditorAppBar(MobileLabelContentEditorController &controller, std::function<void()> onBack,
                     QWidget *parent = nullptr);

  QToolButton *backButton() const { return _back; }
  QToolButton *openButton() const { return _open; }
  // Greyed while the label has nothing to send; a tap then, or on a label with elements
  // the phone cannot show, refuses with a toast.
  QToolButton *printButton() const { return _print; }
  bool printShownEnabled() const { return _printShownEnabled; }
  // Save writes the label document where the user picks; Share writes a copy with the
  // RFID passwords blanked and hands its path on (sharedFileReady).
  QToolButton *saveButton() const { return _save; }
  QToolButton *shareButton() const { return _share; }
  QCoro::Task<std::optional<QString>> runSave();
  QCoro::Task<std::optional<QString>> runShare();

  QLabel *title() const { return _title; }
  QSize sizeHint() const override;

 signals:
  void sharedFileReady(const QString &path);

 protected:
  QCoro::Task<> runOpen();
  void paintEvent(QPaintEvent *event) override;
  void refreshPrint();
  void runPrint();

 private:
  QPointer<MobileLabelContentEditorController> _controller;
  QToolButton *_back = nullptr;
  QToolButton *_open = nullptr;
  QToolButton *_print = nullptr;
  QToolButton *_save = nullptr;
  QToolButton *_share = nullptr;
  bool _saving = false;
  bool _printShownEnabled = false;
  bool _opening = false;
  QLabel *_title = nullptr;
};
