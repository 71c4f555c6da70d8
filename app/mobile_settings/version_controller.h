#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

// The application's version as the settings and about pages show it: "1.0.0" until the
// real version has been read.
class VersionController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const QString &versionText() const { return _versionText; }

  // Reads the application version that the runner set into the version text and tells
  // the views; when it cannot be read the earlier text stays (the error goes to the
  // console).
  QCoro::Task<> initVersion();

  // The registered controller; registers a new one first when none is.
  static VersionController &registerOnce();

 signals:
  void changed();

 private:
  QString _versionText = QStringLiteral("1.0.0");
};
