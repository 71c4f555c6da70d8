#pragma once

#include "mobile_label_editor/print/print_preparation_policy.h"
#include "mobile_label_editor/print/print_quality_preflight.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

struct MobilePrintQualityBannerParams {
  PrintQualityReport report;
  PrintPreparationStatus status = PrintPreparationStatus::idle;
  bool isVerifying = false;
};

// The strip above the print settings: print data being prepared, failed, under
// verification, with print-quality warnings (a tap lists them) or passed. Without codes
// and findings it takes no space.
class MobilePrintQualityBanner : public QWidget {
  Q_OBJECT

 public:
  enum class State { preparing, failed, hidden, verifying, warnings, passed };

  explicit MobilePrintQualityBanner(MobilePrintQualityBannerParams params, QWidget *parent = nullptr);
  void setParams(MobilePrintQualityBannerParams params);

  State state() const { return _state; }
  static State stateOf(const MobilePrintQualityBannerParams &params);
  static QColor colourOf(State state);
  QString text() const;
  bool showsDetails() const { return _showDetails; }
  // The sentences listed while open, in report order.
  QStringList detailSentences() const;
  void toggleDetails();
  static QString _issueMessage(const PrintQualityIssue &issue);
  // Screen width / 430, clamped to 0.85..1.15.
  double scale() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void rebuild();

  MobilePrintQualityBannerParams _params;
  State _state = State::hidden;
  bool _showDetails = false;
  QLabel *_icon = nullptr;
  QLabel *_text = nullptr;
  QLabel *_toggle = nullptr;
  QWidget *_divider = nullptr;
  QScrollArea *_list = nullptr;
  QVBoxLayout *_sentences = nullptr;
};
