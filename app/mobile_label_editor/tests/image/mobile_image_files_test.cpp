/*
 * Follows picked files from the picker's cache to their final place, using real files in a
 * temporary folder. An image from the cache is moved into the images folder under the SHA-1 of its
 * bytes, which is what makes equal pictures collapse into one, while a file from elsewhere is used
 * where it lies. The clean-up then deletes what remains in the cache unless the call, the
 * controller or a shape names it. The last test checks the cache folders themselves without a
 * controller.
 */
#include "mobile_image_fixture.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"

#include <QCryptographicHash>
#include <QStandardPaths>

namespace {
class MobilePickedFiles : public MobileImageFixture {
 protected:
  // Builds the expected file name independently of the code under test: 40 lower-case hex digits
  // of the content.
  static QString sha1(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
  }
  // Runs an event loop until the coroutine has finished, so the tests can be written as plain
  // sequential calls.
  std::optional<QString> finalizeImage(const QString &path) {
    return QCoro::waitFor(MobileLabelEditing::finalizePickedImagePath(path));
  }
};
}  // namespace

TEST_F(MobilePickedFiles, TheSamePictureTwiceIsStoredOnceAndTheSecondCopyDeleted) {
  const QByteArray png = solidPng(4, 2);
  const QString first = cached(QStringLiteral("a/IMG_1.jpg"), png);
  // The same bytes under another name and in the second cache folder, so only the content can show
  // that they are equal.
  const QString second = cached(QStringLiteral("IMG_1 (1).jpg"), png, 1);
  // The extension comes from the picked name and not from the content: these bytes are a PNG, yet
  // the stored file ends in .jpg.
  const QString target = QDir(imagesFolder()).filePath(sha1(png) + QStringLiteral(".jpg"));

  EXPECT_EQ(finalizeImage(first), target);
  EXPECT_FALSE(QFileInfo::exists(first)) << "moved";
  EXPECT_EQ(finalizeImage(second), target);
  EXPECT_FALSE(QFileInfo::exists(second)) << "the duplicate copy is deleted";
  EXPECT_EQ(filesIn(imagesFolder()), QStringList{sha1(png) + QStringLiteral(".jpg")});
}

TEST_F(MobilePickedFiles, ANameWithoutExtensionIsStoredAsPngAndAMissingFileGivesNone) {
  const QByteArray png = solidPng(3, 3);
  EXPECT_EQ(finalizeImage(cached(QStringLiteral("picked"), png)),
            QDir(imagesFolder()).filePath(sha1(png) + QStringLiteral(".png")));
  // A path that leads to no file and an empty path both give no result instead of a path that
  // cannot be opened.
  EXPECT_EQ(finalizeImage(root.filePath(QStringLiteral("nowhere.png"))), std::nullopt);
  EXPECT_EQ(finalizeImage(QString()), std::nullopt);
}

TEST_F(MobilePickedFiles, PicturesOutsideThePrivateCacheAreUsedInPlace) {
  // The shared temporary folder and folders named like a picker's cache are the user's.
  QTemporaryDir shared(QDir::temp().filePath(QStringLiteral("file_picker_XXXXXX")));
  const QString inTmp = write(QDir(shared.path()).filePath(QStringLiteral("photo.png")), solidPng(2, 2));
  const QString lookalike =
      write(root.filePath(QStringLiteral("mine/file_picker/FilePicker/photo.png")), solidPng(2, 2));
  // This path begins with the cache folder but its two steps up lead to the lookalike file. A
  // plain prefix comparison would take it for a cached file and move it away.
  const QString escaping =
      QDir(cacheFolders.at(0)).filePath(QStringLiteral("../../mine/file_picker/FilePicker/photo.png"));
  for (const QString &path : {inTmp, lookalike, escaping}) {
    // The path comes back exactly as given, even the one with steps up in it.
    EXPECT_EQ(finalizeImage(path), path);
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
  }
  EXPECT_TRUE(filesIn(imagesFolder()).isEmpty());
}

