// A document written by the desktop editor's own save opens on the phone by conversion,
// each element where the desktop put it.
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_znte_fixture.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/one_dimensional/linear_symbologies.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/link_information.h"
#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "zint/barcode_generation_service.h"

namespace {
using Json = nlohmann::ordered_json;

// Builds a label in a real desktop controller, saves it, loads the saved file on the phone and
// compares the two sides. The constructor sizes and centres the label, add places an element on it
// in millimetres, and linkLast swaps the links of the element added last, so it must follow its
// add. Tests then pass the serialized state to writeAndPick and call load. The desktop controller
// outlives the save, so a test can compare the phone with live desktop elements as well as with
// fixed numbers. Shapes are matched to elements by index, in the order of adding.
class ZnteDesktopProducer : public ZnteLoadFixture {
 protected:
  ZnteDesktopProducer() {
    LabelSettingsManager *settings = desktop.settingsManager();
    settings->labelWidth = 50;
    settings->labelHeight = 30;
    settings->laidOutDesignAreaSize = QSizeF(canvas_units::designAreaSize, canvas_units::designAreaSize);
    // Half the label is taken off the canvas centre: 25 * S = 177.9 units in x and 15 * S = 106.7
    // in y. Elements are placed relative to the label position, so this has to be set before the
    // first add.
    settings->laidOutLabelPosition =
        QPointF(canvas_units::centre - 50 * S / 2, canvas_units::centre - 30 * S / 2);
  }

  // An element of the kind at (x, y) mm from the label's top-left, w x h mm.
  void add(LabelWidgetType::Value kind, const char *uuid, double x, double y, double w, double h) {
    auto made = ElementFactory::create(LabelWidgetType(kind), &desktop, QString::fromLatin1(uuid));
    // A failed ASSERT in a helper returns from the helper only. The test would go on with last
    // still at the previous element, so callers check HasFatalFailure after adding.
    ASSERT_TRUE(made) << uuid;
    WidgetSpecificController *added = desktop.addLabelItem(made, made->returnCopyValues());
    const QPointF label = desktop.settingsManager()->getLabelPosition();
    // Elements lie in canvas coordinates, so the label's own offset goes on top of the scaled
    // distance: x = 2 mm is label.x() + 14.23 units. Sizes are just scaled.
    added->setXPos(label.x() + x * S);
    added->setYPos(label.y() + y * S);
    added->setWidthValue(w * S);
    added->setHeightValue(h * S);
    last = added;
  }
  // Replaces the links of the element added last by the desktop's own links read from
  // their JSON.
  void linkLast(std::initializer_list<const char *> links) {
    ASSERT_TRUE(last);
    // A new element may already have links. The first one is taken out until none is left, so the
    // loop ends only if each removal shortens the list.
    while (!last->dataLinkers().empty()) {
      last->removeLinkFromList(last->dataLinkers().front().get());
    }
    for (const char *link : links) {
      auto made = LinkInformation::createFromJson(Json::parse(link));
      ASSERT_TRUE(made) << link;
      last->appendDataLinker(std::move(made));
    }
  }

