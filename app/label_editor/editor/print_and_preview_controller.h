#pragma once

#include <QObject>
#include <QPointer>

class LabelEditorController;

// The state of the print preview: whether it is open and whether it is closing.
class PrintAndPreviewController : public QObject {
  Q_OBJECT

 public:
  explicit PrintAndPreviewController(LabelEditorController *editor, QObject *parent = nullptr);

  bool isOpen() const { return _isOpen; }
  bool isClosing() const { return _isClosing; }
  LabelEditorController *editor() const { return _editor; }

  // Opens the preview (nothing while it is open or closing).
  void showPrintAndPreview();
  // The preview was dismissed: closing until the overlay has gone, then closed.
  void onDismiss();
  // The overlay has gone.
  void onClosed();

 signals:
  void changed();

 private:
  QPointer<LabelEditorController> _editor;
  bool _isOpen = false;
  bool _isClosing = false;
};
