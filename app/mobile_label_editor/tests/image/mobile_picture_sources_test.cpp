// Where a picture that a shape names by path may come from: the program's own folders
// and the user's picks, and only bytes that decode as a picture. A document names any
// path it likes; what it names never reaches a saved document or the printer.
#include "mobile_image_fixture.h"
#include "mobile_label_editor/document/mobile_label_document.h"

#include "label_editor/elements/non_code/media_widget.h"
#include "mobile_label_editor/image/mobile_picture_file.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include <QFileInfo>

namespace {

// Remembered picks are kept outside the controller, in mobile_picture_file, so they would outlive
// a test and let a later one read a path it never picked.
class PictureSources : public MobileImageFixture {
 protected:
  ~PictureSources() override { mobile_picture_file::forgetPicks(); }

  // The picture data the saved document's element carries for a shape naming path.
  QString exportedPicture(const QString &path) {
    // The shape gets a path but no bytes, which forces the export to go to the file.
    const MobileShapePtr shape = imageShape();
    shape->imagePath = path;
    MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(controller, /*forExport=*/true);
    const auto media = MobilePrintPreviewAdapter::desktopMediaOfShape(shape.get());
    // An element without a picture gives an empty string. The marker keeps a missing element from
    // passing as one of the cases that expect an empty result.
    const QString data = media ? media->imageData2base64() : QStringLiteral("<no element>");
    // Pairs with the build above; the picture data has been copied into a string by then.
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    return data;
  }
};

// Text that does not decode as a picture, and that is easy to search for in an error message.
const QByteArray kNotes = "meeting notes: the vault code is 4711\n";

}  // namespace

// Two conditions must both hold: the file lies in one of the program's folders or was picked by
// the user, and its bytes decode as a picture. The cases break one or both of them, and a refused
// file leaves the element's data empty instead of failing the export.
TEST_F(PictureSources, OnlyAPictureTheProgramKeepsOrTheUserPickedIsEmbedded) {
  const QByteArray png = solidPng(6, 4);
  const QString keptPicture = write(QDir(imagesFolder()).filePath(QStringLiteral("kept.png")), png);
  // Named .png but holding text: the content decides, not the suffix. The draft's .bin file below
  // is the opposite case.
  const QString keptText = write(QDir(imagesFolder()).filePath(QStringLiteral("notes.png")), kNotes);
  const QString cachedPicture = cached(QStringLiteral("fresh.png"), png);
  const QString draftMedia =
      write(root.filePath(QStringLiteral("docs/label_drafts/media/draft_1/shape_0_image.bin")), png);
  const QString outsidePicture = write(root.filePath(QStringLiteral("home/photo.png")), png);
  const QString outsideText = write(root.filePath(QStringLiteral("home/notes.txt")), kNotes);
  const QString pickedPicture = write(root.filePath(QStringLiteral("home/picked.png")), png);
  mobile_picture_file::rememberPicked(pickedPicture);
  const QString pickedText = write(root.filePath(QStringLiteral("home/picked.txt")), kNotes);
  // Being picked lifts the rule about the folder, not the one about the content.
  mobile_picture_file::rememberPicked(pickedText);
  // A link in the program's folder that leads out of it.
  const QString link = QDir(imagesFolder()).filePath(QStringLiteral("link.png"));
  // The link itself lies in an allowed folder, but its target does not, and the target is what
  // counts.
  ASSERT_TRUE(QFile::link(outsidePicture, link));

  // The expected data is the base64 form of the file's own bytes, so a picture that was encoded
  // anew would not match.
  const QString picture = QString::fromLatin1(png.toBase64());
  const struct {
    const char *name;
    QString path;
    QString embedded;
  } cases[] = {
      {"a picture in the picked pictures' folder", keptPicture, picture},
      {"a picture in the picker's cache", cachedPicture, picture},
      {"a picture in a draft's media", draftMedia, picture},
      {"a picture the user picked where it is", pickedPicture, picture},
      {"a text file in the picked pictures' folder", keptText, {}},
      {"a text file the user picked", pickedText, {}},
      {"a picture a document names elsewhere", outsidePicture, {}},
      {"a text file a document names", outsideText, {}},
      {"a link out of the program's folder", link, {}},
      {"an endless device", QStringLiteral("/dev/zero"), {}},
      {"a missing file", root.filePath(QStringLiteral("home/missing.png")), {}},
  };
  for (const auto &c : cases) {
    // Removes the previous case's shape, so that the build sees just the one under test.
    controller.document().setShapes({});
    EXPECT_EQ(exportedPicture(c.path), c.embedded) << c.name;
  }
}

// Bytes already held by the shape take precedence, and the path is not consulted: it names a text
// file outside the program's folders, yet the element carries the picture.
TEST_F(PictureSources, ADocumentsOwnPictureDataIsUsedAsItIs) {
  const QString outsideText = write(root.filePath(QStringLiteral("home/notes.txt")), kNotes);
  const QByteArray png = solidPng(3, 3);
  const MobileShapePtr shape = imageShape();
  shape->imagePath = outsideText;
  shape->imageBytes = png;
  MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(controller, /*forExport=*/true);
  const auto media = MobilePrintPreviewAdapter::desktopMediaOfShape(shape.get());
  ASSERT_TRUE(media);
  EXPECT_EQ(media->imageData2base64(), QString::fromLatin1(png.toBase64()));
  MobilePrintPreviewAdapter::restoreDesktopSettings();
}

// The same unreadable path that an export answers with an empty picture makes a print throw, so no
// label comes out with its picture silently missing.
TEST_F(PictureSources, APrintWhosePictureCannotBeReadFailsAndNamesIt) {
  const QString outsideText = write(root.filePath(QStringLiteral("home/notes.txt")), kNotes);
  imageShape()->imagePath = outsideText;
  try {
    MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(controller, /*forExport=*/false);
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    // Reached when the build did not throw.
    FAIL() << "the print went on without the picture";
  } catch (const std::exception &error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(outsideText)) << error.what();
    // The message may name the path but not quote the file. The notes are trimmed so that a quote
    // without the final line break is found too.
    EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QString::fromLatin1(kNotes.trimmed())));
  }
}

// Reading a pick does not check that it is a picture: the notes come back unchanged. A device such
// as /dev/zero never reaches an end of file, and a directory has no bytes to read; both give an
// error text and no bytes.
TEST_F(PictureSources, APickedFileIsReadBoundedAndOnlyWhenItIsARegularFile) {
  const QString notes = write(root.filePath(QStringLiteral("home/notes.txt")), kNotes);
  EXPECT_EQ(mobile_picture_file::readPickedFile(notes).bytes, kNotes);
  for (const QString &path : {QStringLiteral("/dev/zero"), root.filePath(QStringLiteral("home"))}) {
    const mobile_picture_file::Read read = mobile_picture_file::readPickedFile(path);
    EXPECT_FALSE(read.bytes) << path.toStdString();
    EXPECT_FALSE(read.error.isEmpty());
  }
}
