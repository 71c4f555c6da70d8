// The product-configuration store on disk: the encrypted archive, its plain side file,
// the golden side files checked against the manifest, listing, deleting and the atomic
// writes, including the writes that fail.
#include "visual_check/product_config_store.h"

#include "visual_check/bounded_file_read.h"

#include "testing/task_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <gtest/gtest.h>

using nlohmann::ordered_json;
namespace pca = product_config_archive;

namespace {

// The archive key is derived from this text; decryptDirectly hashes the same text on its own, so
// both sides must keep using the one constant.
const QString kSecret = QStringLiteral("a secret of the tests only");

// Runs a task to its end on the test's thread. An exception thrown inside the task comes out of
// take(), which the tests for failing saves and reads rely on.
template <class T>
T settle(QCoro::Task<T> task) {
  RunningTask<T> running(std::move(task));
  QElapsedTimer guard;  // the harness's own limit
  guard.start();
  // Work done on other threads reports back through this thread's event loop, so events have to be
  // processed while waiting; blocking here would keep the task from finishing.
  while (!running.done() && guard.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return running.take();
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray fileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content. A failed ASSERT leaves this helper alone, not the test that called
// it.
void writeFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// AES-256-CBC decryption done here with OpenSSL alone, the key SHA-256 of the secret.
QByteArray decryptDirectly(const QByteArray &archive) {
  const QByteArray secret = kSecret.toUtf8();
  unsigned char key[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char *>(secret.constData()), size_t(secret.size()), key);
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  // The first 16 bytes of an archive are the initialisation vector; the encrypted document starts
  // right after them.
  EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key,
                     reinterpret_cast<const unsigned char *>(archive.constData()));
  // The decrypted part is 16 bytes shorter than the archive, which leaves the spare block that
  // EVP_DecryptUpdate may need in its output buffer.
  QByteArray out(archive.size(), '\0');
  int n = 0;
  int last = 0;
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n,
                    reinterpret_cast<const unsigned char *>(archive.constData()) + 16,
                    int(archive.size() - 16));
  // The final step checks the padding, so a wrong key or damaged data normally fails here and
  // yields an empty result.
  const bool ok = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + n, &last) == 1;
  EVP_CIPHER_CTX_free(ctx);
  // The length is the sum of both steps, because the last block comes out of the final one.
  return ok ? out.left(n + last) : QByteArray();
}

// The bytes are no real image, just the start of a PNG signature and a text. Different texts give
// different digests, which is all these tests need.
GoldenSnapshot golden(GoldenFeature feature, const char *content) {
  return GoldenSnapshot::fromPng(feature, 32, 16, QByteArray("\x89PNG-") + content);
}

// Gives each test an empty folder and an archive store whose log lines and progress steps are
// collected in lists. Both lists grow over the whole test, so a test that compares progress
// exactly clears it first.
class ProductConfigArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
  // The name a golden's side file gets by default, for an archive called A.zntv; tests with other
  // archive names cannot use it.
  QString side(const char *word) const {
    return path(QStringLiteral("A.zntv.golden.") + QString::fromUtf8(word) + QStringLiteral(".png"));
  }
  // Carries no formatVersion: save puts that in front itself.
  static ordered_json body(const char *name, const char *savedAt = "2024-03-07T09:05:00") {
    return ordered_json{{"product_name", name}, {"saved_at", savedAt}, {"config_base64", "e30="}};
  }
  // Passes the caller's goldens on by move and waits for the save. A failed save reaches the test
  // as an exception.
  QString save(const QString &file, GoldenBundle goldens, ordered_json b = body("A")) {
    return settle(archive.save(
        file, std::move(goldens), [this](ProductConfigProgress p) { progress << p; }, b));
  }
  // An archive encrypted from a document the test writes itself.
  void writeDocument(const QString &file, const ordered_json &document) {
    // Goes past save, so neither a .meta file nor golden files are written and the manifest can
    // claim what the test wants.
    writeFile(file, pca::productConfigEncodeAndEncrypt(
                        {archive.key, std::make_shared<const ordered_json>(document)}));
  }

  QTemporaryDir dir;
  QStringList log;
  QList<ProductConfigProgress> progress;
  ProductConfigArchive archive{
      pca::productConfigKeyFromSecret(kSecret), {}, [this](const QString &l) { log << l; }};
};

