#include "link/globals_printer_records.h"

#include "core/clock.h"
#include "core/outside_json.h"
#include "core/preferences.h"

#include <QRegularExpression>

#include <array>
#include <coroutine>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace globals {

namespace {

const QString kDefaultPrinterKey = QStringLiteral("mobile_default_printer");
const QString kConnectPrinterKey = QStringLiteral("connect_printer_info");

struct SeriesName {
  const char *word;
  const char *name;
};
constexpr std::array<SeriesName, 6> kSeries{{
    {.word = "Pimora", .name = "Pimora Series"},
    {.word = "Dorrin", .name = "Dorrin Series"},
    {.word = "QV", .name = "QV Series"},
    {.word = "Torvin", .name = "Torvin Series"},
    {.word = "Kelmar", .name = "Kelmar Series"},
    {.word = "Rookel", .name = "Rookel Series"},
}};

// The keys of a phone default-printer record, in their order.
constexpr std::array<const char *, 26> kRecordKeys{
    "id",           "name",           "image",         "connection",    "IP",
    "wifiIP",       "connectType",    "usbport",       "uid",           "deviceSN",
    "PrinterType",  "printerType",    "driverName",    "model",         "isOldPrinter",
    "networkPort",  "bleTransportId", "blePhysicalId", "advertisedMac", "bleMac",
    "MACAddress",   "labelImage",     "mediaValue",    "ribbonValue",   "status",
    "printerStatus"};

const QRegularExpression &ipv4WithPortPattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}:\\d+$"));
  return pattern;
}

