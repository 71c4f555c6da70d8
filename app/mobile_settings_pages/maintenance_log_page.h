#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <nlohmann/json.hpp>

class MaintenanceController;
class QLabel;
class QVBoxLayout;

// One record of the phone's maintenance log: the timeline marker (blue for the
// cleaning and check tasks, green for replacements) with the line to the next row,
// the task, who performed it and when; a record with an annotation opens its details.
class MaintenanceLogRow : public QWidget {
  Q_OBJECT

 public:
  MaintenanceLogRow(nlohmann::ordered_json entry, bool last, QWidget *parent = nullptr);
  const nlohmann::ordered_json &entry() const { return _entry; }
  bool markerBlue() const { return _blue; }
  bool hasConnectingLine() const { return !_last; }
  bool opensDetails() const { return _opens; }
  QStringList lines() const;

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  nlohmann::ordered_json _entry;
  bool _last;
  bool _blue = true;
  bool _opens = false;
  QList<QLabel *> _lines;
};

// The details of one record over the log page: a tap outside the card closes it.
class MaintenanceLogDetails : public QWidget {
  Q_OBJECT

 public:
  MaintenanceLogDetails(const nlohmann::ordered_json &entry, QWidget *over);
  QStringList lines() const;
  QWidget *closeButton() const { return _close; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QWidget *_card = nullptr;
  QWidget *_close = nullptr;
};

// The printer's maintenance log on the phone, newest first, without the duplicates
// one record of several parts leaves; it reloads the log after its first frame.
class MaintenanceLogPage : public QWidget {
  Q_OBJECT

 public:
  explicit MaintenanceLogPage(QWidget *parent = nullptr);

  QList<MaintenanceLogRow *> rows() const { return _rows; }
  QString headerName() const;
  QString headerCount() const;
  bool emptyShown() const { return _empty != nullptr; }
  MaintenanceLogDetails *details() const { return _details; }

  void _showLogDetails(const nlohmann::ordered_json &entry);

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void rebuild();

  QPointer<MaintenanceController> _controller;
  QList<MaintenanceLogRow *> _rows;
  QLabel *_name = nullptr;
  QLabel *_count = nullptr;
  QLabel *_empty = nullptr;
  QPointer<MaintenanceLogDetails> _details;
  bool _reloaded = false;
};
