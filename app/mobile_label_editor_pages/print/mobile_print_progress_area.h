#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

struct MobilePrintProgressAreaParams {
  int sentLabels = 0;
  int totalLabels = 0;
  // A Bluetooth LE transfer's bytes; no second bar while the total is 0.
  qint64 bleSentBytes = 0;
  qint64 bleTotalBytes = 0;
  bool cancelRequested = false;
  std::function<void()> onCancel;
};

// What the print screen shows while a job runs, in place of its buttons: the bar of the
// labels sent, a Bluetooth transfer's byte bar and text, and the count with Cancel,
// grey once a cancel was asked for.
class MobilePrintProgressArea : public QWidget {
  Q_OBJECT

 public:
  explicit MobilePrintProgressArea(MobilePrintProgressAreaParams params, QWidget *parent = nullptr);
  void setParams(MobilePrintProgressAreaParams params);

  // 1023 → "1023 B", 1024 → "1.0 KB", 1048576 → "1.0 MB".
  static QString _formatBytes(qint64 bytes);
  // "Sending: 50% (1.0 KB / 2.0 KB)"; empty without a total.
  static QString bleText(qint64 sent, qint64 total);

  QProgressBar *labelBar() const { return _labelBar; }
  QProgressBar *bleBar() const { return _bleBar; }
  QLabel *bleLabel() const { return _bleLabel; }
  QLabel *countLabel() const { return _count; }
  QPushButton *cancelButton() const { return _cancel; }

 private:
  void rebuild();

  MobilePrintProgressAreaParams _params;
  QProgressBar *_labelBar = nullptr;
  QProgressBar *_bleBar = nullptr;
  QLabel *_bleLabel = nullptr;
  QLabel *_count = nullptr;
  QPushButton *_cancel = nullptr;
};
