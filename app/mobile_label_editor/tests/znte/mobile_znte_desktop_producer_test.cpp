// A document written by the desktop editor's own save opens on the phone by conversion,
// each element where the desktop put it.
#include "mobile_znte_fixture.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"

namespace {
using Json = nlohmann::ordered_json;

class ZnteDesktopProducer : public ZnteLoadFixture {
 protected:
  ZnteDesktopProducer() {
    LabelSettingsManager *settings = desktop.settingsManager();
    settings->labelWidth = 50;
    settings->labelHeight = 30;
    settings->laidOutDesignAreaSize = QSizeF(canvas_units::designAreaSize, canvas_units::designAreaSize);
    settings->laidOutLabelPosition =
        QPointF(canvas_units::centre - 50 * S / 2, canvas_units::centre - 30 * S / 2);
  }

  // An element of the kind at (x, y) mm from the label's top-left, w x h mm.
  void add(LabelWidgetType::Value kind, const char *uuid, double x, double y, double w, double h) {
    auto made = ElementFactory::create(LabelWidgetType(kind), &desktop, QString::fromLatin1(uuid));
    ASSERT_TRUE(made) << uuid;
    WidgetSpecificController *added = desktop.addLabelItem(made, made->returnCopyValues());
    const QPointF label = desktop.settingsManager()->getLabelPosition();
    added->setXPos(label.x() + x * S);
    added->setYPos(label.y() + y * S);
    added->setWidthValue(w * S);
    added->setHeightValue(h * S);
  }

  LabelEditorController desktop;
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

  EXPECT_EQ(controller.labelWidth(), 50);
  EXPECT_EQ(controller.labelHeight(), 30);
  ASSERT_EQ(controller.shapes().size(), std::size(elements));
  for (std::size_t i = 0; i < std::size(elements); ++i) {
    const auto &e = elements[i];
    const MobileShape &shape = *controller.shapes()[i];
    EXPECT_EQ(shape.type, e.phone) << e.uuid;
    EXPECT_EQ(shape.sourceZnteUuid, QString::fromLatin1(e.uuid));
    EXPECT_NEAR(shape.x, e.x + e.w / 2, 1e-6) << e.uuid;
    EXPECT_NEAR(shape.y, e.y + e.h / 2, 1e-6) << e.uuid;
    EXPECT_NEAR(shape.width, e.w, 1e-6) << e.uuid;
    EXPECT_NEAR(shape.height, e.h, 1e-6) << e.uuid;
  }
  EXPECT_TRUE(controller.unsupportedDocumentWidgets.empty());
  EXPECT_FALSE(controller.hasUnsavedChanges());
}
}  // namespace
