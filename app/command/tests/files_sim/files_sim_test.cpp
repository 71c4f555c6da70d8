/*
 * Moves files between a local folder and a simulated printer through the application's own file
 * commands, then checks the bytes, names and folder tree that arrive at either end. The fixture
 * prepares a temporary folder and connects the printer; each fixture test drives the commands with
 * run(), then reads sim->state() for the printer's side and the downloads folder for the local
 * side. These tests run once on the plain and once on the encrypted channel. The payload test at
 * the end needs no printer and works on memory buffers.
 */
#include "awkward_file_names.h"
#include "command_sim_fixture.h"

#include "command/cmd_files.h"
#include "command/cmd_files_body.h"
#include "command/printer_folder.h"
#include "link/aes.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

namespace {

using command_sim::CommandSimTest;
using nlohmann::ordered_json;

// A file that cannot be opened gives the same empty array as an empty file, so a comparison proves
// something only against content that is not empty.
QByteArray readDownloadedFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened and the write took every byte. The file is closed on return, so an
// upload that follows can read it in full.
bool writeAll(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Keeps what is sent and what comes back in two folders under one temporary directory, so a
// downloaded file can never be mistaken for the source it was uploaded from.
class FilesSimTest : public CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    ASSERT_TRUE(_dir.isValid());
    _local = _dir.filePath(QStringLiteral("local"));
    _downloads = _dir.filePath(QStringLiteral("downloads"));
    ASSERT_TRUE(QDir().mkpath(_local));
    // The downloads folder is only named here, not created. The setting is global and outlives the
    // test; the base TearDown clears it.
    sdk_func::downloadFolder = _downloads;
    connectPrinter();
  }
  QString local(const QString &name) const { return _local + QLatin1Char('/') + name; }

  QTemporaryDir _dir;
  QString _local;
  QString _downloads;
};

TEST_P(FilesSimTest, FiveMebibyteRoundTripIsByteIdentical) {
  QByteArray content(5 * 1024 * 1024, Qt::Uninitialized);
  QRandomGenerator random(20261215);
  // fillRange counts 32-bit words: 5242880 bytes make 1310720 words with no remainder, so no byte
  // stays uninitialized. The fixed seed gives the same content on every run.
  random.fillRange(reinterpret_cast<quint32 *>(content.data()), content.size() / 4);
  ASSERT_TRUE(writeAll(local(QStringLiteral("big.bin")), content));

  ASSERT_TRUE(run(sdk_func::fileUpload(3, local(QStringLiteral("big.bin")))));
  const auto stored = sim->state().file(3, QStringLiteral("big.bin"));
  ASSERT_TRUE(stored);
  // Compared inside EXPECT_TRUE so that a mismatch does not print two arrays of five mebibytes.
  EXPECT_TRUE(stored->content == content);

  ASSERT_TRUE(run(sdk_func::fileDownload(3, QStringLiteral("big.bin"))));
  EXPECT_TRUE(readDownloadedFile(_downloads + QStringLiteral("/big.bin")) == content);
}

TEST_P(FilesSimTest, LabelFormatTravelsPlainAndIsKeptEncrypted) {
  const QByteArray plain = R"({"width":100,"height":60,"elements":[]})";
  // The local copy is encrypted before the upload, yet the printer must end up with the plain
  // JSON: the upload decrypts it, and the download below encrypts it again for the disk. This
  // holds on both channels, as the file's encryption is separate from the channel's.
  ASSERT_TRUE(writeAll(local(QStringLiteral("fmt.json")), aes::encryptAesChunk(plain)));
  ASSERT_TRUE(run(sdk_func::fileUpload(6, local(QStringLiteral("fmt.json")))));
  ASSERT_TRUE(sim->state().file(6, QStringLiteral("fmt.json")));
  EXPECT_EQ(sim->state().file(6, QStringLiteral("fmt.json"))->content, plain);

  ASSERT_TRUE(run(sdk_func::fileDownload(6, QStringLiteral("fmt.json"))));
  const QByteArray kept = readDownloadedFile(_downloads + QStringLiteral("/fmt.json"));
  // Differing from the plain text is not enough, since an empty or damaged file would differ too;
  // the decryption that follows settles it.
  EXPECT_NE(kept, plain);
  EXPECT_EQ(aes::decryptAesChunk(kept), plain);
}

