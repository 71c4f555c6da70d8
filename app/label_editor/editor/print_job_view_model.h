#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>

class LabelEditorController;
class PrintTransportService;

// The desktop print job: builds every label of the job in order and sends each label
// (one column) or each joined row (several columns), stopping at the first failed
// send, a cancel or a label that cannot be built.
class PrintJobViewModel : public QObject {
  Q_OBJECT

 public:
  PrintJobViewModel(LabelEditorController *editor, PrintTransportService *transport,
                    QObject *parent = nullptr);

  // true when every label was sent; a second start while one runs gives false at once.
  QCoro::Task<bool> run();
  // Cancels the running job (and the send in progress).
  void cancel();
  bool isRunning() const { return _running; }
  // Why the last job stopped, empty when it did not.
  const QString &lastError() const { return _lastError; }
  int sentLabels() const { return _sentLabels; }

 signals:
  void progress(int label, int total);

 private:
  QPointer<LabelEditorController> _editor;
  QPointer<PrintTransportService> _transport;
  bool _running = false;
  bool _cancelled = false;
  QString _lastError;
  int _sentLabels = 0;
};