// The same content is saved twice under the same key. The leading 16 bytes must still differ, or
// equal documents would give equal archives.
TEST_F(ProductConfigArchiveTest, EachSaveHasAFreshVectorAndTheDocumentStartsWithItsVersion) {
  const QString file = path(QStringLiteral("A.zntv"));
  save(file, {});
  const QByteArray first = fileBytes(file);
  // Leaves the steps of the second save alone in the list.
  progress.clear();
  save(file, {});
  const QByteArray second = fileBytes(file);
  ASSERT_GT(first.size(), 16);
  EXPECT_NE(first.left(16), second.left(16));
  const QByteArray plain = decryptDirectly(second);
  // The order of keys is part of the check: the version comes first, then the keys as body() lists
  // them.
  EXPECT_TRUE(plain.startsWith(R"({"formatVersion":2,"product_name":"A","saved_at":"2024-03-07T09:05:00")"))
      << plain.toStdString();
  // The .meta file repeats three fields as plain text, enough for listing without decrypting; the
  // configuration itself is not in it.
  EXPECT_EQ(fileBytes(ProductConfigArchive::metaPathOf(file)),
            QByteArray(R"({"formatVersion":2,"product_name":"A","saved_at":"2024-03-07T09:05:00"})"));
  // Without goldens there is nothing to count, so both stages report 0 of 0.
  EXPECT_EQ(progress, (QList<ProductConfigProgress>{{ProductConfigStage::encrypt, 0, 0},
                                                    {ProductConfigStage::write, 0, 0}}));
  // A wrong key reads nothing.
  ProductConfigArchive other(pca::productConfigKeyFromSecret(QStringLiteral("another")));
  // The wrong key gives an empty result here, not an exception.
  EXPECT_FALSE(settle(other.read(file)));
}

TEST_F(ProductConfigArchiveTest, GoldenSideFilesFollowTheSavedMap) {
  const QString file = path(QStringLiteral("A.zntv"));
  // All three side files exist before the first save. It has to overwrite the one in its bundle
  // and delete the other two, and the second save, with an empty bundle, has to delete the last.
  for (const char *word : {"ocr", "content_shift", "pixel_diff"})
    writeFile(side(word), "residual");
  struct Case {
    const char *name;
    GoldenBundle goldens;
    QList<bool> present;  // ocr, content_shift, pixel_diff
  };
  GoldenBundle ocrOnly;
  ocrOnly.insert(golden(GoldenFeature::ocr, "ocr"));
  for (const Case &c :
       {Case{"ocr only", ocrOnly, {true, false, false}}, Case{"none", {}, {false, false, false}}}) {
    save(file, c.goldens);
    EXPECT_EQ((QList<bool>{QFile::exists(side("ocr")), QFile::exists(side("content_shift")),
                           QFile::exists(side("pixel_diff"))}),
              c.present)
        << c.name;
    const auto read = settle(archive.read(file));
    ASSERT_TRUE(read) << c.name;
    // An empty bundle leaves the key out of the document altogether; no empty manifest is stored.
    EXPECT_EQ(read->json.contains("goldens"), c.goldens.isNotEmpty()) << c.name;
    if (c.goldens.isNotEmpty()) {
      const ordered_json &item = read->json["goldens"]["items"][0];
      EXPECT_EQ(item["file"], "A.zntv.golden.ocr.png");
      // The manifest records the size of the PNG bytes, so it describes the very file beside the
      // archive.
      EXPECT_EQ(item["bytes"], c.goldens.items()[0].pngBytes.size());
      EXPECT_EQ(read->goldens[GoldenFeature::ocr], c.goldens.items()[0]) << c.name;
      EXPECT_TRUE(read->goldens.issues.isEmpty());
    }
  }
  // The temporary file of the write must be gone once the save is done.
  EXPECT_FALSE(QFile::exists(side("ocr") + QStringLiteral(".tmp")));
}

