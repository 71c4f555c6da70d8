#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class DatabaseController;
class VisualCheckController;

namespace failed_card_details {

// The lines of the failed card's error details: the last result's failure lines when
// there are any, else one line per error code (its help title, its name, or the
// no-description text); then the offset diagnostics. Either source may be missing.
QStringList errorDetailLines(const VisualCheckController *controller, const DatabaseController *errors,
                             const QList<int> &codes);

// The details over a 45 % black backdrop, at most 460 by 420: the numbered lines,
// scrollable, and Close. Emits nothing; deletes itself when closed.
class ErrorDetailsDialog : public QWidget {
  Q_OBJECT

 public:
  ErrorDetailsDialog(QWidget *window, const QStringList &lines);
  static constexpr int MaxWidth = 460;
  static constexpr int MaxHeight = 420;
  QWidget *card() const { return _card; }

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QWidget *_card = nullptr;
};

}  // namespace failed_card_details