TEST_P(FilesSimTest, ListingOfThreeLevelsBuildsTheTree) {
  ASSERT_TRUE(writeAll(local(QStringLiteral("deep.txt")), QByteArray(7, 'd')));
  ASSERT_TRUE(writeAll(local(QStringLiteral("mid.txt")), QByteArray(3, 'm')));
  // The two uploads spell their folders differently on purpose: backslashes with a trailing one
  // here, forward slashes without one below. Both must land in the same tree, with deep.txt stored
  // as one/two/three/deep.txt.
  ASSERT_TRUE(
      run(sdk_func::fileUpload1(local(QStringLiteral("deep.txt")), QStringLiteral("\\one\\two\\three\\"))));
  ASSERT_TRUE(run(sdk_func::fileUpload1(local(QStringLiteral("mid.txt")), QStringLiteral("/one/two"))));
  ASSERT_TRUE(sim->state().file(0, QStringLiteral("one/two/three/deep.txt")));

  const SdkReplyValue listing = run(sdk_func::fileInquire(0));
  ASSERT_TRUE(listing.get<ordered_json>()) << listing.describe().toStdString();
  const PrinterFolder tree(*listing.get<ordered_json>());
  ASSERT_TRUE(tree.hasFolder(QStringLiteral("/one/two/three")));
  const ordered_json root = tree.folder(QStringLiteral("mainfolder"))["fileList"];
  const int one = PrinterFolder::findFile(tree.folder(QStringLiteral("mainfolder")), QStringLiteral("one"));
  // A negative index means the name was not found, so the test stops here before it is used to
  // index the list.
  ASSERT_GE(one, 0);
  EXPECT_EQ(root[one]["isfolder"], true);
  // A folder's size is the sum of everything beneath it: 7 bytes of deep.txt and 3 of mid.txt make
  // 10 for "one", while "three" below holds deep.txt alone and shows 7.
  EXPECT_EQ(root[one]["size"], 10);
  const ordered_json two = tree.folder(QStringLiteral("/one/two"));
  EXPECT_EQ(two["fileList"][PrinterFolder::findFile(two, QStringLiteral("three"))]["size"], 7);
  EXPECT_GE(PrinterFolder::findFile(two, QStringLiteral("mid.txt")), 0);
  EXPECT_EQ(tree.folder(QStringLiteral("/one/two/three"))["fileList"][0]["name"], "deep.txt");
}

TEST_P(FilesSimTest, DeleteRemovesFilesWithQuotesInTheirNames) {
  ASSERT_TRUE(writeAll(local(QStringLiteral("it's.txt")), "quoted"));
  ASSERT_TRUE(writeAll(local(QStringLiteral("plain.txt")), "plain"));
  ASSERT_TRUE(run(sdk_func::fileUpload(3, local(QStringLiteral("it's.txt")))));
  ASSERT_TRUE(run(sdk_func::fileUpload(3, local(QStringLiteral("plain.txt")))));

  EXPECT_TRUE(run(sdk_func::filesDelete(ordered_json::array({{{"name", "it's.txt"}, {"type", 3}}}))));
  EXPECT_FALSE(sim->state().file(3, QStringLiteral("it's.txt")));
  // Deletes plain.txt through the single-file command; the same call is repeated below, when the
  // file is already gone, to get the refusal.
  EXPECT_TRUE(run(sdk_func::fileDeleteSingle(ordered_json{{"name", "plain.txt"}, {"type", 3}})));
  EXPECT_FALSE(sim->state().file(3, QStringLiteral("plain.txt")));
  // A file that is not there is refused.
  EXPECT_FALSE(run(sdk_func::fileDeleteSingle(ordered_json{{"name", "plain.txt"}, {"type", 3}})));
  EXPECT_TRUE(logged(QStringLiteral("ERROR"), QStringLiteral("Files delete failed!")));
}