// A plain document is accepted when no .meta file speaks against it, and counts as version 1 if it
// names none. A .meta file with version 2 or an unusable version means that the archive should be
// encrypted, so plain content beside it is refused.
TEST_F(ProductConfigArchiveTest, PlainArchivesAreReadOnlyWithoutAnEncryptedSideFile) {
  struct Case {
    const char *name;
    QByteArray bytes;
    const char *meta;  // nullptr: none
    // Empty means that the read must give no result.
    std::optional<int> version;
  };
  const Case cases[] = {
      {"plain with its version", R"({"formatVersion":3,"product_name":"P"})", nullptr, 3},
      {"plain without version", R"({"product_name":"P"})", nullptr, 1},
      {"plain beside a version 2 side file", R"({"product_name":"P"})",
       R"({"formatVersion":2,"product_name":"P","saved_at":""})", std::nullopt},
      // A side file whose version is no number counts as strict too.
      {"plain beside a side file of a bad version", R"({"product_name":"P"})",
       R"({"formatVersion":"two","product_name":"P","saved_at":""})", std::nullopt},
      {"sixteen bytes, never decrypted, taken as plain", R"({"a":1234567890})", nullptr, 1},
      {"not an object", "[1,2,3]", nullptr, std::nullopt},
  };
  for (const Case &c : cases) {
    const QString file = path(QStringLiteral("P.zntv"));
    // All rows use the same file name, and a .meta file left by one row would make the next one
    // strict.
    QFile::remove(ProductConfigArchive::metaPathOf(file));
    writeFile(file, c.bytes);
    if (c.meta)
      writeFile(ProductConfigArchive::metaPathOf(file), c.meta);
    const auto read = settle(archive.read(file));
    ASSERT_EQ(read.has_value(), c.version.has_value()) << c.name;
    if (read)
      EXPECT_EQ(read->formatVersion, *c.version) << c.name;
  }
  // Guards the premise of the sixteen-byte row: that is the length of the vector alone, with
  // nothing after it to decrypt. Editing the text must keep this length.
  EXPECT_EQ(QByteArray(R"({"a":1234567890})").size(), 16);
  // A missing archive gives an empty result as well, not an exception.
  EXPECT_FALSE(settle(archive.read(path(QStringLiteral("absent.zntv")))));
}

// A damaged golden does not fail the read. It is left out of the bundle and reported as an issue,
// and the caller decides: plcSwitchGoldenRefusalReason turns a non-empty list of issues into a
// refusal.
TEST_F(ProductConfigArchiveTest, AnAlteredGoldenIsAnIssueAndRefusesALineSwitch) {
  const QString file = path(QStringLiteral("A.zntv"));
  GoldenBundle goldens;
  goldens.insert(golden(GoldenFeature::ocr, "ocr"));
  goldens.insert(golden(GoldenFeature::contentShift, "shift"));
  save(file, goldens);
  QByteArray changed = fileBytes(side("content_shift"));
  // One byte is changed and the size stays the same, so the digest is what gives the file away.
  changed[changed.size() - 1] = 'X';
  writeFile(side("content_shift"), changed);
  progress.clear();
  const auto read = settle(archive.read(file, [this](ProductConfigProgress p) { progress << p; }));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->goldens.issues.size(), 1);
  const GoldenSidecarIssue &issue = read->goldens.issues[0];
  const QString declared = goldens.items()[1].sha256;
  const QString actual = golden_baseline::goldenSha256Hex(changed);
  EXPECT_EQ(issue.toString(), QStringLiteral("contentShift:shaMismatch(declared=") + declared +
                                  QStringLiteral(" actual=") + actual + QLatin1Char(')'));
  EXPECT_TRUE(read->goldens[GoldenFeature::ocr]);
  EXPECT_FALSE(read->goldens[GoldenFeature::contentShift]);
  // The reason names the feature and the kind of issue but leaves out the two digests that
  // toString includes.
  EXPECT_EQ(pca::plcSwitchGoldenRefusalReason(read->goldens.issues),
            QStringLiteral("视觉基准图文件缺失或损坏,已拒绝切换(contentShift:shaMismatch)"));
  EXPECT_FALSE(pca::plcSwitchGoldenRefusalReason({}));
  // A golden is reported before it is checked, so two goldens give 0 of 2 and 1 of 2, and 2 of 2
  // does not appear.
  EXPECT_EQ(progress, (QList<ProductConfigProgress>{{ProductConfigStage::read, 0, 0},
                                                    {ProductConfigStage::decrypt, 0, 0},
                                                    {ProductConfigStage::verifyGolden, 0, 2},
                                                    {ProductConfigStage::verifyGolden, 1, 2}}));
  EXPECT_TRUE(log.last().startsWith(
      QStringLiteral("[ProductConfig] golden 侧车摘要不符 A.zntv.golden.content_shift.png")));

  // A missing side file is an issue of its own kind.
  QFile::remove(side("ocr"));
  const auto missing = settle(archive.read(file));
  ASSERT_TRUE(missing);
  // The altered file is still there, so there are two issues now; the missing one comes first, as
  // ocr does in the bundle.
  EXPECT_EQ(missing->goldens.issues[0].toString(), QStringLiteral("ocr:missing(A.zntv.golden.ocr.png)"));
}