  LabelEditorController desktop;
  // Null until the first add, which linkLast checks for; a plain pointer that isn't deleted here.
  WidgetSpecificController *last = nullptr;
};

TEST_F(ZnteDesktopProducer, DesktopSaveOpensWithTheSameGeometry) {
  const struct {
    LabelWidgetType::Value kind;
    const char *uuid;
    double x, y, w, h;
    MobileShapeType phone;
  } elements[] = {
      {LabelWidgetType::unfilledBox, "box", 2, 3, 10, 4, MobileShapeType::rect},
      {LabelWidgetType::text, "text", 15, 1, 20, 6, MobileShapeType::text},
      {LabelWidgetType::code128, "code", 4, 12, 30, 8, MobileShapeType::barcode},
      {LabelWidgetType::qrCode, "qr", 36, 12, 10, 10, MobileShapeType::qrCode},
  };
  for (const auto &e : elements) {
    add(e.kind, e.uuid, e.x, e.y, e.w, e.h);
  }
  ASSERT_FALSE(HasFatalFailure());
  const Json saved = desktop.serializeCurrentState();
  writeAndPick(saved);
  ASSERT_TRUE(load());

  EXPECT_EQ(controller.document().labelWidth(), 50);
  EXPECT_EQ(controller.document().labelHeight(), 30);
  ASSERT_EQ(controller.document().shapes().size(), std::size(elements));
  for (std::size_t i = 0; i < std::size(elements); ++i) {
    const auto &e = elements[i];
    const MobileShape &shape = *controller.document().shapes()[i];
    EXPECT_EQ(shape.type, e.phone) << e.uuid;
    EXPECT_EQ(shape.sourceZnteUuid, QString::fromLatin1(e.uuid));
    // The phone stores centres: the box at (2, 3) with 10 x 4 mm must be at (7, 5). The tolerance
    // leaves room for rounding on the way to canvas units and back.
    EXPECT_NEAR(shape.x, e.x + e.w / 2, 1e-6) << e.uuid;
    EXPECT_NEAR(shape.y, e.y + e.h / 2, 1e-6) << e.uuid;
    EXPECT_NEAR(shape.width, e.w, 1e-6) << e.uuid;
    EXPECT_NEAR(shape.height, e.h, 1e-6) << e.uuid;
  }
  EXPECT_TRUE(controller.document().unsupportedDocumentWidgets().empty());
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
}

// Every kind of data link, saved by the desktop's own writer, opens as the phone's source
// of that kind; a shared variable becomes the one registered object of its name.
TEST_F(ZnteDesktopProducer, DesktopDataLinksOpenAsPhoneSources) {
  add(LabelWidgetType::text, "links", 2, 2, 30, 6);
  linkLast({
      R"({"linkerType":"Const","constData":"No. "})",
      R"({"linkerType":"Serial","serialData":"A-099","step":2,"stepMode":1})",
      R"({"linkerType":"DateTime","dateType":1,"timezone":3,"timeFormatType":2,"timeOffsetHours":1})",
      R"({"linkerType":"InputVariable","varName":"lot","defaultValue":"L9","minLength":2,"maxLength":6})",
      R"({"linkerType":"SharedVariable","sharedVariableName":"site",)"
      R"("internalLinkerInformation":{"linkerType":"Const","constData":"Brno"}})",
      R"({"linkerType":"Excel","excelFilePath":"/d/parts.xlsx","useFirstRowAsHeader":true,)"
      R"("cellSelection":{"row":0,"column":2,"sheetName":"S1"},"selectedRowsBySheet":{"S1":[0,1,3]}})",
  });
  add(LabelWidgetType::text, "headless", 2, 10, 30, 6);
  linkLast({
      R"({"linkerType":"Excel","excelFilePath":"/d/parts.xlsx","useFirstRowAsHeader":false,)"
      R"("cellSelection":{"row":0,"column":2,"sheetName":"S1"},"selectedRowsBySheet":{"S1":[0,1,3]}})",
      R"({"linkerType":"SharedVariable","sharedVariableName":"site",)"
      R"("internalLinkerInformation":{"linkerType":"Const","constData":"Brno"}})",
  });
  ASSERT_FALSE(HasFatalFailure());
  writeAndPick(desktop.serializeCurrentState());
  ASSERT_TRUE(load());
  ASSERT_EQ(controller.document().shapes().size(), 2u);

  const MobileDataLinkerList &links = controller.document().shapes()[0]->dataLinkers;
  // An entry starting with a brace is the link's whole JSON, compared as text, so the order of
  // keys counts too. The others are bare type names, whose fields are checked one by one below.
  // The serial link stores three fields besides its type; the rest of its expected JSON is filled
  // in by the load.
  const char *const expected[] = {
      R"({"type":"const","constData":"No. "})",
      (R"({"type":"serial","serialData":"A-099","step":2,"stepMode":1,"serialDataType":0,)"
       R"("customSerialChars":"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ","isUpperCase":true,"enableReset":false,)"
       R"("resetThreshold":"","resetValue":""})"),
      "dateTime",
      "inputVariable",
      R"({"type":"sharedVariable","name":"site","internalLinker":{"type":"const","constData":"Brno"}})",
      (R"({"type":"excel","filePath":"/d/parts.xlsx","sheetName":"S1","columnIndex":2,"useFirstRowAsHeader":true,)"
       R"("selectedRows":[1,3]})"),
  };
  ASSERT_EQ(links.size(), std::size(expected));
  for (std::size_t i = 0; i < links.size(); ++i) {
    const std::string json = links[i]->toJson().dump();
    if (expected[i][0] == '{') {
      EXPECT_EQ(json, expected[i]) << i;
    } else {
      EXPECT_EQ(links[i]->type(), QString::fromLatin1(expected[i])) << json;
    }
  }
  const Json time = links[2]->toJson();
  EXPECT_EQ(time["dateType"], 1);
  EXPECT_EQ(time["timezone"], 3);
  EXPECT_EQ(time["timeFormatType"], 2);
  EXPECT_EQ(time["timeOffsetHours"], 1);
  const Json input = links[3]->toJson();
  EXPECT_EQ(input["varName"], "lot");
  EXPECT_EQ(input["defaultValue"], "L9");
  EXPECT_EQ(links[3]->getDisplayData(0), QStringLiteral("L9"));
  // Index 1 is one step from the start value: with stepMode 1 the step of 2 is subtracted, so
  // A-099 gives A-097 with its leading zero kept.
  EXPECT_EQ(links[1]->getDisplayData(1), QStringLiteral("A-097"));

  const MobileDataLinkerList &headless = controller.document().shapes()[1]->dataLinkers;
  ASSERT_EQ(headless.size(), 2u);
  // Without a header row the desktop's rows [0,1,3] become [1,2,4], each moved up by one. With the
  // header flag set, the same selection gave [1,3] above: row 0 is dropped and the others keep
  // their numbers.
  EXPECT_EQ(headless[0]->toJson()["selectedRows"].dump(), "[1,2,4]");
  // Both slots hold the one registered variable.
  const auto site = controller.codes().findSharedLinker(QStringLiteral("site"));
  ASSERT_TRUE(site);
  // Compares the pointers, not the contents. Two equal copies would pass the JSON check above, yet
  // a change to one wouldn't reach the other.
  EXPECT_EQ(links[4], site);
  EXPECT_EQ(headless[1], site);
  EXPECT_EQ(controller.codes().sharedLinkers().size(), 1u);
}
}  // namespace