// Every delete command takes a name whatever it holds: the printer reads it as one
// shell word, only that file goes, and none of the files a broken-out name would
// reach is touched.
TEST_P(FilesSimTest, EveryDeleteCommandRemovesEachAwkwardNameAlone) {
  using Deleter = std::function<QCoro::Task<bool>(const QString &)>;
  // Each entry pairs a label for the failure trace with a call that wraps the name in the JSON
  // shape its command takes: a bare array, an object with a fileList, or a single object.
  const std::vector<std::pair<const char *, Deleter>> paths = {
      {"filesDelete",
       [](const QString &name) {
         return sdk_func::filesDelete(ordered_json::array({{{"name", name.toStdString()}, {"type", 3}}}));
       }},
      {"fileDelete with a listing",
       [](const QString &name) {
         return sdk_func::fileDelete(
             ordered_json{{"fileList", ordered_json::array({{{"name", name.toStdString()}, {"type", 3}}})}});
       }},
      {"fileDeleteSingle",
       [](const QString &name) {
         return sdk_func::fileDeleteSingle(ordered_json{{"name", name.toStdString()}, {"type", 3}});
       }},
  };
  const QString time = QStringLiteral("2026-01-01 00:00:00");
  for (const auto &[path, deleter] : paths) {
    // Without quotes the name * would match all four bystanders, so they catch an expanded
    // wildcard as well as a second command that slips out of the name.
    for (const QString &name : command_sim::awkwardFileNames()) {
      SCOPED_TRACE(std::string(path) + ": " + name.toStdString());
      for (const QString &other : command_sim::awkwardNameBystanders()) {
        // The bystanders are put back for every name, so a loss caused by one name is reported
        // under that name and does not carry over to the next.
        sim->state().putFile(3, other, "stays", time);
      }
      sim->state().putFile(3, name, "goes", time);
      EXPECT_TRUE(run(deleter(name)));
      EXPECT_FALSE(sim->state().file(3, name));
      for (const QString &other : command_sim::awkwardNameBystanders()) {
        EXPECT_TRUE(sim->state().file(3, other)) << other.toStdString();
      }
    }
  }
}

// Uploads and downloads carry the name as a JSON value the printer keeps as it is.
TEST_P(FilesSimTest, UploadAndDownloadKeepEachAwkwardNameAsItIs) {
  for (const QString &name : command_sim::awkwardFileNames()) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray content = "content of " + name.toUtf8();
    ASSERT_TRUE(writeAll(local(name), content));
    ASSERT_TRUE(run(sdk_func::fileUpload(3, local(name))));
    const auto stored = sim->state().file(3, name);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->content, content);
    ASSERT_TRUE(run(sdk_func::fileDownload(3, name)));
    EXPECT_EQ(readDownloadedFile(_downloads + QLatin1Char('/') + name), content);
  }
  // No bystander was ever uploaded in this test, so one that exists now, such as pwned, could only
  // come from a name that was run as a command.
  for (const QString &other : command_sim::awkwardNameBystanders()) {
    EXPECT_FALSE(sim->state().file(3, other)) << other.toStdString();
  }
}

