/*
 * Opens the zint library by name, keeps it in a process-wide map, and hands out the functions that
 * barcode calls go through. libraryCalls merges two sources: an atomic pointer to the current
 * override, read without the mutex, and the opened library's table. A complete override is
 * returned before the map is touched, so it needs no library at all. Overrides form a chain
 * through their saved pointers and must end in reverse order of their creation.
 */
#include "zint/zint.h"

#include "core/app_config.h"

#include <QLibrary>

#include <map>
#include <memory>
#include <mutex>

namespace zint {

namespace {

std::atomic<const ZintFunctions *> &zintOverride() {
  static std::atomic<const ZintFunctions *> value{nullptr};
  return value;
}

// An opened library with its table. The handle is never unloaded: results and
// symbols of other callers may still point into it.
struct OpenedZintLibrary {
  // The lookup inside bindings holds a raw pointer to this QLibrary; because the object lives on
  // the heap, its address survives the moves of this struct into the map.
  std::unique_ptr<QLibrary> library;
  std::unique_ptr<ZintBindings> bindings;
  int version = 0;
};

std::mutex &zintLibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<QString, OpenedZintLibrary> &openedZintLibraries() {
  static std::map<QString, OpenedZintLibrary> opened;
  return opened;
}

OpenedZintLibrary openZintLibrary(const QString &name) {
  auto library = std::make_unique<QLibrary>(name);
  if (!library->load()) {
    throw LibraryError(library->errorString().toStdString());
  }
  QLibrary *handle = library.get();
  auto bindings = std::make_unique<ZintBindings>([handle](const char *function) -> void * {
    if (auto address = reinterpret_cast<void *>(handle->resolve(function))) {
      return address;
    }
    QString text = handle->errorString();
    // Loader texts may omit the function's name, so it is put in front together with the file when
    // absent.
    if (!text.contains(QLatin1String(function))) {
      text = QStringLiteral("Cannot resolve symbol \"%1\" in %2: %3")
                 .arg(QLatin1String(function), handle->fileName(), text);
    }
    throw LibraryError(text.toStdString());
  });
  // The release decides the record layouts, so it is checked before any symbol is made.
  const int version = bindings->ZBarcode_Version();
  if (!isSupportedVersion(version)) {
    throw LibraryError(QStringLiteral("%1 is zint %2; this build reads the records of zint 2.11.x only")
                           .arg(name, versionText(version))
                           .toStdString());
  }
  return {std::move(library), std::move(bindings), version};
}

OpenedZintLibrary &openedZintLibrary() {
  const QString name = libraryName();
  std::lock_guard lock(zintLibraryMutex());
  auto &opened = openedZintLibraries();
  auto found = opened.find(name);
  if (found == opened.end()) {
    found = opened.emplace(name, openZintLibrary(name)).first;
  }
  // The reference is used after the lock is released. That holds because std::map never moves its
  // nodes on insertion and no entry is erased.
  return found->second;
}

}  // namespace

QString libraryName() {
  if (auto configured = core::AppConfig::current()->value(QStringLiteral("zintLibrary"));
      configured && !configured->isEmpty()) {
    return *configured;
  }
  return QString::fromLatin1(DefaultLibraryName);
}

ZintBindings &bindings() {
  return *openedZintLibrary().bindings;
}

LibraryCalls libraryCalls() {
  const ZintFunctions *custom = zintOverride().load();
  if (custom && custom->create && custom->encodeAndBufferVector && custom->deleteSymbol && custom->version) {
    return {*custom, custom->version()};
  }
  OpenedZintLibrary &opened = openedZintLibrary();
  LibraryCalls calls{opened.bindings->functions(), opened.version};
  // A partial override still needs the library opened above, so LibraryError can be thrown here
  // even with an override in place.
  if (custom) {
    auto prefer = [](auto &slot, auto mine) {
      if (mine) {
        slot = mine;
      }
    };
    prefer(calls.functions.create, custom->create);
    prefer(calls.functions.encodeAndBufferVector, custom->encodeAndBufferVector);
    prefer(calls.functions.deleteSymbol, custom->deleteSymbol);
    if (custom->version) {
      calls.functions.version = custom->version;
      calls.version = custom->version();
    }
  }
  return calls;
}

int libraryVersion() {
  return libraryCalls().version;
}

QString versionText(int version) {
  // Six digits mean an extra build digit: 211019 becomes 21101, which prints as 2.11.1.
  if (version >= 100000) {
    version /= 10;
  }
  return QStringLiteral("%1.%2.%3").arg(version / 10000).arg(version / 100 % 100).arg(version % 100);
}

bool isSupportedVersion(int version) {
  if (version >= 100000) {
    version /= 10;
  }
  // 21101 / 100 is 211 and passes; 21200 / 100 is 212 and is refused.
  return version / 100 == 211;
}

ScopedFunctionOverride::ScopedFunctionOverride(ZintFunctions functions)
    : _functions(functions), _previous(zintOverride().load()) {
  // Overrides nest: what this one leaves out, the enclosing one still provides.
  if (_previous) {
    auto inherit = [](auto &mine, auto theirs) {
      if (!mine) {
        mine = theirs;
      }
    };
    inherit(_functions.create, _previous->create);
    inherit(_functions.encodeAndBufferVector, _previous->encodeAndBufferVector);
    inherit(_functions.deleteSymbol, _previous->deleteSymbol);
    inherit(_functions.version, _previous->version);
  }
  // The address of this object's own member is published, so the object must stay in place and
  // outlive every call made through it.
  zintOverride().store(&_functions);
}

ScopedFunctionOverride::~ScopedFunctionOverride() {
  zintOverride().store(_previous);
}

}  // namespace zint