// The file name comes from the manifest, and a name that differs from the derived one is followed
// and logged. A name with a path separator makes the whole manifest an error, while the rest of
// the document is still read.
TEST_F(ProductConfigArchiveTest, TheManifestNamesTheSideFileButNeverAPath) {
  const QByteArray png = golden(GoldenFeature::pixelDiff, "diff").pngBytes;
  writeFile(path(QStringLiteral("elsewhere.png")), png);
  const auto document = [&](const char *name) {
    // Digest and size match the real file, so the name is the one thing that can make a read fail.
    return ordered_json{{"formatVersion", 2},
                        {"product_name", "A"},
                        {"goldens",
                         {{"formatVersion", 2},
                          {"storage", "sidecar"},
                          {"items",
                           {{{"feature", 3},
                             {"w", 32},
                             {"h", 16},
                             {"sha256", golden_baseline::goldenSha256Hex(png).toStdString()},
                             {"file", name},
                             {"bytes", png.size()}}}}}}};
  };
  const QString file = path(QStringLiteral("A.zntv"));
  writeDocument(file, document("elsewhere.png"));
  const auto named = settle(archive.read(file));
  ASSERT_TRUE(named);
  ASSERT_TRUE(named->goldens[GoldenFeature::pixelDiff]);
  EXPECT_EQ(named->goldens[GoldenFeature::pixelDiff]->pngBytes, png);
  EXPECT_TRUE(
      log.contains(QStringLiteral("[ProductConfig] golden 侧车名与派生名不一致：清单=elsewhere.png "
                                  "派生=A.zntv.golden.pixel_diff.png → 按清单读")));

  // Slash and backslash are both tried, so the refusal does not hang on the separator of the
  // system the test runs on.
  for (const char *bad : {"../elsewhere.png", "sub\\elsewhere.png"}) {
    writeDocument(file, document(bad));
    const auto read = settle(archive.read(file));
    ASSERT_TRUE(read) << bad;
    EXPECT_EQ(read->productName(), QStringLiteral("A"));
    // The error belongs to the manifest as a whole: there is no bundle and no issue per file. A
    // mere lookup of the absent file would have given a missing issue instead.
    ASSERT_TRUE(read->goldens.error) << bad;
    EXPECT_FALSE(read->goldens.bundle);
    EXPECT_TRUE(read->goldens.issues.isEmpty());
  }
}

