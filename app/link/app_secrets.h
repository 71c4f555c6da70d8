#pragma once

#include <QList>
#include <QString>

// Secrets the application needs at run time. They come from the deployment's
// configuration (core::AppConfig) and are kept in memory only in a split form: two
// masked halves and two short repeating masks; each getter assembles the text anew.
namespace app_secrets {

// The printer channel key (16 characters).
QString aesChannelKey();
// The object-storage access key id (24 characters) and its secret (30 characters).
QString ossAccessKeyId();
QString ossAccessKeySecret();
// The secret of the product-configuration archive (35 characters).
QString configEncryptSecret();

// Builds a text of length characters: an even position i takes
// first[i/2] ^ third[(i/2) % third.size()], an odd one second[i/2] ^ fourth[(i/2) % fourth.size()].
QString _assemble(const QList<int> &first, const QList<int> &second, const QList<int> &third,
                  const QList<int> &fourth, int length);

// The split form of a secret.
struct SplitSecret {
  QList<int> first;
  QList<int> second;
  QList<int> third;
  QList<int> fourth;
  int length = 0;
};
// Splits text with fresh random masks of the given sizes (each at least 1).
SplitSecret _split(const QString &text, int thirdSize, int fourthSize);

// Drops the split forms so that the next getter reads the configuration again
// (after core::AppConfig::setCurrent, for instance).
void reload();

}  // namespace app_secrets
