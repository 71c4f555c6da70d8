#include "command/printer_folder.h"

#include "core/sdk_log.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using nlohmann::ordered_json;

// The listing comes from the printer, so every field it needs is checked.
const ordered_json &textField(const ordered_json &entry, const char *key) {
  if (!entry.is_object() || !entry.contains(key) || !entry.at(key).is_string()) {
    throw std::invalid_argument(std::string("invalid file listing entry: no text ") + key);
  }
  return entry.at(key);
}

// size of a folder row + size of one more file below it; integers stay integers.
ordered_json addSizes(const ordered_json &total, const ordered_json &more) {
  if (!total.is_number() || !more.is_number()) {
    throw std::invalid_argument("invalid file listing entry: size is not a number");
  }
  // Whole numbers stay whole unless their sum leaves the 64-bit range (a listing
  // states what it likes): then the sum is a float, like any other size beyond it.
  const auto whole = [](const ordered_json &size, qint64 &value) {
    if (size.is_number_unsigned()) {
      const quint64 u = size.get<quint64>();
      value = qint64(u);
      return u <= quint64(std::numeric_limits<qint64>::max());
    }
    if (!size.is_number_integer()) {
      return false;
    }
    value = size.get<qint64>();
    return true;
  };
  qint64 a = 0;
  qint64 b = 0;
  qint64 sum = 0;
  if (whole(total, a) && whole(more, b) && !__builtin_add_overflow(a, b, &sum)) {
    return sum;
  }
  return total.get<double>() + more.get<double>();
}

}  // namespace

ordered_json PrinterFolder::folderInit() {
  return ordered_json{{"fileList", ordered_json::array()}};
}

int PrinterFolder::findFile(const ordered_json &folder, const QString &name) {
  if (!folder.is_object() || !folder.contains("fileList") || !folder.at("fileList").is_array()) {
    return -1;
  }
  const std::string wanted = name.toStdString();
  const ordered_json &rows = folder.at("fileList");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ordered_json &row = rows[i];
    if (row.is_object() && row.contains("name") && row.at("name").is_string() &&
        row.at("name").get_ref<const std::string &>() == wanted) {
      return int(i);
    }
  }
  return -1;
}

PrinterFolder::PrinterFolder(const ordered_json &listing) {
  sdk_func::debug(QStringLiteral("处理数据中"));
  const ordered_json *list = nullptr;
  if (listing.is_object() && listing.contains("fileList")) {
    list = &listing.at("fileList");
  }
  if (!list || !list->is_array()) {
    throw std::invalid_argument("invalid file listing: no fileList");
  }

  // A listing may hold tens of thousands of entries: the folders and the folder rows
  // in each are found through indexes while the tree grows, every row is made in one
  // pass from its entry, and the map is put together once.
  struct Folder {
    std::string key;
    ordered_json rows = ordered_json::array();
    // Folder rows and the first file row of each name, by name (views of the rows'
    // own name texts, which stay in place).
    std::unordered_map<std::string_view, std::size_t> folderRowNamed;
    std::unordered_map<std::string_view, std::size_t> fileRowNamed;
  };
  std::vector<Folder> built;
  std::unordered_map<std::string, std::size_t> folderIndex;
  const auto folderFor = [&](const std::string &key) -> std::size_t {
    const auto [it, added] = folderIndex.try_emplace(key, built.size());
    if (added) {
      built.push_back(Folder{key, ordered_json::array(), {}, {}});
    }
    return it->second;
  };
  // The first row of a folder with this name: a folder row through the index, else
  // (only where no folder row has the name yet) a file row of that name.
  const auto findRow = [&](Folder &f, std::string_view name) -> ordered_json * {
    if (const auto it = f.folderRowNamed.find(name); it != f.folderRowNamed.end()) {
      return &f.rows[it->second];
    }
    if (const auto it = f.fileRowNamed.find(name); it != f.fileRowNamed.end()) {
      return &f.rows[it->second];
    }
    return nullptr;
  };
  // A copy of the entry with its own name, the change time without line feeds and
  // the folder flag.
  const auto makeRow = [](const ordered_json &source, std::string_view name, const std::string &changed,
                          bool isFolder) {
    ordered_json row = ordered_json::object();
    auto &fields = static_cast<std::vector<std::pair<const std::string, ordered_json>> &>(
        row.get_ref<ordered_json::object_t &>());
    fields.reserve(source.size() + 1);
    bool flagged = false;
    for (auto it = source.begin(); it != source.end(); ++it) {
      const std::string &key = it.key();
      if (key == "name") {
        fields.emplace_back(key, std::string(name));
      } else if (key == "lastChangeTime") {
        fields.emplace_back(key, changed);
      } else if (key == "isfolder") {
        fields.emplace_back(key, isFolder);
        flagged = true;
      } else {
        fields.emplace_back(key, it.value());
      }
    }
    if (!flagged) {
      fields.emplace_back("isfolder", isFolder);
    }
    return row;
  };
  const auto addRow = [&](std::size_t folder, ordered_json row, bool isFolder) {
    Folder &f = built[folder];
    f.rows.push_back(std::move(row));
    const std::string &name = f.rows.back().at("name").get_ref<const std::string &>();
    (isFolder ? f.folderRowNamed : f.fileRowNamed).try_emplace(std::string_view(name), f.rows.size() - 1);
  };
  folderFor(kRootKey);

  std::string changed;
  for (const ordered_json &entry : *list) {
    const std::string &name = textField(entry, "name").get_ref<const std::string &>();
    changed = textField(entry, "lastChangeTime").get_ref<const std::string &>();
    changed.erase(std::remove(changed.begin(), changed.end(), '\n'), changed.end());

    if (name.find('/') == std::string::npos) {
      addRow(0, makeRow(entry, name, changed, false), false);
      continue;
    }
    std::size_t current = 0;
    std::string key;
    std::size_t from = 0;
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', from)) {
      const std::string_view part = std::string_view(name).substr(from, slash - from);
      from = slash + 1;
      Folder &enclosing = built[current];
      if (ordered_json *row = findRow(enclosing, part)) {
        (*row)["size"] = addSizes(row->value("size", ordered_json()), entry.value("size", ordered_json()));
      } else {
        addRow(current, makeRow(entry, part, changed, true), true);
      }
      key += '/';
      key += part;
      current = folderFor(key);
    }
    const std::string_view last = std::string_view(name).substr(from);
    if (!last.empty()) {
      addRow(current, makeRow(entry, last, changed, false), false);
    }
  }
  // The keys are distinct, so they go in without a search each.
  auto &folders = static_cast<std::vector<std::pair<const std::string, ordered_json>> &>(
      _folders.get_ref<ordered_json::object_t &>());
  folders.reserve(built.size());
  for (Folder &f : built) {
    ordered_json record = ordered_json::object();
    record["fileList"] = std::move(f.rows);
    folders.emplace_back(std::move(f.key), std::move(record));
  }
  // Debug lines are dropped, and the text of a whole tree of a large listing costs
  // more than building it: the line names the folders only.
  sdk_func::debug(QStringLiteral("file tree: %1 folders").arg(_folders.size()));
}

bool PrinterFolder::hasFolder(const QString &key) const {
  return _folders.contains(key.toStdString());
}

ordered_json PrinterFolder::folder(const QString &key) const {
  const std::string k = key.toStdString();
  return _folders.contains(k) ? _folders.at(k) : folderInit();
}
