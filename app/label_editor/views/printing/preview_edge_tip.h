#pragma once

#include <QObject>
#include <QPointer>

class PrintAndPreviewController;
class QWidget;

// The preview's word on the label's edge ("Some widgets on the current preview page
// exceed the label boundary..."), told through the app's tip dialog while the preview
// is open, and taken down when the preview closes: it is the preview's, so it never
// stands over the editor after the preview went (after a print, the pages of the next
// record are made just before the preview closes).
class PreviewEdgeTip : public QObject {
  Q_OBJECT

 public:
  // Installs itself as the preview's bounds hook for its own life.
  PreviewEdgeTip(PrintAndPreviewController &preview, QObject *parent);
  ~PreviewEdgeTip() override;

  // The preview is closing: the tip on screen goes and no other comes.
  void close();
  // The tip on screen, if it is.
  QWidget *shown() const { return _shown; }

 private:
  void show();

  QPointer<PrintAndPreviewController> _preview;
  QPointer<QWidget> _shown;
  bool _closed = false;
};
