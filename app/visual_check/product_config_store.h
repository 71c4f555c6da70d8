#pragma once

#include "visual_check/golden_baseline.h"
#include "visual_check/golden_sidecar_issue.h"
#include "visual_check/product_config_progress.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

// The store of saved product configurations: per product an encrypted archive, a plain
// side file with its name and date (so the list needs no decryption), and the golden
// PNGs beside it, checked against a manifest inside the archive.

struct ResolvedGoldens {
  // The goldens found and verified; none when there are none.
  std::optional<GoldenBundle> bundle;
  // Why the archive's golden section could not be read at all.
  std::optional<QString> error;
  QList<GoldenSidecarIssue> issues;
  std::optional<GoldenSnapshot> operator[](GoldenFeature feature) const;
};

// One saved product as the dialog lists it.
struct ProductConfigEntry {
  QString name;
  QString file;
  std::optional<QDateTime> savedAt;
  int formatVersion = 1;
  // "name", "file", "savedAt" (a QDateTime or null), "formatVersion".
  QVariantMap toDisplayMap() const;
};

struct ProductConfigReadResult {
  nlohmann::ordered_json json;
  int formatVersion = 1;
  ResolvedGoldens goldens;
  // "product_name" trimmed; none when absent or empty.
  std::optional<QString> productName() const;
};

// What crosses to the worker, by copy.
struct ProductConfigDecryptRequest {
  QByteArray key;
  QByteArray bytes;
  bool allowPlainFallback = false;
};
struct ProductConfigEncryptRequest {
  QByteArray key;
  std::shared_ptr<const nlohmann::ordered_json> json;
};

namespace product_config_archive {

// Why an archive that is there gives no document: another secret wrote it, or it is
// damaged (read() itself gives none, as for a file that is not there).
inline constexpr char kUndecodableArchiveError[] =
    "the archive cannot be decrypted or read (saved under another secret, or damaged)";
// Why an encrypted archive gives no document where no secret is set.
inline constexpr char kNoSecretReadError[] =
    "no product-configuration secret is set (configEncryptSecret): only unencrypted archives are read";
// Why a save without a secret was refused.
inline constexpr char kNoSecretError[] =
    "no product-configuration secret is set (configEncryptSecret): archives are not saved";

// SHA-256 of the secret's UTF-8 bytes: the AES-256 key of every archive.
QByteArray productConfigKeyFromSecret(const QString &secret);
// A fresh random 16-byte vector, then the compact JSON encrypted with AES-256-CBC
// (PKCS#7). std::runtime_error when the cipher or the random source fails.
QByteArray productConfigEncodeAndEncrypt(const ProductConfigEncryptRequest &request);
// The document, or none when it cannot be decrypted (nor, when allowed, read as plain JSON).
std::optional<nlohmann::ordered_json> productConfigDecryptAndDecode(
    const ProductConfigDecryptRequest &request);
// The decrypted text; none for 16 bytes or fewer, a wrong key, bad padding or bad UTF-8.
std::optional<QString> _decryptProductConfigBytes(const QByteArray &key, const QByteArray &bytes);

// "<archive>.golden.<ocr|content_shift|pixel_diff>.png".
QString productConfigGoldenFileName(const QString &archiveFileName, GoldenFeature feature);
bool isProductConfigGoldenSidecarName(const QString &name);
// The refusal of a switch asked by the line when a golden side file is not usable.
std::optional<QString> plcSwitchGoldenRefusalReason(const QList<GoldenSidecarIssue> &issues);

// Moves one file over another; std::filesystem::filesystem_error on failure.
using RenameFile = std::function<void(const std::filesystem::path &from, const std::filesystem::path &to)>;
// Replaces the file's content so that a crash leaves the old or the new content:
// "<file>.tmp" written and flushed, renamed over the file; when that rename fails, the
// old file is moved to "<file>.bak" and the rename tried again (the old file moved back
// when it fails too). std::runtime_error or filesystem_error on failure.
void writeBytesAtomically(const QString &file, const QByteArray &bytes, const RenameFile &rename = {});

}  // namespace product_config_archive

class ProductConfigArchive {
 public:
  // Runs one job on a worker; the job catches its own errors.
  using ComputeRunner = std::function<QFuture<void>(std::function<void()>)>;
  using Progress = std::function<void(ProductConfigProgress)>;

  explicit ProductConfigArchive(QByteArray key, ComputeRunner computeRunner = {},
                                std::function<void(const QString &)> logger = {});

  // The archives of the folder, dated newest first, undated last; empty without the folder.
  QCoro::Task<QList<ProductConfigEntry>> list(QString directory);
  // None when the file does not exist or cannot be decoded; an error reading its bytes throws.
  QCoro::Task<std::optional<ProductConfigReadResult>> read(QString file, Progress onProgress = {});
  // The goldens go to side files written beside the archive; the old archive and its side
  // files stay whole when any write fails (the error then reaches the caller). Without a
  // key nothing is written and std::runtime_error(kNoSecretError) is raised.
  QCoro::Task<QString> save(QString file, GoldenBundle goldens, Progress onProgress,
                            nlohmann::ordered_json body);
  // The archive (an error here throws) and every file that belongs to it.
  QCoro::Task<> deleteArchive(QString file);

  std::optional<nlohmann::ordered_json> readMeta(const QString &file);
  void _writeMeta(const QString &file, int formatVersion, const QString &productName, const QString &savedAt);
  static QByteArray _metaBytes(int formatVersion, const QString &productName, const QString &savedAt);
  void _logMetaFailure(const QString &path, const QString &error) const;
  ResolvedGoldens _resolveGoldens(const QString &file, const nlohmann::ordered_json &document,
                                  const Progress &onProgress);

  static QString goldenSidecarPathOf(const QString &file, const QString &name);
  static QString metaPathOf(const QString &file);

  void _log(const QString &line) const;

  // SHA-256 of the secret; empty when the deployment set none: archives are then only
  // read, and only plain ones.
  QByteArray key;
  ComputeRunner computeRunner;
  std::function<void(const QString &)> logger;
  // The renames of the atomic writes (a seam for a file system that refuses them).
  product_config_archive::RenameFile rename;

 private:
  QCoro::Task<std::optional<nlohmann::ordered_json>> decrypt(QByteArray bytes, bool allowPlainFallback);
};
