#pragma once

#include "core/json_fwd.h"

#include <QString>

#include <memory>
#include <vector>

// The data source of a phone shape: its text for a record, an independent copy and
// its snapshot map. Shapes and the RFID content hold sources by shared pointer; a
// shared variable is one instance shared by every user.
class MobileDataLinker {
 public:
  virtual ~MobileDataLinker() = default;

  // The kind's text: "const", "sharedVariable", "serial", ...
  virtual QString type() const = 0;
  virtual QString getDisplayData(int pageIndex = 0) const = 0;
  virtual std::shared_ptr<MobileDataLinker> copyWith() const = 0;
  // A new map whose first key is "type".
  virtual nlohmann::ordered_json toJson() const = 0;

  // Builds a source from its snapshot map. A missing or unknown "type" gives a
  // constant from "constData"; a "type" or own key of the wrong kind raises
  // MobileJsonTypeError.
  static std::shared_ptr<MobileDataLinker> fromJson(const nlohmann::ordered_json &map);
  // Builds a source from a desktop document's link map, by its "linkerType"; none for
  // a kind the phone does not read yet. A value of the wrong kind raises
  // MobileJsonTypeError.
  static std::shared_ptr<MobileDataLinker> fromDesktopJson(const nlohmann::ordered_json &map);
};

using MobileDataLinkerPtr = std::shared_ptr<MobileDataLinker>;
using MobileDataLinkerList = std::vector<MobileDataLinkerPtr>;

// A constant text.
class MobileConstLinker final : public MobileDataLinker {
 public:
  explicit MobileConstLinker(QString constData = {}) : constData(std::move(constData)) {}
  QString type() const override { return QStringLiteral("const"); }
  QString getDisplayData(int) const override { return constData; }
  MobileDataLinkerPtr copyWith() const override { return std::make_shared<MobileConstLinker>(constData); }
  nlohmann::ordered_json toJson() const override;

  QString constData;
};

// A named shared variable of the label; its data comes from the wrapped source.
class MobileSharedVariableLinker final : public MobileDataLinker {
 public:
  MobileSharedVariableLinker(QString name, MobileDataLinkerPtr internalLinker);
  QString type() const override { return QStringLiteral("sharedVariable"); }
  QString getDisplayData(int pageIndex = 0) const override;
  // Same name, a copy of the wrapped source.
  MobileDataLinkerPtr copyWith() const override;
  nlohmann::ordered_json toJson() const override;

  QString name;
  MobileDataLinkerPtr internalLinker;
};

// A serial, date-and-time, operator-input or spreadsheet source, kept as it was read
// until those kinds are built: it writes its map back unchanged and shows nothing, so
// no snapshot written meanwhile loses a link.
class MobileVerbatimLinker final : public MobileDataLinker {
 public:
  explicit MobileVerbatimLinker(const nlohmann::ordered_json &map);
  ~MobileVerbatimLinker() override;
  QString type() const override { return _type; }
  QString getDisplayData(int) const override { return {}; }
  MobileDataLinkerPtr copyWith() const override;
  nlohmann::ordered_json toJson() const override;
  // The spreadsheet path of an "excel" source, "" for the other kinds.
  QString filePath() const;

 private:
  QString _type;
  std::unique_ptr<nlohmann::ordered_json> _map;
};

using MobileSharedVariableLinkerPtr = std::shared_ptr<MobileSharedVariableLinker>;

namespace mobile_data_linker {
// The display texts of the sources for one record, joined without a separator.
QString resolveMobileLinkerData(const MobileDataLinkerList &linkers, int pageIndex);
}  // namespace mobile_data_linker
