#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class LabelEditorController;
namespace ui_widgets {
class TextModel;
}

// The state behind the print preview: open and closing flags, the view's own settings
// and the print parameters' text fields, which are the label settings' own (so the
// preview's side bar and the label settings always show the same text).
class PrintAndPreviewController : public QObject {
  Q_OBJECT

 public:
  // Takes over the settings manager's text fields: build it after the settings.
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

  // The settings manager's text fields of the print parameters.
  ui_widgets::TextModel *printAmountController = nullptr;
  ui_widgets::TextModel *printCopiesController = nullptr;
  ui_widgets::TextModel *offsetTopController = nullptr;
  ui_widgets::TextModel *offsetLeftController = nullptr;
  ui_widgets::TextModel *printDensityController = nullptr;
  ui_widgets::TextModel *printSpeedController = nullptr;

  // When given, the preview shows no out-of-bounds tip of its own.
  std::function<void()> onPreviewBoundsDetected;
  bool doublePage = false;
  bool printToFile = false;
  bool loading = false;
  bool processing = false;
  int totalPages = 1;
  // 1-based.
  int currentPage = 1;
  // 0 labels with gaps, 1 continuous paper.
  int mediaType = 0;
  // 0 direct thermal, 1 thermal transfer.
  int printMode = 0;
  double zoom = 1;
  bool boundsWarned = false;
  bool printBoundsConfirmed = false;

 signals:
  void changed();

 private:
  QPointer<LabelEditorController> _editor;
  bool _isOpen = false;
  bool _isClosing = false;
};
