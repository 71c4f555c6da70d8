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

native::zint_symbol *createSymbol() {
  if (auto custom = zintOverride().load(); custom && custom->create) {
    return custom->create();
  }
  return bindings().ZBarcode_Create();
}

int encodeAndBufferVector(native::zint_symbol *symbol, const unsigned char *source, int length) {
  if (auto custom = zintOverride().load(); custom && custom->encodeAndBufferVector) {
    return custom->encodeAndBufferVector(symbol, source, length, 0);
  }
  return bindings().ZBarcode_Encode_and_Buffer_Vector(symbol, source, length, 0);
}

void deleteSymbol(native::zint_symbol *symbol) {
  if (auto custom = zintOverride().load(); custom && custom->deleteSymbol) {
    custom->deleteSymbol(symbol);
    return;
  }
  bindings().ZBarcode_Delete(symbol);
}

int libraryVersion() {
  if (auto custom = zintOverride().load(); custom && custom->version) {
    return custom->version();
  }
  return openedZintLibrary().version;
}

QString versionText(int version) {
  if (version >= 100000) {
    version /= 10;
  }
  return QStringLiteral("%1.%2.%3").arg(version / 10000).arg(version / 100 % 100).arg(version % 100);
}

bool isSupportedVersion(int version) {
  if (version >= 100000) {
    version /= 10;
  }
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
  zintOverride().store(&_functions);
}

ScopedFunctionOverride::~ScopedFunctionOverride() {
  zintOverride().store(_previous);
}

}  // namespace zint
