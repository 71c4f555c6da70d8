#include "link/app_secrets.h"

#include "core/app_config.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <array>
#include <optional>

namespace app_secrets {

namespace {

// The configuration key of each secret and the sizes of its two masks.
struct SecretSlot {
  const char *configKey;
  int thirdSize;
  int fourthSize;
};

enum SecretIndex { kChannelKey = 0, kOssKeyId, kOssKeySecret, kConfigSecret, kSecretCount };

constexpr std::array<SecretSlot, kSecretCount> kSlots{{
    {.configKey = "aesChannelKey", .thirdSize = 2, .fourthSize = 3},
    {.configKey = "ossAccessKeyId", .thirdSize = 3, .fourthSize = 3},
    {.configKey = "ossAccessKeySecret", .thirdSize = 3, .fourthSize = 2},
    {.configKey = "configEncryptSecret", .thirdSize = 3, .fourthSize = 2},
}};

QMutex &splitLock() {
  static QMutex lock;
  return lock;
}

std::array<std::optional<SplitSecret>, kSecretCount> &splitForms() {
  static std::array<std::optional<SplitSecret>, kSecretCount> forms;
  return forms;
}

QString secretText(SecretIndex index) {
  SplitSecret split;
  {
    QMutexLocker locker(&splitLock());
    auto &slot = splitForms()[index];
    if (!slot) {
      const SecretSlot &info = kSlots[index];
      const QString value =
          core::AppConfig::current()->secret(QString::fromLatin1(info.configKey)).value_or(QString());
      slot = _split(value, info.thirdSize, info.fourthSize);
    }
    split = *slot;
  }
  return _assemble(split.first, split.second, split.third, split.fourth, split.length);
}

}  // namespace

QString _assemble(const QList<int> &first, const QList<int> &second, const QList<int> &third,
                  const QList<int> &fourth, int length) {
  QString out;
  out.reserve(length);
  for (int i = 0; i < length; ++i) {
    const int k = i / 2;
    const int code =
        (i % 2 == 0) ? first.at(k) ^ third.at(k % third.size()) : second.at(k) ^ fourth.at(k % fourth.size());
    out.append(QChar(static_cast<char16_t>(code)));
  }
  return out;
}

SplitSecret _split(const QString &text, int thirdSize, int fourthSize) {
  SplitSecret split;
  split.length = static_cast<int>(text.size());
  auto *random = QRandomGenerator::system();
  for (int i = 0; i < thirdSize; ++i) {
    split.third.append(static_cast<int>(random->bounded(1, 256)));
  }
  for (int i = 0; i < fourthSize; ++i) {
    split.fourth.append(static_cast<int>(random->bounded(1, 256)));
  }
  for (int i = 0; i < split.length; ++i) {
    const int k = i / 2;
    const int code = text.at(i).unicode();
    if (i % 2 == 0) {
      split.first.append(code ^ split.third.at(k % thirdSize));
    } else {
      split.second.append(code ^ split.fourth.at(k % fourthSize));
    }
  }
  return split;
}

QString aesChannelKey() {
  return secretText(kChannelKey);
}
QString ossAccessKeyId() {
  return secretText(kOssKeyId);
}
QString ossAccessKeySecret() {
  return secretText(kOssKeySecret);
}
QString configEncryptSecret() {
  return secretText(kConfigSecret);
}

void reload() {
  QMutexLocker locker(&splitLock());
  for (auto &slot : splitForms()) {
    slot.reset();
  }
}

}  // namespace app_secrets