// Five archives are saved, then two of their .meta files are spoiled and one file of garbage is
// added, so the list must hold six entries. It runs from the newest saved_at to the oldest, with
// undated entries at the end.
TEST_F(ProductConfigArchiveTest, ListingUsesSideFilesAndRebuildsTheMissingOnes) {
  save(path(QStringLiteral("old.zntv")), {}, body("Old product", "2024-03-01T08:00:00"));
  save(path(QStringLiteral("new.zntv")), {}, body("New product", "2024-03-07T09:05:00"));
  save(path(QStringLiteral("undated.zntv")), {}, body("Undated", ""));
  // Without its side file the archive is decrypted once and the side file written again.
  save(path(QStringLiteral("lost.zntv")), {}, body(" Lost meta ", "2024-03-05T10:00:00"));
  QFile::remove(path(QStringLiteral("lost.zntv.meta")));
  // A side file whose version is no number is rebuilt the same way.
  save(path(QStringLiteral("odd.zntv")), {}, body("Odd meta", "2024-03-02T10:00:00"));
  writeFile(path(QStringLiteral("odd.zntv.meta")), R"({"formatVersion":"x","product_name":"Stale"})");
  // After the 16 bytes of the vector 24 remain, which is no whole number of AES blocks, and the
  // bytes are no JSON either. The file can be read neither way.
  writeFile(path(QStringLiteral("garbage.zntv")), QByteArray(40, '\x07'));
  // A leftover temporary file must not show up as a product.
  writeFile(path(QStringLiteral("new.zntv.tmp")), "stale");

  const QList<ProductConfigEntry> entries = settle(archive.list(dir.path()));
  QStringList names;
  for (const ProductConfigEntry &e : entries)
    names << e.name;
  ASSERT_EQ(names.size(), 6);
  EXPECT_EQ(names.mid(0, 4), (QStringList{"New product", "Lost meta", "Odd meta", "Old product"}));
  // Neither of these has a date, so their order is left open and they are compared as a set.
  EXPECT_EQ((QSet<QString>{names[4], names[5]}), (QSet<QString>{"Undated", "garbage"}));
  EXPECT_EQ(entries[0].savedAt, QDateTime::fromString("2024-03-07T09:05:00", Qt::ISODate));
  EXPECT_EQ(entries[0].formatVersion, 2);
  // The name was saved with blanks around it; the rebuilt .meta file holds it trimmed, just as the
  // entry does.
  EXPECT_EQ(fileBytes(path(QStringLiteral("lost.zntv.meta"))),
            QByteArray(R"({"formatVersion":2,"product_name":"Lost meta","saved_at":"2024-03-05T10:00:00"})"));
  EXPECT_TRUE(fileBytes(path(QStringLiteral("odd.zntv.meta"))).contains("\"Odd meta\""));
  // An unreadable archive stays in the list under its file name, without a date and with version
  // 1.
  const ProductConfigEntry garbage = entries[names.indexOf("garbage")];
  EXPECT_FALSE(garbage.savedAt);
  EXPECT_EQ(garbage.formatVersion, 1);
  // Nothing could be read, so there is nothing to write a .meta file from.
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("garbage.zntv.meta"))));
  EXPECT_TRUE(settle(archive.list(path(QStringLiteral("no such folder")))).isEmpty());
}

// Files in the products folder are outside input (copied in by hand, from another line):
// nesting that would exhaust the stack is refused with a logged reason, and the listing
// and the read go on.
TEST_F(ProductConfigArchiveTest, DeeplyNestedFilesAreRefusedAndTheListingGoesOn) {
  const QByteArray deep = QByteArray(300000, '[') + QByteArray(300000, ']');
  // A saved archive whose side file names the product with a deep list (inside the side
  // file's size bound): the side file is refused, the archive decrypted instead and the
  // side file written again.
  save(path(QStringLiteral("deepmeta.zntv")), {}, body("Deep meta", "2024-03-04T10:00:00"));
  // 60000 brackets and the few other bytes stay below the 65536 allowed for a .meta file. The size
  // check lets it pass, and the nesting limit of 512 is what refuses it.
  writeFile(path(QStringLiteral("deepmeta.zntv.meta")), R"({"formatVersion":2,"product_name":)" +
                                                            QByteArray(30000, '[') + QByteArray(30000, ']') +
                                                            R"(,"saved_at":""})");
  // A plain archive, no side file, whose name is a deep list.
  writeFile(path(QStringLiteral("deepplain.zntv")), R"({"product_name":)" + deep + "}");

  const QList<ProductConfigEntry> entries = settle(archive.list(dir.path()));
  QStringList names;
  for (const ProductConfigEntry &e : entries)
    names << e.name;
  // The first name comes from the decrypted archive, the second from the file name, since the name
  // inside that document cannot be read.
  EXPECT_EQ(names, (QStringList{"Deep meta", "deepplain"}));
  EXPECT_TRUE(fileBytes(path(QStringLiteral("deepmeta.zntv.meta"))).contains("\"Deep meta\""));
  const QString joined = log.join(QLatin1Char('\n'));
  EXPECT_TRUE(joined.contains(QStringLiteral("[ProductConfig] .meta 解析失败 ") +
                              path(QStringLiteral("deepmeta.zntv.meta")) +
                              QStringLiteral(": nested deeper than 512 levels")))
      << joined.toStdString();

  // Too deep a document gives an empty result and no exception.
  EXPECT_FALSE(settle(archive.read(path(QStringLiteral("deepplain.zntv")))));
  const auto read = settle(archive.read(path(QStringLiteral("deepmeta.zntv"))));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->productName(), QStringLiteral("Deep meta"));
}

