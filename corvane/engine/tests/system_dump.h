#pragma once
// A text dump of what a simulated Windows holds: every folder and file of its drives
// (with a digest of the contents), the registry by key path, the spooler's and the
// driver store's records and the certificates. Two dumps compare equal when a run left
// the system as it found it. Counters of runs and time stamps are left out.

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace engine_test {

namespace system_dump {

inline std::string Column(sqlite3_stmt *statement, int column) {
  if (sqlite3_column_type(statement, column) == SQLITE_INTEGER) {
    return std::to_string(sqlite3_column_int64(statement, column));
  }
  const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  // Names are UTF-16 (either byte order): shown as text when every character is ASCII.
  bool little = size > 0 && size % 2 == 0, big = little;
  for (int i = 0; (little || big) && i + 1 < size; i += 2) {
    little = little && bytes[i + 1] == 0 && bytes[i] != 0 && bytes[i] < 0x80;
    big = big && bytes[i] == 0 && bytes[i + 1] != 0 && bytes[i + 1] < 0x80;
  }
  std::string text;
  static const char kDigits[] = "0123456789abcdef";
  for (int i = big ? 1 : 0; i < size; i += little || big ? 2 : 1) {
    const unsigned char c = bytes[i];
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      text += static_cast<char>(c);
    } else {
      text += '\\';
      text += kDigits[c >> 4];
      text += kDigits[c & 15];
    }
  }
  return text;
}

// The rows of a query, each its columns joined by " | ", sorted.
inline std::vector<std::string> Rows(sqlite3 *db, const std::string &query) {
  std::vector<std::string> rows;
  sqlite3_stmt *statement = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    return rows;  // the table does not exist on this system
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      row += (i ? " | " : "") + Column(statement, i);
    }
    rows.push_back(row);
  }
  sqlite3_finalize(statement);
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace system_dump

// Rows holding one of `skip` are left out (what the test's harness writes, not the run).
inline std::string DumpSimulatedSystem(const std::string &root, const std::set<std::string> &skip = {}) {
  std::ostringstream out;
  namespace fs = std::filesystem;
  std::vector<std::string> entries;
  const fs::path drives = fs::path(root) / "drives";
  if (fs::exists(drives)) {
    for (const auto &entry : fs::recursive_directory_iterator(drives)) {
      std::string line = fs::relative(entry.path(), drives).string();
      if (entry.is_regular_file()) {
        // Read in one piece: a character-wise stream iterator, unoptimised as the tests
        // are built, spent most of a failed install's test on the dumps of its drives.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes(static_cast<std::size_t>(entry.file_size()), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        line += " " + std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string>()(bytes));
      } else {
        line += "\\";
      }
      entries.push_back(line);
    }
  }
  std::sort(entries.begin(), entries.end());
  out << "[files]\n";
  for (const auto &line : entries) {
    out << line << "\n";
  }
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2((root + "/system.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return out.str() + "[no system.db]\n";
  }
  sqlite3_busy_timeout(db, 5000);
  const char *keyPaths =
      "WITH RECURSIVE p(id, path) AS (SELECT id, name FROM reg_keys WHERE parent = 0 "
      "UNION ALL SELECT k.id, p.path || X'5C00' || k.name FROM reg_keys k JOIN p ON k.parent = p.id) ";
  const std::vector<std::pair<std::string, std::string>> queries = {
      {"registry keys",
       std::string(keyPaths) + "SELECT p.path, k.volatile FROM p JOIN reg_keys k ON k.id = p.id"},
      {"registry values",
       std::string(keyPaths) +
           "SELECT p.path, v.name, v.type, hex(v.data) FROM reg_values v JOIN p ON v.key = p.id"},
      {"registry security",
       std::string(keyPaths) + "SELECT p.path, s.sddl FROM reg_security s JOIN p ON s.key = p.id"},
      {"file attributes", "SELECT path, attrs FROM file_attrs"},
      {"file owners", "SELECT path, owner FROM file_owners"},
      {"file access lists", "SELECT path, sddl FROM file_dacls"},
      {"driver store", "SELECT * FROM driver_packages"},
      {"certificates", "SELECT store, thumbprint, hex(der) FROM certificates"},
      {"devices", "SELECT * FROM devnodes"},
      {"plug and play queues", "SELECT * FROM pnp_queues"},
      {"spooler names", "SELECT * FROM spooler_known"},
      {"print jobs", "SELECT * FROM spooler_jobs"},
      {"services", "SELECT name, state FROM services"},
  };
  for (const auto &[name, query] : queries) {
    out << "[" << name << "]\n";
    for (const auto &row : system_dump::Rows(db, query)) {
      const bool skipped = std::any_of(skip.begin(), skip.end(), [&](const std::string &key) {
        return row.find(key) != std::string::npos;
      });
      if (!skipped) {
        out << row << "\n";
      }
    }
  }
  sqlite3_close(db);
  return out.str();
}

// The lines only one of two dumps holds, "- " before and "+ " after, each sorted; ""
// when they are equal (a failure shows what changed instead of two whole dumps).
inline std::string DumpDifference(const std::string &before, const std::string &after) {
  auto lines = [](const std::string &text) {
    std::multiset<std::string> set;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      set.insert(line);
    }
    return set;
  };
  const std::multiset<std::string> a = lines(before), b = lines(after);
  std::string out;
  std::vector<std::string> only;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
  for (const auto &line : only) {
    out += "- " + line + "\n";
  }
  only.clear();
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(only));
  for (const auto &line : only) {
    out += "+ " + line + "\n";
  }
  return out;
}

}  // namespace engine_test