// Every linear kind as the desktop makes and saves it opens on the phone as the phone's
// symbology of that kind with the desktop's data; both layouts ask the encoder for the same
// symbology, and it takes the data from both.
TEST_F(ZnteDesktopProducer, EveryLinearKindOpensAsThePhonesSymbologyOfIt) {
  const auto &kinds = LabelWidgetType::linearCodes();
  std::vector<Barcode1DController *> codes;
  for (const LabelWidgetType kind : kinds) {
    // The Latin-1 buffer is a temporary that lives until this call ends. That is long enough,
    // because add copies the text into a QString.
    add(kind.value(), kind.widgetType().toLatin1().constData(), 2, 2, 30, 8);
    // Without this check a failed add would put the previous kind's controller into the list a
    // second time.
    ASSERT_FALSE(HasFatalFailure());
    codes.push_back(qobject_cast<Barcode1DController *>(last));
    ASSERT_TRUE(codes.back()) << kind.widgetType().toStdString();
  }
  writeAndPick(desktop.serializeCurrentState());
  ASSERT_TRUE(load());
  ASSERT_EQ(controller.document().shapes().size(), kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i].widgetType().toStdString());
    const MobileShape &shape = *controller.document().shapes()[i];
    const MobileBarcodeKind *kind = mobile_barcode_kinds::ofDesktopKind(kinds[i]);
    ASSERT_TRUE(kind);
    EXPECT_EQ(shape.barcodeType, QString::fromLatin1(kind->name));
    const QString data = controller.codes().previewDataForShape(shape);
    // The desktop element still has the data it was created with, so the phone must show the
    // symbology's default from the desktop.
    EXPECT_EQ(data, linearSymbology(kinds[i])->defaultData);
    // Built from the live desktop element, not from the saved file, so a symbology lost in saving
    // or converting shows up as a difference. Just the symbology is compared; the two layouts may
    // differ in the rest of the request.
    const ZintRequest onDesktop = codes[i]->buildZintRequest();
    const ZintRequest onPhone = controller.codes().barcodeZintSpecForShape(shape, data).request();
    EXPECT_EQ(onPhone.symbology, onDesktop.symbology);
    for (const ZintRequest &request : {onDesktop, onPhone}) {
      const zint::BarcodeResult result = BarcodeGenerationService::instance().generate(request);
      EXPECT_TRUE(result.success) << request.toString().toStdString() << ": " << result.message.toStdString();
    }
  }
}
