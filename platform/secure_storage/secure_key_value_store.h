#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>
#include <stdexcept>

namespace platform {

// A failure of the platform's credential storage, with the platform's own text.
class SecureStorageError : public std::runtime_error {
 public:
  explicit SecureStorageError(const QString &text) : std::runtime_error(text.toStdString()), _text(text) {}
  const QString &text() const { return _text; }

 private:
  QString _text;
};

// The platform's secure credential storage: text values under text keys, kept by the
// system (a keyring), never in a file of ours. Every operation throws
// SecureStorageError when the storage fails; an absent entry is not a failure.
class SecureKeyValueStore {
 public:
  virtual ~SecureKeyValueStore() = default;
  virtual QCoro::Task<> write(QString key, QString value) = 0;
  // The value, or none when no entry exists.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  // Removing an absent entry succeeds.
  virtual QCoro::Task<> remove(QString key) = 0;
};

// The process-wide store: the system keyring unless a test installed another.
SecureKeyValueStore &secureStore();
// Installs a store (not owned); nullptr restores the system keyring.
void setSecureStore(SecureKeyValueStore *store);

class ScopedSecureStore {
 public:
  explicit ScopedSecureStore(SecureKeyValueStore &store) { setSecureStore(&store); }
  ~ScopedSecureStore() { setSecureStore(nullptr); }
  ScopedSecureStore(const ScopedSecureStore &) = delete;
  ScopedSecureStore &operator=(const ScopedSecureStore &) = delete;
};

}  // namespace platform