// Sizes no file of this store reaches are refused before the read (sparse files: the
// test writes nothing of their size).
TEST_F(ProductConfigArchiveTest, OversizedFilesAreRefusedBeforeTheyAreRead) {
  const auto sparse = [](const QString &file, qint64 size) {
    // Opening for reading and writing keeps existing content, so a saved file is merely lengthened
    // and a missing one is created.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(size));
  };
  save(path(QStringLiteral("bigmeta.zntv")), {}, body("Big meta", "2024-03-03T10:00:00"));
  // One byte over the limit, here 65537, is the smallest size that must be refused.
  sparse(path(QStringLiteral("bigmeta.zntv.meta")), pca::kMaxMetaBytes + 1);
  sparse(path(QStringLiteral("huge.zntv")), pca::kMaxArchiveBytes + 1);
  GoldenBundle goldens;
  goldens.insert(golden(GoldenFeature::ocr, "ocr"));
  save(path(QStringLiteral("A.zntv")), goldens);
  sparse(side("ocr"), pca::kMaxGoldenFileBytes + 1);

  const QList<ProductConfigEntry> entries = settle(archive.list(dir.path()));
  QSet<QString> names;
  for (const ProductConfigEntry &e : entries)
    names << e.name;
  // All three are still listed: the archive with the oversized .meta file is decrypted for its
  // name, the oversized archive falls back to its file name.
  EXPECT_EQ(names, (QSet<QString>{"A", "Big meta", "huge"}));
  const QString joined = log.join(QLatin1Char('\n'));
  EXPECT_TRUE(joined.contains(QStringLiteral("[ProductConfig] .meta 解析失败 ") +
                              path(QStringLiteral("bigmeta.zntv.meta")) +
                              QStringLiteral(": larger than 65536 bytes")))
      << joined.toStdString();
  const QString tooLarge =
      QStringLiteral(": larger than ") + QString::number(pca::kMaxArchiveBytes) + " bytes";
  EXPECT_TRUE(joined.contains(QStringLiteral("[ProductConfig] 列表回退解密失败 ") +
                              path(QStringLiteral("huge.zntv")) + tooLarge))
      << joined.toStdString();

  try {
    // Unlike an archive that cannot be decoded, which gives an empty result, one beyond the size
    // limit makes the read throw with the path and the limit in its text.
    settle(archive.read(path(QStringLiteral("huge.zntv"))));
    ADD_FAILURE() << "an archive beyond the bound was read";
  } catch (const std::exception &e) {
    EXPECT_EQ(QString::fromUtf8(e.what()),
              QStringLiteral("cannot read ") + path(QStringLiteral("huge.zntv")) + tooLarge);
  }
  // An oversized golden is an unreadable golden: the rest of the archive still reads.
  const auto read = settle(archive.read(path(QStringLiteral("A.zntv"))));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->goldens.issues.size(), 1);
  // The kind is unreadable and not a digest mismatch, since a file of this size is turned down
  // before its content is looked at.
  EXPECT_EQ(read->goldens.issues[0].kind, GoldenSidecarIssueKind::unreadable);
  EXPECT_EQ(read->goldens.issues[0].detail, QStringLiteral("larger than 67108864 bytes"));
  EXPECT_FALSE(read->goldens[GoldenFeature::ocr]);
}

