/*
 * Fetches the sig.db SQLite file, reads it into memory and answers error text lookups from there.
 * getSigDBData removes the old file, calls the registered download and schedules decodeDatabase;
 * updateSigDBData writes received bytes to the path the decode reads. The decode hands the option
 * rows to the SigDbOptionSink and keeps err_info in _errorTable. Lookups touch only that table, so
 * they give nullopt until a decode has succeeded. The download function and language source are
 * shared by all controllers and have to be set before they are needed.
 */
#include "transport/printer_error_db.h"

#include "core/app_folders.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/uncaught_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sqlite3.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// A function-local static is built on first use, so registering does not depend on the
// initialisation order of other globals.
DatabaseController::FileDownload &fileDownload() {
  static DatabaseController::FileDownload download;
  return download;
}

std::function<int()> &languageIndexSource() {
  static std::function<int()> source;
  return source;
}

struct SqliteCloser {
  void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, SqliteCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

[[noreturn]] void fail(sqlite3 *db, const QString &what) {
  // SQLite leaves the handle null after a failed open only when it could not allocate one, hence
  // the fixed text.
  const QString reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
  throw std::runtime_error(("sig.db: " + what + ": " + reason).toStdString());
}

Database openReadOnly(const QString &path) {
  sqlite3 *raw = nullptr;
  // Read-only and without creating: a missing file is an error, not a new database.
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Owned before the result is checked, because SQLite usually returns a handle even when opening
  // fails and it still has to be closed.
  Database db(raw);
  if (rc != SQLITE_OK) {
    fail(db.get(), QStringLiteral("cannot open ") + path);
  }
  return db;
}

// Every row of a fixed query as a map of column name to value. The queries are
// constants: nothing read from outside is ever spliced into SQL.
QList<Json> readRows(sqlite3 *db, const char *sql) {
  sqlite3_stmt *raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    fail(db, QString::fromLatin1(sql));
  }
  // From here the statement is finalized on each way out, including the throw in the loop, and so
  // before the caller closes the database.
  Statement statement(raw);
  QList<Json> rows;
  const int columns = sqlite3_column_count(raw);
  while (true) {
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE) {
      break;
    }
    if (rc != SQLITE_ROW) {
      fail(db, QString::fromLatin1(sql));
    }
    Json row = Json::object();
    for (int c = 0; c < columns; ++c) {
      const std::string name = sqlite3_column_name(raw, c);
      switch (sqlite3_column_type(raw, c)) {
        case SQLITE_INTEGER:
          row[name] = static_cast<qint64>(sqlite3_column_int64(raw, c));
          break;
        case SQLITE_FLOAT:
          row[name] = sqlite3_column_double(raw, c);
          break;
        case SQLITE_NULL:
          row[name] = nullptr;
          break;
        default: {
          // The text is fetched before its length, so sqlite3_column_bytes counts the converted
          // UTF-8. The explicit length keeps embedded zero bytes; blobs take this branch too.
          const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(raw, c));
          row[name] = std::string(text ? text : "", size_t(sqlite3_column_bytes(raw, c)));
        }
      }
    }
    rows.append(std::move(row));
  }
  return rows;
}

// Accepts integers stored as numbers or as text: " 5 " gives 5, while "5a", a float or null gives
// nullopt.
std::optional<qint64> intOf(const Json &value) {
  if (value.is_number_integer()) {
    return value.get<qint64>();
  }
  if (value.is_string()) {
    bool ok = false;
    const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
  }
  return std::nullopt;
}

QString languageSuffix() {
  // Without a registered source the index is 0, which like any unlisted value ends in "_en".
  const int language = languageIndexSource() ? languageIndexSource()() : 0;
  switch (language) {
    case 1:
      return QStringLiteral("_zh");
    case 2:
      return QStringLiteral("_cz");
    case 3:
      return QStringLiteral("_es");
    default:
      return QStringLiteral("_en");
  }
}

QString defaultDatabasePath() {
  const QString base = globals::cacheDirectory.isEmpty() ? core::appCacheFolder() : globals::cacheDirectory;
  return base + QStringLiteral("/.sig.db");
}

}  // namespace

void DatabaseController::setFileDownload(FileDownload download) {
  fileDownload() = std::move(download);
}

void DatabaseController::setLanguageIndexSource(std::function<int()> source) {
  languageIndexSource() = std::move(source);
}

// The sink is looked up once, here. One registered later is not noticed, and the pointer is not
// owned, so it must stay valid for as long as decodes can run.
DatabaseController::DatabaseController(QObject *parent)
    : DatabaseController(defaultDatabasePath(), core::ServiceLocator::instance().tryFind<SigDbOptionSink>(),
                         parent) {}

DatabaseController::DatabaseController(QString databasePath, SigDbOptionSink *users, QObject *parent)
    : QObject(parent), _databasePath(std::move(databasePath)), _users(users) {}