TEST_F(MobilePickedFiles, APdfThatCannotBeTakenOverKeepsItsPickedPathAndSurvivesTheCleanUp) {
  // The documents folder cannot be made: it would lie below a plain file.
  write(root.filePath(QStringLiteral("blocked")), "x");
  useDocuments(root.filePath(QStringLiteral("blocked/docs")));
  const QString pdf = cached(QStringLiteral("doc.pdf"), "%PDF-1.4");
  // Falling back to the picked path keeps the PDF usable when it cannot be moved.
  EXPECT_EQ(QCoro::waitFor(MobileLabelEditing::finalizePickedPdfPath(pdf)), pdf);
  EXPECT_TRUE(QFileInfo::exists(pdf));

  // The clean-up spares this file because the controller names it, so the path must be set first.
  controller.editing().setPickedPdfPath(pdf);
  QCoro::waitFor(controller.editing().cleanupFilePickerCache());
  EXPECT_TRUE(QFileInfo::exists(pdf)) << "the picked PDF is needed to choose its pages again";
}

TEST_F(MobilePickedFiles, TheCleanUpKeepsWhatIsNamedAndFollowsNoLinks) {
  // Four cached files are each protected in a different way: as the argument of the call, as the
  // picked image, and as the image and the PDF of a shape. The stale one is named nowhere.
  const QString kept = cached(QStringLiteral("kept.png"), "1");
  const QString picked = cached(QStringLiteral("deep/picked.png"), "2", 1);
  const QString onShape = cached(QStringLiteral("shape.png"), "3");
  const QString pdfOnShape = cached(QStringLiteral("shape.pdf"), "4", 1);
  const QString stale = cached(QStringLiteral("deep/er/stale.png"), "5");
  const QString outside = write(root.filePath(QStringLiteral("outside/own.png")), "6");
  // Nothing names the file behind this link, so it survives only if the clean-up does not descend
  // through it. Without the link the test would prove nothing, hence the assertion.
  ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("outside")),
                          QDir(cacheFolders.at(0)).filePath(QStringLiteral("linked"))));
  controller.editing().setPickedImagePath(picked);
  const MobileShapePtr shape = imageShape();
  shape->imagePath = onShape;
  shape->pdfFilePath = pdfOnShape;

  QCoro::waitFor(controller.editing().cleanupFilePickerCache(kept));
  for (const QString &path : {kept, picked, onShape, pdfOnShape, outside}) {
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
  }
  // It lies two folders down, so the clean-up has to go through real subfolders.
  EXPECT_FALSE(QFileInfo::exists(stale));
}

TEST(MobilePickerCacheFolder, IsPrivateToTheApplication) {
  QTemporaryDir root;
  mobile_picker_cache::setRoot(root.filePath(QStringLiteral("cache")));
  const QStringList folders = mobile_picker_cache::ensureFolders();
  ASSERT_EQ(folders.size(), 2);
  // The root is checked along with both folders: group and others must have neither read nor write
  // permission on any of them.
  for (const QString &folder : QStringList{root.filePath(QStringLiteral("cache"))} + folders) {
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions())
        << folder.toStdString();
  }
  EXPECT_TRUE(mobile_picker_cache::contains(QDir(folders[0]).filePath(QStringLiteral("x.png"))));
  // The root does not count as its own content, and a sibling whose name merely begins the same is
  // outside.
  EXPECT_FALSE(mobile_picker_cache::contains(root.filePath(QStringLiteral("cache"))));
  EXPECT_FALSE(mobile_picker_cache::contains(root.filePath(QStringLiteral("cache_other/x.png"))));
  // An empty root brings back the default. The setting is shared by the whole process, so it must
  // not keep pointing into this test's temporary folder.
  mobile_picker_cache::setRoot({});
  EXPECT_TRUE(mobile_picker_cache::root().endsWith(QStringLiteral("/picker_cache")));
}
