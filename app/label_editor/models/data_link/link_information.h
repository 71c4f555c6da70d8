#pragma once

#include "label_editor/models/data_link/linker_type.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

class DataLinker;
class WidgetSpecificController;

// One source of an element's text: a constant, an operator input, a shared variable
// and the other kinds. The element owns its links (shared, because a shared variable
// may hand its wrapped link to another); a link refers back to its element and to the
// document's DataLinker without owning them, so either may go first.
class LinkInformation : public QObject, public std::enable_shared_from_this<LinkInformation> {
  Q_OBJECT

 public:
  ~LinkInformation() override;

  LinkerType linkerType() const { return _linkerType; }
  bool isLinked() const { return _isLinked; }
  void setIsLinked(bool linked) { _isLinked = linked; }

  // The stored id, else this object's identity number in decimal (drawn once, fixed for
  // the object's life); reading it stores nothing.
  QString stableId() const;
  void setStableId(const std::optional<QString> &id) { _stableId = id; }
  bool hasStoredStableId() const { return _stableId.has_value(); }

  DataLinker *dataLinker() const;
  virtual void setDataLinker(DataLinker *linker);
  WidgetSpecificController *ownerElement() const;
  void setOwnerElement(WidgetSpecificController *owner);

  // The link's text for a record of a print job (0 while editing).
  virtual QString getLinkData(int pageIndex) const;
  // "linkerType", "isLinked", "stableId"; each kind appends its own keys.
  virtual nlohmann::ordered_json toJson() const;
  // Takes over the other link's settings (rolls an edit back from a snapshot).
  virtual void copyDataFrom(const LinkInformation &other);
  // Carries per-job state over to the next print job.
  virtual void resetPageIndex(int pageIndex);
  virtual void resetForSharedExcelFileChange() {}

  void changeIsLinked(bool value);
  // Leaves the owner element's list (when it still has an owner) and notifies.
  void removeLinker();
  // The link itself for its own kind, else a new link of that kind with its defaults
  // and this link's isLinked, identity, owner and DataLinker. Nothing for a kind
  // that cannot be made here.
  std::shared_ptr<LinkInformation> convertTo(LinkerType type);

  // A new link from its JSON map, or nothing when the map names no kind or a dropped
  // one. Throws std::invalid_argument for an unknown kind or a value of the wrong type.
  static std::shared_ptr<LinkInformation> createFromJson(const nlohmann::ordered_json &map);
  // A new link of a kind with that kind's defaults, or nothing when it cannot be made.
  static std::shared_ptr<LinkInformation> createDefault(LinkerType type);

 signals:
  void changed();

 protected:
  explicit LinkInformation(LinkerType type);
  // Reads the common keys of a stored map into this link.
  void readCommonJson(const nlohmann::ordered_json &map);
  void notifyListeners() { emit changed(); }

 private:
  quint32 identityNumber() const;

  LinkerType _linkerType;
  bool _isLinked = true;
  std::optional<QString> _stableId;
  mutable quint32 _identity = 0;
  QPointer<DataLinker> _dataLinker;
  QPointer<WidgetSpecificController> _ownerElement;
};

// Typed reads of a link's stored map: a missing or null key gives the fallback, a
// value of another JSON type throws std::invalid_argument.
namespace link_json {

QString stringOr(const nlohmann::ordered_json &map, const char *key, const QString &fallback);
bool boolOr(const nlohmann::ordered_json &map, const char *key, bool fallback);
// A stored enumeration index: absent, null or at or past the count gives none; a value
// that is no integer throws. A negative index gives none, or throws when negativeIsError.
std::optional<int> storedIndex(const nlohmann::ordered_json &map, const char *key, int count,
                               bool negativeIsError);

}  // namespace link_json