TEST_P(FilesSimTest, SigDbReachesItsSink) {
  QByteArray received;
  auto &locator = core::ServiceLocator::instance();
  // Swaps the registered service for one whose sink stores the bytes in this test's local
  // variable.
  locator.remove<SdkReplyFiles>({}, true);
  locator.put<SdkReplyFiles>(std::make_unique<SdkReplyFilesImpl>([&](const QByteArray &bytes) {
    received = bytes;
    return true;
  }));
  const bool downloaded = run(sdk_func::fileDownload(8, QStringLiteral("sig.db")));
  // The usual service goes back before the first ASSERT, which would leave the function early.
  // SetUp registers it only when none is present, so a leftover sink would stay in place for later
  // tests and write to a variable that no longer exists.
  locator.remove<SdkReplyFiles>({}, true);
  registerSdkReplyFiles();
  ASSERT_TRUE(downloaded);
  // The explicit length of 16 keeps the closing NUL, which is part of the SQLite header; without
  // it the array would end after 15 characters.
  EXPECT_TRUE(received.startsWith(QByteArray("SQLite format 3\0", 16)));
  EXPECT_FALSE(QFile::exists(_downloads + QStringLiteral("/sig.db")));
}

TEST_P(FilesSimTest, PrinterNameThatLeavesTheFolderIsRefused) {
  // The file is put straight into the printer's state, so the download really finds it and only
  // the name can be the reason for the refusal.
  sim->state().putFile(3, QStringLiteral("../escape.txt"), "outside", QStringLiteral("2026-01-01 00:00:00"));
  EXPECT_FALSE(run(sdk_func::fileDownload(3, QStringLiteral("../escape.txt"))));
  // From _dir/downloads the name ../escape.txt resolves to _dir/escape.txt, which is where an
  // unchecked write would land.
  EXPECT_FALSE(QFile::exists(_dir.filePath(QStringLiteral("escape.txt"))));
  EXPECT_TRUE(logged(QStringLiteral("ERROR"), QStringLiteral("File download failed!")));
}

TEST_P(FilesSimTest, MissingFileDownloadFailsAndWritesNothing) {
  EXPECT_FALSE(run(sdk_func::fileDownload(4, QStringLiteral("none.log"))));
  EXPECT_FALSE(QFile::exists(_downloads + QStringLiteral("/none.log")));
}

// The parameter reaches connectPrinter() through GetParam() and picks the persona; the lambda
// turns it into a readable suffix for the test's name.
INSTANTIATE_TEST_SUITE_P(Channels, FilesSimTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace

// A file read straight into the upload payload gives the body, the NUL and the file
// bytes with a consistent offset; a file that ends before its announced size is an
// error, not a payload padded with stale bytes.
TEST(UploadPayloadFromFile, CarriesTheFileAndRefusesAShortOne) {
  QByteArray content(300000, Qt::Uninitialized);
  for (qsizetype i = 0; i < content.size(); ++i) {
    // Only the low byte is kept, so i = 37 gives 259 and is stored as 3. The content therefore
    // holds NUL bytes of its own, the first at index 0.
    content[i] = char(i * 7);
  }
  QBuffer file(&content);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray payload = sdk_func::fileUploadPayload(3, QStringLiteral("a.bin"), file, content.size());
  // The first NUL is the separator, because JSON text contains no raw NUL; later ones belong to
  // the file. A body of 100 bytes would put it at index 100 and the file at offset 101.
  const qsizetype zero = payload.indexOf('\0');
  ASSERT_GT(zero, 0);
  const auto body = ordered_json::parse(payload.left(zero).toStdString());
  EXPECT_EQ(body["data"]["offset"].get<qint64>(), zero + 1);
  EXPECT_EQ(body["data"]["size"].get<qint64>(), content.size());
  EXPECT_TRUE(payload.mid(zero + 1) == content);

  // A new buffer starts reading at position 0, whereas the first one has already been read. It
  // holds 300000 bytes while 300010 are announced.
  QBuffer shorter(&content);
  ASSERT_TRUE(shorter.open(QIODevice::ReadOnly));
  EXPECT_THROW(sdk_func::fileUploadPayload(3, QStringLiteral("a.bin"), shorter, content.size() + 10),
               std::runtime_error);
}
