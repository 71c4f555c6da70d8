/*
 * Pins the state of a newly made editor controller and the way its parts announce changes. State
 * is spread over the controller and its document, editing and codes parts, so observable values
 * are looked up by property name across all four, while plain fields are read through their
 * getters. Further tests check that the names the change watcher relies on are real properties of
 * the document with a notify signal, and that setters notify when they should. Each test makes its
 * own controller, so no state passes between them.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {
// A property name and the value it must hold before anything has touched the controller.
struct InitialValue {
  const char *name;
  QVariant value;
};

// A property of the controller, looked up on the part that holds it.
struct OwnedProperty {
  // The object to read from. A QMetaProperty describes a class and is bound to no instance, so it
  // is of no use without its owner. The pointer refers into the controller and must not outlive
  // it.
  const QObject *owner = nullptr;
  QMetaProperty property;
};

// Asks the controller first, then the document, editing and codes parts, and returns the first
// match. A name declared on two of them would be read from the earlier one only.
OwnedProperty propertyNamed(const MobileLabelContentEditorController &controller, const char *name) {
  // The casts give the list a single element type; pointers to different classes would not form
  // one.
  for (const QObject *owner :
       {static_cast<const QObject *>(&controller), static_cast<const QObject *>(&controller.document()),
        static_cast<const QObject *>(&controller.editing()),
        static_cast<const QObject *>(&controller.codes())}) {
    const QMetaObject &meta = *owner->metaObject();
    // indexOfProperty gives -1 for an unknown name, so index 0 is a valid hit. It also finds
    // inherited properties.
    if (const int index = meta.indexOfProperty(name); index >= 0) {
      return {owner, meta.property(index)};
    }
  }
  // Not found: the owner is null and the property invalid, which the caller has to check before
  // reading.
  return {};
}
}  // namespace

TEST(MobileControllerFields, ObservablesStartAtTheirInitialValues) {
  // A new default in any part has to be entered here too. The label size of 104 by 75 is also what
  // the notification test below starts from.
  const InitialValue values[] = {
      {"labelName", QVariant(QString())},
      {"labelWidth", QVariant(double(104.0))},
      {"labelHeight", QVariant(double(75.0))},
      {"labelShape", QVariant(int(0))},
      {"labelCornerRadius", QVariant(double(1.0))},
      {"printDirection", QVariant(int(0))},
      {"numCols", QVariant(int(1))},
      {"numRows", QVariant(int(1))},
      {"colsGaps", QVariant(double(0.0))},
      {"rowsGaps", QVariant(double(2.0))},
      {"paperWidth", QVariant(double(0.0))},
      {"paperLeftMargin", QVariant(double(0.0))},
      {"isContinuousPaper", QVariant(false)},
      {"printMode", QVariant(int(0))},
      {"labelSeparateType", QVariant(int(1))},
      {"printAmount", QVariant(int(1))},
      {"printCopies", QVariant(int(1))},
      {"printSpeed", QVariant(double(4.0))},
      {"printDensity", QVariant(double(10.0))},
      {"offsetTop", QVariant(double(0.0))},
      {"offsetLeft", QVariant(double(0.0))},
      {"excelStartRecord", QVariant(int(1))},
      {"hasTextWidget", QVariant(false)},
      {"textLayerIndex", QVariant(int(0))},
      {"textContent", QVariant(QString())},
      {"textFontFamily", QVariant(QString(QStringLiteral("思源黑体")))},
      {"textFontSize", QVariant(double(2.2486486486486488))},
      {"isTextBold", QVariant(false)},
      {"isTextItalic", QVariant(false)},
      {"isTextUnderline", QVariant(false)},
      {"isTextOverline", QVariant(false)},
      {"isTextStrikethrough", QVariant(false)},
      {"textColorSchemeIndex", QVariant(int(0))},
      {"isTextMirrorHorizontal", QVariant(false)},
      {"isTextMirrorVertical", QVariant(false)},
      {"textWidthMm", QVariant(double(20.0))},
      {"textHeightMm", QVariant(double(5.0))},
      {"textXMm", QVariant(double(20.0))},
      {"textYMm", QVariant(double(20.0))},
      {"textRotationDeg", QVariant(double(0.0))},
      {"hasUnsavedChanges", QVariant(false)},
      {"canUndo", QVariant(false)},
      {"canRedo", QVariant(false)},
      {"selectedShapeIndex", QVariant(int(-1))},
      {"isMultiSelectMode", QVariant(false)},
      {"isSelectedShapeLocked", QVariant(false)},
      {"previewRecordIndex", QVariant(int(0))},
      {"activeToolIndex", QVariant(int(0))},
      {"panelMode", QVariant(int(0))},
      {"positionPanelX", QVariant(double(0.0))},
      {"positionPanelY", QVariant(double(0.0))},
      {"positionPanelWidth", QVariant(double(0.0))},
      {"positionPanelHeight", QVariant(double(0.0))},
      {"lastAlignType", QVariant(int(0))},
      {"pendingTextContent", QVariant(QString())},
      {"pendingBarcodeData", QVariant(QString())},
      {"pickedImageName", QVariant(QString())},
      {"pickedPdfPath", QVariant(QString())},
      {"isOpeningPrintPreview", QVariant(false)},
      {"isSharing", QVariant(false)},
      {"isPoppingEditorRoute", QVariant(false)},
      {"canvasViewScale", QVariant(double(1.0))},
      {"canvasViewOffsetX", QVariant(double(0.0))},
      {"canvasViewOffsetY", QVariant(double(0.0))},
      {"canvasViewQuarterTurns", QVariant(int(0))},
      {"isCanvasLocked", QVariant(false)},
      {"isMultiTouchActive", QVariant(false)},
      {"snapToObjects", QVariant(true)},
      {"snapToLabel", QVariant(true)},
      {"gridVisible", QVariant(false)},
      {"gridSnapping", QVariant(false)},
      {"gridSpacingMm", QVariant(double(1.0))},
      {"hasTextInputFocus", QVariant(false)},
      {"isTextSheetOpen", QVariant(false)},
      {"textSheetHeight", QVariant(double(-1.0))},
      {"textSheetHint", QVariant(QString())},
      {"rfidRevision", QVariant(int(0))},
      {"selectedLinkerIndex", QVariant(int(0))},
  };
  MobileLabelContentEditorController controller;
  for (const auto &v : values) {
    const OwnedProperty found = propertyNamed(controller, v.name);
    // Stops the test at a misspelled or removed name, before the read below would use a null
    // owner.
    ASSERT_TRUE(found.property.isValid()) << v.name;
    EXPECT_EQ(found.property.read(found.owner), v.value) << v.name;
  }
  // Enums, lists and optionals are compared through their typed getters instead of through a
  // QVariant.
  EXPECT_EQ(controller.document().textAlign(), MobileTextAlign::center);
  EXPECT_TRUE(controller.document().shapes().empty());
  EXPECT_TRUE(controller.editing().multiSelectedIndices().empty());
  EXPECT_FALSE(controller.editing().pickedImagePath());
}

TEST(MobileControllerFields, PlainFieldsStartAtTheirInitialValues) {
  const MobileLabelContentEditorController controller;
  // Asserted, not just expected, because the following lines dereference the shape.
  ASSERT_TRUE(controller.codes().rfidShape());
  EXPECT_EQ(controller.codes().rfidShape()->type, MobileShapeType::text);
  EXPECT_EQ(controller.codes().rfidShape()->width, 0);
  EXPECT_EQ(controller.codes().rfidShape()->textContent, QString());
  // The size must hold before element 2 is read; an index past the end would be undefined
  // behaviour.
  ASSERT_EQ(controller.codes().rfidSettings().dataList.size(), 3u);
  EXPECT_EQ(controller.codes().rfidSettings().dataList[2],
            (MobileRfidDataRow{QStringLiteral("EPC"), {}, QStringLiteral("Hex"), QStringLiteral("0")}));
  EXPECT_EQ(controller.codes().rfidSettings().killPwdBtn, (MobileRfidOptionChoice{true, false, false}));
  EXPECT_EQ(controller.codes().rfidSettings().memoryBank, QStringLiteral("EPC"));
  EXPECT_EQ(controller.codes().barcodeGeometryDpi(), 300);
  EXPECT_EQ(controller.editing().textResizeShapeIndex(), -1);
  EXPECT_EQ(controller.editing().multiTouchStartScale(), 1.0);
  EXPECT_EQ(controller.editing().canvasBaseScale(), 1.0);
  EXPECT_EQ(controller.editing().keyboardType(), MobileKeyboardType::multiline);
  // Among the flags checked here this is the one that starts out true.
  EXPECT_TRUE(controller.editing().recordTransaction());
  EXPECT_FALSE(controller.document().isApplyingState());
  EXPECT_FALSE(controller.isDisposed());
  // These two are optionals: unset is a state of its own, different from a width of 0 or an empty
  // stack.
  EXPECT_FALSE(controller.editing().lastMetricsLabelWidthMm());
  EXPECT_FALSE(controller.editing().textSheetSavedUndoStack());
  EXPECT_TRUE(controller.document().undoStack().empty());
}

TEST(MobileControllerFields, EveryWatchedNameIsAPropertyThatNotifies) {
  // The properties as the change watcher connects them: on the document only.
  const QStringList &names = MobileLabelDocument::watchedObservableNames();
  // The list runs parallel to the names, entry by entry, which is what the loop below compares.
  const std::vector<QMetaProperty> properties = MobileLabelDocument::watchedProperties();
  // The count is fixed on purpose of the check: adding or removing a watched name fails here until
  // the number is changed with it.
  EXPECT_EQ(names.size(), 41);
  // removeDuplicates returns how many entries it removed, and works on a copy because the list
  // itself is const.
  EXPECT_EQ(QStringList(names).removeDuplicates(), 0);
  // Both containers are indexed by the same counter, so unequal sizes must end the test before the
  // loop.
  ASSERT_EQ(properties.size(), std::size_t(names.size()));
  for (std::size_t i = 0; i < properties.size(); ++i) {
    ASSERT_TRUE(properties[i].isValid())
        << qPrintable(names[qsizetype(i)]) << " is no property of the document";
    EXPECT_EQ(QLatin1String(properties[i].name()), names[qsizetype(i)]);
    // A property without a notify signal gives the watcher nothing to connect to, and its changes
    // would pass unseen.
    EXPECT_TRUE(properties[i].hasNotifySignal()) << qPrintable(names[qsizetype(i)]);
  }
  // excelStartRecord is a readable property, as the table of initial values shows, yet a change of
  // it is not watched.
  EXPECT_FALSE(names.contains(QStringLiteral("excelStartRecord")));
  EXPECT_FALSE(names.contains(QStringLiteral("sharedLinkers")));
}

TEST(MobileControllerFields, SettersNotifyOnlyOnChangeAndListsOnEveryAssignment) {
  MobileLabelContentEditorController controller;
  // A spy counts signals from its construction onwards, so it has to exist before the first setter
  // call.
  QSignalSpy width(&controller.document(), &MobileLabelDocument::labelWidthChanged);
  // 104 is the initial width, so this assignment changes nothing and stays silent.
  controller.document().setLabelWidth(104);
  EXPECT_EQ(width.count(), 0);
  controller.document().setLabelWidth(50);
  EXPECT_EQ(width.count(), 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  controller.document().setLabelWidth(nan);
  // NaN is unequal to itself, so a bare comparison would notify again here. The count goes from 1
  // to 2 for the first NaN and stays there for the second.
  controller.document().setLabelWidth(nan);
  EXPECT_EQ(width.count(), 2);
  // A refresh announces the value without changing it, which takes the count to 3.
  controller.document().refreshLabelWidth();
  EXPECT_EQ(width.count(), 3);

  QSignalSpy name(&controller.document(), &MobileLabelDocument::labelNameChanged);
  // The name starts empty, so of these three calls only the first "A" notifies.
  controller.document().setLabelName(QString());
  controller.document().setLabelName(QStringLiteral("A"));
  controller.document().setLabelName(QStringLiteral("A"));
  EXPECT_EQ(name.count(), 1);

  QSignalSpy shapes(&controller.document(), &MobileLabelDocument::shapesChanged);
  controller.document().setShapes({});
  // Lists are not compared with their old contents: replacing an empty list by an empty one
  // notifies both times.
  controller.document().setShapes({});
  EXPECT_EQ(shapes.count(), 2);
  auto shape = std::make_shared<MobileShape>(MobileShapeType::text, 1, 1, 1, 1);
  controller.document().setShapes({shape});
  // The shape is shared with the caller, and writing to its field goes through no setter. Whoever
  // edits a shape this way has to call refreshShapes afterwards for listeners to hear of it, as
  // the fourth notice shows.
  shape->x = 9;  // in place: no notice
  EXPECT_EQ(shapes.count(), 3);
  controller.document().refreshShapes();
  EXPECT_EQ(shapes.count(), 4);

  QSignalSpy path(&controller.editing(), &MobileLabelEditing::pickedImagePathChanged);
  // The path is unset from the start, so clearing it again is no change; the one notice comes from
  // the real path.
  controller.editing().setPickedImagePath(std::nullopt);
  controller.editing().setPickedImagePath(QStringLiteral("/a.png"));
  EXPECT_EQ(path.count(), 1);
}
