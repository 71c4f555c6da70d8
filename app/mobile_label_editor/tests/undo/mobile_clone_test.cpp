/*
 * Checks what a cloned shape takes from its source, what it drops and what the two go on sharing.
 * Fields that tie a shape to its place in the document are reset, while content and geometry are
 * carried over. Large byte buffers and shared variables stay common to both shapes, but lists and
 * other data sources can be changed on the clone without touching the source.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_undo_fixture.h"

class MobileClone : public MobileUndoFixture {};

TEST_F(MobileClone, ACloneLeavesIdentityGroupBindingAndLockBehind) {
  // Each field expected to be reset starts with a value other than its default; otherwise the
  // checks below would pass even if the clone had copied it.
  MobileShapeFields fields;
  fields.sourceZnteUuid = QStringLiteral("mobile-1-0");
  fields.locked = true;
  fields.isGrouped = true;
  fields.groupWith = {QStringLiteral("mobile-2-1")};
  fields.boundTableId = QStringLiteral("table-1");
  fields.boundCellRow = 2;
  fields.boundCellCol = 1;
  fields.textContent = QStringLiteral("cell");
  fields.znteName = QStringLiteral("name");
  fields.rotation = 90;
  MobileShape source(MobileShapeType::text, 12, 8, 30, 6, fields);
  source.trimLeftSpaces = true;
  source.expandFromCenter = true;
  source.isSerial = true;
  source.serialStep = 3;

  const MobileShapePtr clone = MobileLabelDocument::cloneShape(source);
  EXPECT_FALSE(clone->sourceZnteUuid);
  EXPECT_FALSE(clone->locked);
  EXPECT_FALSE(clone->isGrouped);
  EXPECT_TRUE(clone->groupWith.isEmpty());
  EXPECT_FALSE(clone->boundTableId);
  EXPECT_EQ(clone->boundCellRow, 0);
  EXPECT_EQ(clone->boundCellCol, 0);
  // Everything else travels.
  EXPECT_EQ(clone->type, MobileShapeType::text);
  EXPECT_EQ(clone->x, 12.0);
  EXPECT_EQ(clone->height, 6.0);
  EXPECT_EQ(clone->textContent, QStringLiteral("cell"));
  EXPECT_EQ(clone->znteName, QStringLiteral("name"));
  EXPECT_EQ(clone->rotation, 90.0);
  EXPECT_TRUE(clone->trimLeftSpaces);
  EXPECT_TRUE(clone->expandFromCenter);
  EXPECT_TRUE(clone->isSerial);
  EXPECT_EQ(clone->serialStep, 3);
  // The source keeps its own.
  EXPECT_TRUE(source.locked);
  EXPECT_EQ(source.sourceZnteUuid, QStringLiteral("mobile-1-0"));
}

TEST_F(MobileClone, AnImageCloneSharesItsBuffersAndStartsWithoutACropCache) {
  MobileShape source(MobileShapeType::image, 20, 20, 10, 10);
  source.imageBytes = QByteArray(4096, 'i');
  source.pdfPages = {QByteArray(32, '1'), QByteArray(32, '2')};
  source.selectedPdfPageIndices = {0, 1};
  source.cropRect = QRectF(0.1, 0.1, 0.9, 0.9);
  source.croppedImageBytes = QByteArray("crop");
  source.cropCacheKey = QStringLiteral("0.1");
  source.tableMerges = {{0, 0, 1, 1}};

  const MobileShapePtr clone = MobileLabelDocument::cloneShape(source);
  // Compares addresses, not contents: QByteArray shares its buffer until one side writes.
  // constData matters here, since data() on a non-const array could detach it and make the
  // addresses differ.
  EXPECT_EQ(clone->imageBytes->constData(), source.imageBytes->constData());
  EXPECT_EQ(clone->pdfPages[0].constData(), source.pdfPages[0].constData());
  EXPECT_EQ(clone->cropRect, source.cropRect);
  // The crop rectangle travels, but the cropped bytes and their key do not, so the clone holds no
  // cached result for it.
  EXPECT_FALSE(clone->croppedImageBytes);
  EXPECT_FALSE(clone->cropCacheKey);
  // Lists are the clone's own.
  clone->selectedPdfPageIndices.push_back(5);
  clone->tableMerges[0][3] = 4;
  EXPECT_EQ(source.selectedPdfPageIndices.size(), 2u);
  EXPECT_EQ(source.tableMerges[0][3], 1);
}

TEST_F(MobileClone, SharedVariablesStayTheSameInstanceOtherSourcesAreCopies) {
  auto shared = variable(QStringLiteral("code"), QStringLiteral("A1"));
  auto constant = std::make_shared<MobileConstLinker>(QStringLiteral("fixed"));
  MobileShape source(MobileShapeType::barcode, 20, 20, 30, 10);
  source.dataLinkers = {shared, constant};

  const MobileShapePtr clone = MobileLabelDocument::cloneShape(source);
  ASSERT_EQ(clone->dataLinkers.size(), 2u);
  // Pointer equality is the point: a change to the variable has to reach both shapes.
  EXPECT_EQ(clone->dataLinkers[0], shared);
  EXPECT_NE(clone->dataLinkers[1], constant);
  EXPECT_EQ(clone->dataLinkers[1]->getDisplayData(), QStringLiteral("fixed"));
  // Writing through the clone's linker proves the copy is separate, as equal display data alone
  // would not.
  heldCast<MobileConstLinker>(clone->dataLinkers[1])->constData = QStringLiteral("other");
  EXPECT_EQ(constant->constData, QStringLiteral("fixed"));
}
