#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "core/json_fwd.h"

#include <functional>
#include <optional>

// What the printer's option rows are handed to: the users page controller
// implements it and registers it in the service locator.
class SigDbOptionSink {
 public:
  using Rows = QList<nlohmann::ordered_json>;
  virtual ~SigDbOptionSink() = default;
  virtual void update_option_general(const Rows &rows) = 0;
  virtual void update_option_communication(const Rows &rows) = 0;
  virtual void update_option_RFID_UHF(const Rows &rows) = 0;
  virtual void update_option_RFID_HF(const Rows &rows) = 0;
  virtual void update_option_QVScript(const Rows &rows) = 0;
  virtual void update_option_management(const Rows &rows) = 0;
  virtual void update_option_advanced(const Rows &rows) = 0;
};

// The printer's error and option database sig.db: fetched from the printer, kept at
// a fixed path, its option rows handed to the users page and its error rows kept for
// look-ups. The file is only ever read (opened read-only, fixed queries).
class DatabaseController : public QObject {
  Q_OBJECT

 public:
  enum class ErrorColumn { Name, HelpTitle };

  // The download of a printer file (name, file type); the command layer installs it.
  using FileDownload = std::function<QCoro::Task<bool>(const QString &name, int fileType)>;
  static void setFileDownload(FileDownload download);
  // The user-interface language (0 English, 1 Chinese, 2 Czech, 3 Spanish); the
  // start-up installs the localization's. Unset: English, the fall-back language.
  static void setLanguageIndexSource(std::function<int()> source);

  // Path: globals::cacheDirectory (core::appCacheFolder() while empty) + "/.sig.db";
  // users sink from the locator.
  explicit DatabaseController(QObject *parent = nullptr);
  DatabaseController(QString databasePath, SigDbOptionSink *users, QObject *parent = nullptr);

  QString databasePath() const { return _databasePath; }
  const QList<nlohmann::ordered_json> &errorTable() const { return _errorTable; }

  // Fetches sig.db from the connected printer (one retry) and starts its decode.
  QCoro::Task<bool> getSigDBData();
  // The sink of the file download: replaces the stored file with bytes.
  void updateSigDBData(const QByteArray &bytes);
  // Reads both tables; throws std::runtime_error with the database error when the
  // file is missing, is not an SQLite database or lacks a table.
  void decodeDatabase();

  std::optional<QString> lookupErrorName(int id) const;
  std::optional<QString> lookupErrorHelpTitle(int id) const;
  std::optional<QString> _lookupErrorColumn(int id, ErrorColumn column) const;

 signals:
  // The listeners' refresh.
  void changed();

 private:
  QString _databasePath;
  SigDbOptionSink *_users = nullptr;  // not owned
  QList<nlohmann::ordered_json> _errorTable;
};