QCoro::Task<bool> DatabaseController::getSigDBData() {
  QPointer<DatabaseController> self = this;
  try {
    // The old file goes first, so a failed download leaves none on disk, while _errorTable keeps
    // what an earlier decode read.
    if (QFile::exists(_databasePath)) {
      QFile::remove(_databasePath);
    }
    const FileDownload download = fileDownload();
    if (!download) {
      sdk_func::error(QStringLiteral("[sig.db] 未登记文件下载，无法获取打印机数据库"));
      co_return false;
    }
    const QString name = QStringLiteral("sig.db");
    const int fileType = 8;
    bool ok = co_await download(name, fileType);
    // One retry; the second answer is final.
    if (!ok) {
      ok = co_await download(name, fileType);
    }
    if (ok && self) {
      // The decode runs after the answer; its errors go to the global handler.
      auto decodeLater = [](QPointer<DatabaseController> controller) -> QCoro::Task<> {
        co_await core::clock().delay(200);
        // The controller may be destroyed during the delay, so the coroutine holds a QPointer as a
        // parameter and checks it after the await.
        if (!controller) {
          co_return;
        }
        try {
          controller->decodeDatabase();
        } catch (...) {
          global_error_logging::reportUncaughtError(std::current_exception(),
                                                    QStringLiteral("decodeDatabase"));
        }
      };
      static_cast<void>(decodeLater(self));
    }
    co_return ok;
  } catch (const std::exception &) {
    co_return false;
  }
}

void DatabaseController::updateSigDBData(const QByteArray &bytes) {
  QString failure;
  const QFileInfo info(_databasePath);
  if (!QDir().mkpath(info.absolutePath())) {
    failure = QStringLiteral("cannot create folder ") + info.absolutePath();
  } else {
    // Written beside the old file and moved over it: a failed write keeps the old one.
    QSaveFile file(_databasePath);
    // A short write counts as a failure as well. Without a commit, QSaveFile discards its
    // temporary file when it is destroyed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
      failure = file.errorString();
    }
  }
  if (!failure.isEmpty()) {
    sdk_func::printConsole(QStringLiteral("updateSigDBData failed (path=") + _databasePath +
                           QStringLiteral("): ") + failure + QStringLiteral("\n"));
  }
  // Sent after a failed write too, so receivers cannot take it as proof of new data.
  emit changed();
}

void DatabaseController::decodeDatabase() {
  Database db = openReadOnly(_databasePath);

  sdk_func::printConsole(QStringLiteral("option ------------------------------"));
  const QList<Json> options = readRows(db.get(), "SELECT * FROM option");
  QList<Json> groups[8];
  for (const Json &row : options) {
    if (row.contains("printer_model") && row["printer_model"].is_string() &&
        row["printer_model"].get<std::string>() == "None") {
      continue;
    }
    // The eight slots take groups 0 to 7. A row whose group is missing, unreadable or outside that
    // range, such as 8, is dropped before it can index the array.
    const std::optional<qint64> group = row.contains("group") ? intOf(row["group"]) : std::nullopt;
    if (!group || *group < 0 || *group > 7) {
      continue;
    }
    if (*group == 5 && row.contains("name") && row["name"].is_string() &&
        row["name"].get<std::string>() == "账户管理") {
      continue;
    }
    groups[*group].append(row);
  }
  if (_users) {
    _users->update_option_general(groups[0]);
    _users->update_option_communication(groups[1]);
    _users->update_option_RFID_UHF(groups[2]);
    _users->update_option_RFID_HF(groups[3]);
    _users->update_option_QVScript(groups[4]);
    _users->update_option_management(groups[5]);
    _users->update_option_advanced(groups[6]);
    _users->update_option_QVScript(groups[7]);
  } else {
    sdk_func::info(QStringLiteral("[sig.db] 未登记用户页控制器，权限选项未下发"));
  }

  sdk_func::printConsole(QStringLiteral("err_info ------------------------------"));
  // Assigned only once all rows are read: if the query throws, the previous table stays, though
  // the options above have already been passed on.
  _errorTable = readRows(db.get(), "SELECT * FROM err_info");
  // Closed before the signal, so a slot that replaces the file does not find it still open here.
  db.reset();
  emit changed();
}

std::optional<QString> DatabaseController::lookupErrorName(int id) const {
  return _lookupErrorColumn(id, ErrorColumn::Name);
}

std::optional<QString> DatabaseController::lookupErrorHelpTitle(int id) const {
  return _lookupErrorColumn(id, ErrorColumn::HelpTitle);
}

std::optional<QString> DatabaseController::_lookupErrorColumn(int id, ErrorColumn column) const {
  try {
    if (_errorTable.isEmpty()) {
      return std::nullopt;
    }
    // Joins the column kind and the language: Name with index 1 reads "home_zh", HelpTitle with
    // index 0 reads "help_en".
    const std::string key =
        ((column == ErrorColumn::Name ? QStringLiteral("home") : QStringLiteral("help")) + languageSuffix())
            .toStdString();
    for (const Json &row : _errorTable) {
      // Compared through intOf, so an id stored as the text "12" matches 12. The first matching
      // row ends the search, with no fallback to another language.
      if (!row.contains("id") || intOf(row["id"]) != std::optional<qint64>(id)) {
        continue;
      }
      // operator[] on a const JSON object requires the key to exist, hence the contains test
      // first.
      if (!row.contains(key) || row[key].is_null()) {
        return std::nullopt;
      }
      QString text = row[key].is_string() ? QString::fromStdString(row[key].get<std::string>())
                                          : QString::fromStdString(row[key].dump());
      if (text.isEmpty()) {
        return std::nullopt;
      }
      // The pattern is a backslash followed by the letter n, two stored characters and not a line
      // break; each pair becomes one space.
      return text.replace(QStringLiteral("\\n"), QStringLiteral(" "));
    }
    return std::nullopt;
  } catch (...) {
    // Anything thrown, even by the language source, becomes nullopt, so a lookup does not throw at
    // its caller.
    return std::nullopt;
  }
}