// A store without a key (no secret set) writes nothing and reads only plain archives.
TEST_F(ProductConfigArchiveTest, WithoutAKeyNothingIsWrittenAndOnlyPlainArchivesRead) {
  // Written with the fixture's key, so that the store without a key finds a real encrypted
  // archive.
  const QString sealed = path(QStringLiteral("sealed.zntv"));
  save(sealed, {});
  ProductConfigArchive keyless{QByteArray(), {}, [this](const QString &l) { log << l; }};
  GoldenBundle goldens;
  goldens.insert(golden(GoldenFeature::ocr, "ocr"));
  const QString file = path(QStringLiteral("new.zntv"));
  try {
    // The missing key is an exception for the saver, whereas the reads below merely return
    // nothing.
    settle(keyless.save(file, goldens, {}, body("New")));
    ADD_FAILURE() << "saved without a key";
  } catch (const std::exception &e) {
    EXPECT_EQ(std::string(e.what()), pca::kNoSecretError);
  }
  // The pattern also covers the .meta file, the golden and temporary files, so the save was
  // refused before it left anything in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("new.zntv*")}, QDir::Files), QStringList());
  writeFile(path(QStringLiteral("plain.zntv")), R"({"product_name":"Plain"})");
  const auto plain = settle(keyless.read(path(QStringLiteral("plain.zntv"))));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->productName(), QStringLiteral("Plain"));
  EXPECT_FALSE(settle(keyless.read(sealed)));
  // Without its side file the sealed archive is still no plain one.
  QFile::remove(ProductConfigArchive::metaPathOf(sealed));
  // With the .meta file gone nothing marks the archive as encrypted any more, but its bytes do not
  // parse as a plain document either.
  EXPECT_FALSE(settle(keyless.read(sealed)));
}

TEST_F(ProductConfigArchiveTest, DeletingRemovesEverythingThatBelongsToTheArchive) {
  const QString file = path(QStringLiteral("A.zntv"));
  GoldenBundle goldens;
  goldens.insert(golden(GoldenFeature::ocr, "ocr"));
  goldens.insert(golden(GoldenFeature::pixelDiff, "diff"));
  save(file, goldens);
  // The content_shift file belongs to a golden this archive does not have, so deleting has to go
  // by the possible names and not by the manifest. Leftover .tmp and .bak files go as well.
  for (const QString &extra :
       {side("content_shift") + ".tmp", side("ocr") + ".bak", file + ".tmp", file + ".bak"})
    writeFile(extra, "x");
  writeFile(path(QStringLiteral("B.zntv")), "another product");
  settle(archive.deleteArchive(file));
  // The .meta file must be gone too, and the other product stays.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("B.zntv")});
}

// Renames that fail as a file system may refuse them: the first n calls throw.
pca::RenameFile failingRenames(int failures, int *calls) {
  // The counter belongs to the caller and must live as long as the returned function is used. It
  // counts successful renames as well, so a test can check how many steps were taken.
  return [failures, calls](const std::filesystem::path &from, const std::filesystem::path &to) {
    if ((*calls)++ < failures)
      throw std::filesystem::filesystem_error("refused", from, to,
                                              std::make_error_code(std::errc::permission_denied));
    std::filesystem::rename(from, to);
  };
}

TEST_F(ProductConfigArchiveTest, AFailedRenameGoesThroughTheBackupAndLeavesNone) {
  const QString file = path(QStringLiteral("x.bin"));
  writeFile(file, "old");
  int calls = 0;
  // The first move is refused, so the old file is renamed to .bak to clear the target, the new one
  // is moved in and the backup is removed.
  pca::writeBytesAtomically(file, "new", failingRenames(1, &calls));
  EXPECT_EQ(fileBytes(file), QByteArray("new"));
  EXPECT_EQ(calls, 3);  // refused, old moved aside, retried
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.bin")});

  // Both tries refused: the old file is back in place and the error reaches the caller.
  calls = 0;
  // Works because the counter starts at 0 again; left at 3 it would be past the limit and no
  // rename would be refused.
  EXPECT_THROW(pca::writeBytesAtomically(file, "newer", failingRenames(2, &calls)),
               std::filesystem::filesystem_error);
  EXPECT_EQ(fileBytes(file), QByteArray("new"));
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".bak")));
}

