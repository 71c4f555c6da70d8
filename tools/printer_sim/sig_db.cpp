#include "printer_sim/sig_db.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace printer_sim {

namespace {

struct DbCloser {
  void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};

std::string quoteIdentifier(const std::string &identifier) {
  std::string out = "\"";
  for (char c : identifier) {
    out += c;
    if (c == '"') {
      out += '"';
    }
  }
  return out + "\"";
}

void check(sqlite3 *db, int rc, const char *what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    throw std::runtime_error(std::string("sig.db: ") + what + ": " + sqlite3_errmsg(db));
  }
}

void writeTable(sqlite3 *db, const std::string &table, const Json &rows) {
  std::vector<std::string> columns;
  for (const Json &row : rows) {
    if (!row.is_object()) {
      throw std::runtime_error("sig.db: rows of " + table + " must be objects");
    }
    for (const auto &[key, value] : row.items()) {
      if (std::find(columns.begin(), columns.end(), key) == columns.end()) {
        columns.push_back(key);
      }
    }
  }
  if (columns.empty()) {
    columns.push_back("id");
  }
  std::string create = "CREATE TABLE " + quoteIdentifier(table) + " (";
  std::string insert = "INSERT INTO " + quoteIdentifier(table) + " (";
  std::string marks;
  for (size_t i = 0; i < columns.size(); ++i) {
    create += (i ? ", " : "") + quoteIdentifier(columns[i]);
    insert += (i ? ", " : "") + quoteIdentifier(columns[i]);
    marks += i ? ", ?" : "?";
  }
  check(db, sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr), "create table");
  insert += ") VALUES (" + marks + ")";
  sqlite3_stmt *raw = nullptr;
  check(db, sqlite3_prepare_v2(db, insert.c_str(), -1, &raw, nullptr), "prepare insert");
  std::unique_ptr<sqlite3_stmt, StmtFinalizer> stmt(raw);
  for (const Json &row : rows) {
    sqlite3_reset(stmt.get());
    sqlite3_clear_bindings(stmt.get());
    for (size_t i = 0; i < columns.size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      const auto it = row.find(columns[i]);
      if (it == row.end() || it->is_null()) {
        sqlite3_bind_null(stmt.get(), index);
      } else if (it->is_number_integer()) {
        sqlite3_bind_int64(stmt.get(), index, it->get<sqlite3_int64>());
      } else if (it->is_number()) {
        sqlite3_bind_double(stmt.get(), index, it->get<double>());
      } else {
        const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
        sqlite3_bind_text(stmt.get(), index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
    }
    check(db, sqlite3_step(stmt.get()), "insert row");
  }
}

}  // namespace

QByteArray buildSigDb(const Json &tables) {
  QTemporaryDir dir;
  if (!dir.isValid()) {
    throw std::runtime_error("sig.db: no temporary folder");
  }
  const QString path = dir.filePath(QStringLiteral("sig.db"));
  {
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open(QFile::encodeName(path).constData(), &raw);
    std::unique_ptr<sqlite3, DbCloser> db(raw);
    check(db.get(), rc, "open");
    for (const char *table : {"option", "err_info"}) {
      const auto it = tables.find(table);
      writeTable(db.get(), table, it != tables.end() && it->is_array() ? *it : Json::array());
    }
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("sig.db: cannot read the built file");
  }
  return file.readAll();
}

}  // namespace printer_sim