const QRegularExpression &ipPrefixPattern() {
  static const QRegularExpression pattern(QStringLiteral("^IP\\s*:?\\s*"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// A value as text: texts as they are, null or absent as empty, anything else as JSON.
QString valueText(const nlohmann::ordered_json &entry, const char *key) {
  if (!entry.is_object()) {
    return {};
  }
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) {
    return {};
  }
  if (it->is_string()) {
    return QString::fromStdString(it->get<std::string>());
  }
  return QString::fromStdString(it->dump());
}

// The transport the target id follows: only a number counts, a connectType held as
// text counts as absent (a network printer).
int transportOf(const nlohmann::ordered_json &entry) {
  if (entry.is_object()) {
    auto it = entry.find("connectType");
    if (it != entry.end() && it->is_number_integer()) {
      return it->get<int>();
    }
  }
  return 1;
}

bool usable(const QString &candidate) {
  return !candidate.isEmpty() && candidate != QStringLiteral("Unknown");
}

// One step of the chain of default-printer saves and deletes; done once it has run,
// whether it failed or not.
struct ChainLink {
  bool done = false;
  std::vector<std::coroutine_handle<>> waiters;

  void finish() {
    done = true;
    auto resume = std::move(waiters);
    waiters.clear();
    for (auto handle : resume) {
      handle.resume();
    }
  }
};

// Holds the link without owning it: the awaiting step keeps it alive. (Temporaries
// that own something inside a co_await expression are destroyed twice by g++ 12.)
struct ChainLinkAwaiter {
  ChainLink *link;
  bool await_ready() const noexcept { return link->done; }
  void await_suspend(std::coroutine_handle<> handle) { link->waiters.push_back(handle); }
  void await_resume() const noexcept {}
};

// The end of the chain: an already finished step at first.
std::shared_ptr<ChainLink> &saveTail() {
  static std::shared_ptr<ChainLink> tail = [] {
    auto link = std::make_shared<ChainLink>();
    link->done = true;
    return link;
  }();
  return tail;
}

// Runs write after every earlier step, only while generation is still the latest.
QCoro::Task<> runChained(qint64 generation, std::function<void(core::Preferences &)> write) {
  std::shared_ptr<ChainLink> previous = saveTail();
  auto mine = std::make_shared<ChainLink>();
  saveTail() = mine;
  std::exception_ptr failure;
  try {
    co_await ChainLinkAwaiter{previous.get()};
    if (generation == _mobileDefaultPrinterSaveGeneration) {
      core::Preferences &store = core::preferences();
      co_await store.whenOpen();
      if (generation == _mobileDefaultPrinterSaveGeneration) {
        write(store);
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // The chain goes on whatever happened; only this step's caller sees its failure.
  mine->finish();
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace

QString modelName(const QString &model) {
  for (const SeriesName &series : kSeries) {
    if (model.contains(QLatin1String(series.word))) {
      return QString::fromLatin1(series.name);
    }
  }
  return QStringLiteral("QV Series");
}

int connectTypeOf(const nlohmann::ordered_json &entry) {
  if (!entry.is_object()) {
    return 1;
  }
  const auto it = entry.find("connectType");
  if (it == entry.end()) {
    return 1;
  }
  if (it->is_number()) {
    return it->get<int>();
  }
  if (it->is_string()) {
    bool ok = false;
    const int type = QString::fromStdString(it->get<std::string>()).trimmed().toInt(&ok);
    return ok ? type : 1;
  }
  return 1;
}

QString mobilePrinterTargetId(const nlohmann::ordered_json &entry) {
  if (transportOf(entry) == 2) {
    for (const char *key : {"bleTransportId", "IP", "advertisedMac", "bleMac", "MACAddress"}) {
      const QString candidate = valueText(entry, key).trimmed();
      if (usable(candidate)) {
        return candidate;
      }
    }
    return {};
  }
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  for (const char *key : {"IP", "wifiIP", "connection"}) {
    QString candidate = valueText(entry, key).trimmed();
    candidate.remove(ipPrefixPattern());
    if (ipv4WithPortPattern().match(candidate).hasMatch()) {
      candidate.truncate(candidate.indexOf(QLatin1Char(':')));
    }
    candidate.remove(blanks);
    if (usable(candidate)) {
      return candidate;
    }
  }
  return {};
}

nlohmann::ordered_json mobileDefaultPrinterRecord(const nlohmann::ordered_json &entry,
                                                  const QString &targetId) {
  auto record = nlohmann::ordered_json::object();
  record["id"] = targetId.toStdString();  // first, as in the key order, whatever the entry holds
  for (const char *key : kRecordKeys) {
    if (key == std::string_view("id")) {
      continue;
    }
    auto it = entry.is_object() ? entry.find(key) : entry.end();
    if (!entry.is_object() || it == entry.end() || it->is_null()) {
      record[key] = nullptr;
    } else if (it->is_string() || it->is_number() || it->is_boolean()) {
      record[key] = *it;
    }
  }
  record["isPrimary"] = "true";
  // Local time, ISO 8601 extended, no zone, milliseconds (the clock has no finer grain).
  record["lastConnectedAt"] =
      core::clock().now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")).toStdString();
  return record;
}

QCoro::Task<> saveMobileDefaultPrinterInfo(nlohmann::ordered_json entry) {
  const QString targetId = mobilePrinterTargetId(entry);
  if (targetId.isEmpty()) {
    co_return;
  }
  nlohmann::ordered_json record = mobileDefaultPrinterRecord(entry, targetId);
  const qint64 generation = ++_mobileDefaultPrinterSaveGeneration;
  mobileDefaultPrinter = record;
  std::function<void(core::Preferences &)> write =
      [text = QString::fromStdString(record.dump())](core::Preferences &store) {
        store.setString(kDefaultPrinterKey, text);
      };
  co_await runChained(generation, std::move(write));
}

QCoro::Task<> deleteMobileDefaultPrinterInfo() {
  const qint64 generation = ++_mobileDefaultPrinterSaveGeneration;
  mobileDefaultPrinter = nlohmann::ordered_json::object();
  std::function<void(core::Preferences &)> write = [](core::Preferences &store) {
    store.remove(kDefaultPrinterKey);
  };
  co_await runChained(generation, std::move(write));
}

QCoro::Task<std::optional<nlohmann::ordered_json>> readMobileDefaultPrinterInfo() {
  if (!mobileDefaultPrinter.empty()) {
    // A copy: the task would move from the record named (scripts/coreturn-check).
    co_return std::optional<nlohmann::ordered_json>(mobileDefaultPrinter);
  }
  core::Preferences &store = core::preferences();
  co_await store.whenOpen();
  const QString text = store.getString(kDefaultPrinterKey);
  if (text.isEmpty()) {
    co_return std::nullopt;
  }
  nlohmann::ordered_json decoded = core::parseOutsideJson(text.toStdString());
  if (decoded.is_discarded()) {
    store.remove(kDefaultPrinterKey);
    co_return std::nullopt;
  }
  if (!decoded.is_object()) {
    co_return std::nullopt;
  }
  mobileDefaultPrinter = decoded;
  co_return decoded;
}

void saveConnectPrinterInfo(const nlohmann::ordered_json &entry) {
  // One write replaces the old value, so a failed write keeps it.
  core::preferences().setString(kConnectPrinterKey, QString::fromStdString(entry.dump()));
}

std::optional<nlohmann::ordered_json> readConnectPrinterInfo() {
  core::Preferences &store = core::preferences();
  if (!store.contains(kConnectPrinterKey)) {
    return std::nullopt;
  }
  // A value of another kind (a hand-edited or older store) is no record either.
  QString text;
  try {
    text = store.getString(kConnectPrinterKey);
  } catch (const core::PreferencesError &) {
    return std::nullopt;
  }
  nlohmann::ordered_json decoded = core::parseOutsideJson(text.toStdString());
  if (decoded.is_discarded() || !decoded.is_object()) {
    return std::nullopt;
  }
  return decoded;
}

bool deleteConnectPrinterInfo() {
  core::Preferences &store = core::preferences();
  if (!store.contains(kConnectPrinterKey)) {
    return false;
  }
  store.remove(kConnectPrinterKey);
  return true;
}

}  // namespace globals