// An archive write that fails keeps the previous product whole: its side files are not
// touched, so its goldens still verify.
TEST_F(ProductConfigArchiveTest, AFailedArchiveWriteLeavesThePreviousGoldensWhole) {
  // A save moves the archive in before it touches the golden files. In the other order a failure
  // here would leave the old archive beside new goldens whose digests no longer match.
  const QString file = path(QStringLiteral("A.zntv"));
  GoldenBundle before;
  before.insert(golden(GoldenFeature::ocr, "old ocr"));
  before.insert(golden(GoldenFeature::contentShift, "old shift"));
  save(file, before, body("A", "2024-03-01T08:00:00"));

  GoldenBundle after;
  after.insert(golden(GoldenFeature::ocr, "new ocr"));
  int calls = 0;
  // More refusals than a save makes renames, so the way through the backup fails too.
  archive.rename = failingRenames(100, &calls);
  EXPECT_THROW(save(file, after, body("A", "2024-03-07T09:05:00")), std::exception);
  // An empty function puts the ordinary rename back.
  archive.rename = {};

  const auto read = settle(archive.read(file));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->goldens.issues.isEmpty());
  EXPECT_EQ(read->goldens[GoldenFeature::ocr], before.items()[0]);
  // The failed save had no contentShift golden. That this one still verifies shows that the
  // removal of unused side files did not run either.
  EXPECT_EQ(read->goldens[GoldenFeature::contentShift], before.items()[1]);
  EXPECT_EQ(read->json["saved_at"], "2024-03-01T08:00:00");
  for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
    EXPECT_FALSE(name.endsWith(".tmp") || name.endsWith(".bak")) << name.toStdString();
}

// Moving a golden in frees the one it replaces, tens of megabytes, and any move over a
// file makes the file system write out the moved one first, which waits for the disk
// (the archive's own move stalled the event loop for 44-415 ms beside other programs'
// disk writes): every move of a save is a worker's, not the event loop's.
TEST_F(ProductConfigArchiveTest, EveryMoveOfASaveIsMadeOffTheMainThread) {
  const QString file = path(QStringLiteral("A.zntv"));
  GoldenBundle goldens;
  goldens.insert(golden(GoldenFeature::ocr, "ocr"));
  goldens.insert(golden(GoldenFeature::pixelDiff, "diff"));
  // This first save puts the files in place, so the moves recorded in the second one replace
  // existing files.
  save(file, goldens);
  // Filled while the save runs and read after settle has returned.
  std::vector<std::pair<std::string, bool>> moves;  // (target, on the main thread)
  QThread *const main = QThread::currentThread();
  archive.rename = [&moves, main](const std::filesystem::path &from, const std::filesystem::path &to) {
    // The thread is noted here, inside the move, and judged later on the test's own thread.
    moves.emplace_back(to.filename().string(), QThread::currentThread() == main);
    std::filesystem::rename(from, to);
  };
  save(file, goldens);
  archive.rename = {};
  int sideMoves = 0;
  int archiveMoves = 0;
  for (const auto &[target, onMain] : moves) {
    EXPECT_FALSE(onMain) << target;
    // The comparisons add 0 or 1. Moves with other targets are not counted, but their thread is
    // checked all the same.
    sideMoves += target.ends_with(".png");
    archiveMoves += target == "A.zntv";
  }
  // One move per golden and one for the archive: a refused move would have been tried again and
  // raised these counts.
  EXPECT_EQ(sideMoves, 2);
  EXPECT_EQ(archiveMoves, 1);
  // The side file that lists the archive is written with it.
  const std::optional<ordered_json> meta = archive.readMeta(file);
  ASSERT_TRUE(meta);
  EXPECT_EQ((*meta)["product_name"], "A");
  const auto read = settle(archive.read(file));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->goldens.issues.isEmpty());
}

TEST(ProductConfigNames, SideFileNamesAndTheirRecognition) {
  // The name is the archive's full file name, extension included, followed by .golden., the
  // feature's word and .png. The word is content_shift, not the enumerator's spelling.
  EXPECT_EQ(pca::productConfigGoldenFileName(QStringLiteral("Line_A.zntv"), GoldenFeature::contentShift),
            QStringLiteral("Line_A.zntv.golden.content_shift.png"));
  struct Case {
    const char *name;
    bool sidecar;
  };
  // A side file's name has to end in a known feature word and .png, so a temporary copy, a .meta
  // file and an unknown word are not recognised.
  for (const Case c : {Case{"a.zntv.golden.ocr.png", true}, Case{"a.zntv.golden.pixel_diff.png", true},
                       Case{"a.zntv.golden.content_shift.png.tmp", false}, Case{"a.zntv.meta", false},
                       Case{"a.golden.other.png", false}})
    EXPECT_EQ(pca::isProductConfigGoldenSidecarName(QString::fromUtf8(c.name)), c.sidecar) << c.name;
}

}  // namespace
