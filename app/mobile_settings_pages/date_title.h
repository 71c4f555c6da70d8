#pragma once

#include <QDate>
#include <QWidget>

class QLabel;
class QPushButton;
class NotificationController;

// The header of one day of notifications: "Today", the day in the language's medium
// date form, or the key itself when it is no date; its close button clears the day.
class DateTitle : public QWidget {
  Q_OBJECT

 public:
  DateTitle(QString dateKey, NotificationController &controller, QWidget *parent = nullptr);

  // The label of a day key seen on day today in the language languageCode.
  static QString labelFor(const QString &dateKey, const QDate &today, const QString &languageCode);

  QString label() const;
  QPushButton *closeButton() const { return _close; }

 private:
  QString _dateKey;
  QLabel *_label = nullptr;
  QPushButton *_close = nullptr;
};
