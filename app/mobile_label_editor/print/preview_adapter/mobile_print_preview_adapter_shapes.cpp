/*
 * Rebuilds phone shapes as desktop elements for a print or an export. convertShape picks a
 * converter by type; the converter creates the desktop controller, copies the shape's values,
 * places it and hands it to registerElement. Where the desktop drawing would differ from the
 * phone's, the element gets a printImageOverride that supplies the picture instead. The forExport
 * flag decides such cases as turned boxes, unreadable pictures and PDF pages. RFID content belongs
 * to the whole label rather than to a shape, so convertRfid is separate from that dispatch.
 */
#include "mobile_label_editor/print/mobile_print_build.h"

#include "core/logger.h"
#include "i18n/app_localization.h"
#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/non_code/sheet_widget_controller.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "mobile/phone_notices.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/image/mobile_picture_file.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_text_print_picture.h"
#include "mobile_label_editor/text/mobile_text_font_size_policy.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>

#include <cmath>

// The phone's basic kinds as desktop elements: texts, lines, boxes, pictures, tables and
// the RFID content.

namespace {
using Json = nlohmann::ordered_json;

// Writes ten decimals and strips the needless end: 10.5 passes through "10.5000000000" to "10.5",
// and 12 through "12." to "12". The zeros of 100 survive because stripping stops at the point.
QString decimalText(double value) {
  QString text = QString::number(value, 'f', 10);
  while (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0')))
    text.chop(1);
  if (text.endsWith(QLatin1Char('.')))
    text.chop(1);
  return text;
}

deprecated::OlderTextAlign olderAlignOf(MobileTextAlign align) {
  switch (align) {
    case MobileTextAlign::right:
      return deprecated::OlderTextAlign::centerRight;
    case MobileTextAlign::center:
      return deprecated::OlderTextAlign::center;
    // Left and other alignments without a counterpart in the older type end up at the left.
    default:
      return deprecated::OlderTextAlign::centerLeft;
  }
}

TextAlign desktopTextAlign(MobileTextAlign align) {
  // Casts by number, so both enumerations must list their values in the same order; reordering one
  // would silently change the alignment.
  return static_cast<TextAlign>(static_cast<int>(align));
}

Json boolList(const MobileRfidOptionChoice &choice) {
  Json list = Json::array();
  for (const bool on : choice)
    list.push_back(on);
  return list;
}

}  // namespace

// Returns false only when convertBarcode does; the other kinds report true or leave by an
// exception. A type that no case covers reaches the throw at the end.
bool MobilePrintBuild::convertShape(const std::shared_ptr<const MobileShape> &shape, const QString &id) {
  switch (shape->type) {
    case MobileShapeType::text:
      convertText(shape, id);
      return true;
    case MobileShapeType::line:
      convertLine(shape, id);
      return true;
    case MobileShapeType::rect:
      convertRect(shape, id);
      return true;
    case MobileShapeType::barcode:
      return convertBarcode(shape, id);
    case MobileShapeType::qrCode:
    case MobileShapeType::dataMatrix:
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode:
      convertCode2D(shape, id);
      return true;
    case MobileShapeType::image:
      convertImage(shape, id);
      return true;
    case MobileShapeType::sheet:
      convertSheet(shape, id);
      return true;
  }
  throw std::runtime_error("不支持的组件类型");
}

void MobilePrintBuild::convertText(const std::shared_ptr<const MobileShape> &shape, const QString &id) {
  auto element = std::make_shared<deprecated::TextWidgetController>(editor, id);
  // An empty text is converted as the translated placeholder, which also becomes the fallback for
  // its data links.
  const QString content = shape->textContent.isEmpty()
                              ? i18n::tr(QStringLiteral("mobileEditorTextPlaceholder"))
                              : shape->textContent;
  // Links come first and updateData follows, so that the size measured next belongs to the text
  // the element will show.
  MobilePrintPreviewAdapter::_fillLinkers(*element, *shape, content, forExport);
  element->updateData(false);
  const QSizeF measured = element->getTextSize();
  element->updateDimensions(measured.width(), measured.height(), false);
  element->setLeastOffset();
  element->updateFontFamily(shape->textFontFamily, false);
  element->updateAllValues(Json{{"imageScale", printScale}});
  element->setIsTextBold(shape->isTextBold);
  element->setIsTextItalic(shape->isTextItalic);
  element->setIsTextUnderlined(shape->isTextUnderline);
  element->setIsTextBeyondLined(shape->isTextOverline);
  element->setIsTextThroughLined(shape->isTextStrikethrough);
  MobilePrintPreviewAdapter::_copyAdvancedDataOptionsToController(*element, *shape);
  // The older text controller has an alignment of its own beside the general one. Both are set
  // from the same value so that they agree.
  element->setAlignment(olderAlignOf(shape->textAlign));
  element->updateTextAlign(desktopTextAlign(shape->textAlign), false);
  element->setIsMirrorHorizontal(shape->isTextMirrorHorizontal);
  element->setIsMirrorVertical(shape->isTextMirrorVertical);
  element->updateTextBackReverse(shape->textColorSchemeIndex == 1, false);
  // The phone stores the font size in millimetres; the policy converts it to the displayed size,
  // which the desktop element takes as decimal text.
  element->setFontSizeValue(decimalText(MobileTextFontSizePolicy::displayFromMm(shape->textFontSize)));
  placeFromShape(*element, *shape);
  // Must follow placeFromShape, since the final position is passed in. The callback is stored in
  // the element, so it receives a bare pointer; a shared one would make the element keep itself
  // alive.
  element->printImageOverride = mobile_text_print_picture::callback(shape, S, shape->rotation, element.get(),
                                                                    element->xPos(), element->yPos());
  element->updateIsLocked(shape->locked, false);
  registerElement(element);
  mobile_print_build::rememberText(shape, element);
}

// The shape gives a centre, a length in width and an angle; the desktop gets the upright box
// around the turned stroke. With centre (10, 10), width 20, rotation 90 and thickness 2, the ends
// are (10, 0) and (10, 20), and the box runs from (9, -1) to (11, 21), so it is 2 by 22.
void MobilePrintBuild::convertLine(const std::shared_ptr<const MobileShape> &shape, const QString &id) {
  auto element = std::make_shared<FillBoxesController>(editor, id);
  const double t = shape->thickness > 0 ? shape->thickness / 2 : 0;
  const double theta = shape->rotation * M_PI / 180;
  const double dx = shape->width * std::cos(theta);
  const double dy = shape->width * std::sin(theta);
  const double length = std::hypot(dx, dy);
  // A line of length 0 has no direction. The zero vector avoids a division by zero and makes the
  // box empty, for which renderLinePicture returns no picture.
  const double ux = length > 0 ? dx / length : 0;
  const double uy = length > 0 ? dy / length : 0;
  const QPointF start(shape->x - dx / 2, shape->y - dy / 2);
  const QPointF end(shape->x + dx / 2, shape->y + dy / 2);
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const QPointF &tip : {start, end}) {
    // The corners reach half a thickness beyond both ends, backwards at the start and forwards at
    // the end. This matches the square caps that renderLinePicture draws; without it the caps
    // would be cut off.
    const double along = tip == start ? -t : t;
    for (const double side : {-t, t}) {
      const double cx = tip.x() + along * ux - side * uy;
      const double cy = tip.y() + along * uy + side * ux;
      minX = std::min(minX, cx);
      minY = std::min(minY, cy);
      maxX = std::max(maxX, cx);
      maxY = std::max(maxY, cy);
    }
  }
  const double boxW = maxX - minX;
  const double boxH = maxY - minY;
  element->updateAllValues(Json{{"boxShape", 2}, {"imageScale", printScale}, {"fillColor", 0}});
  element->setXPos(minX * S + origin.x());
  element->setYPos(minY * S + origin.y());
  element->setWidthValue(boxW * S);
  element->setHeightValue(boxH * S);
  // The angle is already in the box and the end points, so turning the element as well would apply
  // it twice.
  element->setRotationValue(0);
  element->updateIsLocked(shape->locked, false);
  // The picture covers just the box, so its end points are measured from the box's corner: (1, 1)
  // and (1, 21) in the example above.
  const QPointF from = start - QPointF(minX, minY);
  const QPointF to = end - QPointF(minX, minY);
  // An inch is 25.4 mm, so 203 dpi gives about 7.99 dots per millimetre.
  const double dotsPerMm = dpi / 25.4;
  const double thickness = shape->thickness > 0 ? shape->thickness : 0;
  // Plain numbers are captured by value, so the callback depends on neither the shape nor this
  // builder. Its scale argument is ignored because the dot density is fixed above.
  element->printImageOverride = [from, to, dotsPerMm, boxW, boxH, thickness](double) {
    return MobilePrintPreviewAdapter::renderLinePicture(from, to, dotsPerMm, boxW, boxH, thickness);
  };
  registerElement(element);
}

void MobilePrintBuild::convertRect(const std::shared_ptr<const MobileShape> &shape, const QString &id) {
  auto element = std::make_shared<FillBoxesController>(editor, id);
  // An unknown box kind falls back to 0 instead of reaching the desktop.
  const int kind = shape->rectShapeType >= 0 && shape->rectShapeType <= 3 ? shape->rectShapeType : 0;
  element->updateAllValues(Json{{"boxShape", kind},
                                {"fillColor", shape->fillColorValue},
                                {"cornerRadius", shape->cornerRadius * S},
                                {"border", shape->thickness * S},
                                {"imageScale", printScale}});
  placeFromShape(*element, *shape);
  // Full turns count as unturned: 360 and 720 both leave 0. A rotation of -90 stays -90, which is
  // why the test below uses the absolute value. An infinite or undefined angle is treated as
  // unturned too.
  const double turned = std::fmod(shape->rotation, 360.0);
  if (!forExport && std::isfinite(turned) && std::abs(turned) > 1e-9) {
    // The desktop box draws no rotation: a turned box prints as its own picture in its
    // turned bounding box, and the box is never sent as the native (unturned) frame.
    boundingBoxPlacement(*element);
    // Just the element's shape is changed here; kind still holds the box's real form, and the
    // picture below is drawn from that.
    element->updateBoxShape(BoxShapeType::ellipse);
    const double dotsPerMm = dpi / 25.4;
    const double w = shape->width, h = shape->height, rotation = shape->rotation;
    const double border = shape->thickness, radius = shape->cornerRadius;
    const quint32 fill = shape->fillColorValue;
    // The lambda uses locals alone, so [=] copies numbers. Naming a member in it would capture
    // this builder, which the callback may outlive.
    element->printImageOverride = [=](double) {
      return MobilePrintPreviewAdapter::renderRotatedBoxPicture(kind, w, h, rotation, border, fill, radius,
                                                                dotsPerMm);
    };
  }
  element->updateIsLocked(shape->locked, false);
  registerElement(element);
}

void MobilePrintBuild::convertImage(const std::shared_ptr<const MobileShape> &shape, const QString &id) {
  auto element = std::make_shared<MediaWidgetController>(editor, id, QString());
  placeFromShape(*element, *shape);
  // The document's own picture data is used as it is; a path is read only as a picture
  // the program keeps or the user picked, never as whatever file a document names.
  QByteArray bytes = shape->imageBytes.value_or(QByteArray());
  // Picture data that is present but empty still counts as present, so the path is not tried then.
  if (!shape->imageBytes && shape->imagePath && !shape->imagePath->isEmpty()) {
    mobile_picture_file::Read read = mobile_picture_file::readPicture(*shape->imagePath);
    if (read.bytes) {
      bytes = std::move(*read.bytes);
    } else {
      Logger::error(QStringLiteral("[MobilePrintAdapter] 读取图片失败: shape=") +
                    mobile_shape_type::toText(shape->type) + QStringLiteral(", path=") + *shape->imagePath +
                    QStringLiteral(", error=") + read.error + QStringLiteral("\n"));
      if (!forExport) {
        // A label never prints without a picture it shows a place for.
        throw std::runtime_error(
            QStringLiteral("读取图片失败: %1 (%2)").arg(*shape->imagePath, read.error).toStdString());
      }
      // A saved or shared document keeps the element, without picture data.
      phoneNotices().showError(i18n::tr(QStringLiteral("mobileLabelEditorPictureLeftOut"),
                                        {{QStringLiteral("name"), QFileInfo(*shape->imagePath).fileName()}}));
    }
  }
  const int pages = int(shape->pdfPages.size());
  // A stored page index beyond the end is pulled in: index 5 of 3 pages becomes 2.
  const int page = pages > 0 ? std::clamp(shape->currentPdfPageIndex, 0, pages - 1) : 0;
  if (pages > 0) {
    QStringList encoded;
    // A print takes the pages from the current one on, an export the whole document. With four
    // pages and current page 2, a print gets pages 2 and 3 with index 0, an export all four with
    // index 2. The image data is the current page in both cases, and PDF pages win over separate
    // picture bytes.
    for (int i = forExport ? 0 : page; i < pages; ++i)
      encoded << QString::fromLatin1(shape->pdfPages[size_t(i)].toBase64());
    element->setPdfPagesValue(encoded, forExport ? page : 0);
    element->setImageData(QString::fromLatin1(shape->pdfPages[size_t(page)].toBase64()));
  } else if (!bytes.isEmpty()) {
    element->setImageData(QString::fromLatin1(bytes.toBase64()));
  }
  if (shape->cropRect) {
    const QRectF &crop = *shape->cropRect;
    // The desktop crop takes four edges, not a corner with width and height.
    element->setCropRectValue(MediaCropRect{crop.left(), crop.top(), crop.right(), crop.bottom()});
  }
  element->setImageInvertColorsValue(shape->imageInvertColors);
  element->setImageProcessingModeValue(shape->imageProcessingMode);
  element->setPdfFilePathValue(shape->pdfFilePath);
  element->setSelectedPdfPageIndicesValue(shape->selectedPdfPageIndices);
  element->setIsMirrorHorizontal(shape->isImageMirrorHorizontal);
  element->setIsMirrorVertical(shape->isImageMirrorVertical);
  // A ratio of 0 or less means that none is known, so the element's own is left alone.
  if (shape->imageAspectRatio > 0)
    element->setRatioValue(shape->imageAspectRatio);
  element->setIsRatioed(shape->keepImageAspectRatio);
  // The size follows the ratio setters, so the shape's own width and height are the last to be
  // written.
  element->setWidthValue(shape->width * S);
  element->setHeightValue(shape->height * S);
  element->updateIsLocked(shape->locked, false);
  mobile_print_build::rememberMedia(shape, element);
  registerElement(element);
}

void MobilePrintBuild::convertSheet(const std::shared_ptr<const MobileShape> &shape, const QString &id) {
  auto element = std::make_shared<SheetWidgetController>(editor, id, std::max(1, shape->tableRows),
                                                         std::max(1, shape->tableCols));
  Json values{{"rows", shape->tableRows}, {"cols", shape->tableCols}, {"border", shape->thickness * S}};
  values["width"] = shape->width * S;
  values["height"] = shape->height * S;
  // Fractions are passed on only if there is one for each column, and likewise for each row below.
  // A list of another length does not describe this table, so the key is left out.
  if (int(shape->tableColumnFractions.size()) == shape->tableCols)
    values["columnFractions"] = shape->tableColumnFractions;
  if (int(shape->tableRowFractions.size()) == shape->tableRows)
    values["rowFractions"] = shape->tableRowFractions;
  values["merges"] = shape->tableMerges;
  element->updateAllValues(values);
  placeFromShape(*element, *shape);
  element->updateIsLocked(shape->locked, false);
  registerElement(element);
}

void MobilePrintBuild::convertRfid(MobileLabelCodesAndData &codes) {
  // Old links are cleared before the empty check, so a label whose RFID content was removed does
  // not keep them.
  editor->rfidDataLinking()->clearAll();
  const QString raw = codes.rfidRawData();
  if (raw.trimmed().isEmpty())
    return;
  // The id is asked for with the one remembered from before, and an export stores the id it got,
  // so that a later export can ask for the same one.
  const QString id = allocateId(codes.sourceZnteRfidUuid());
  auto element = std::make_shared<RfidWidgetController>(editor, id);
  if (forExport)
    codes.setSourceZnteRfidUuid(id);
  // Links the new controller brings along are removed first, or they would stand before the real
  // content. The loop runs over a copy because removal changes the list.
  for (const std::shared_ptr<LinkInformation> &link : std::vector(element->dataLinkers()))
    element->removeDataLinker(link.get());
  const MobileDataLinkerList &linkers = codes.rfidDataLinkers();
  // Without sources the trimmed raw text becomes one constant link. With sources, each is
  // converted in order and falls back to its own first value.
  if (linkers.empty()) {
    element->appendDataLinker(std::make_shared<ConstDataLinkInformation>(raw.trimmed()));
  } else {
    for (const MobileConstDataLinkerPtr &linker : linkers)
      element->appendDataLinker(MobilePrintPreviewAdapter::convertMobileLinker(
          linker, linker->getDisplayData(0), forExport, editor));
  }
  element->updateAllValues(Json{{"memoryBank", codes.rfidSettings().memoryBank.toStdString()},
                                {"dataFormat", codes.rfidSettings().dataFormat.toStdString()},
                                {"startBlock", codes.rfidSettings().startBlock.toStdString()},
                                {"accessNewPassword", codes.rfidSettings().accessNewPassword.toStdString()},
                                {"accessOldPassword", codes.rfidSettings().accessOldPassword.toStdString()},
                                {"killPassword", codes.rfidSettings().killPassword.toStdString()},
                                {"isModifyKillPassword", codes.rfidSettings().isModifyKillPassword},
                                {"epcBlockBtn", boolList(codes.rfidSettings().epcBlockBtn)},
                                {"tidBlockBtn", boolList(codes.rfidSettings().tidBlockBtn)},
                                {"userBlockBtn", boolList(codes.rfidSettings().userBlockBtn)},
                                {"accessPwdBtn", boolList(codes.rfidSettings().accessPwdBtn)},
                                {"killPwdBtn", boolList(codes.rfidSettings().killPwdBtn)}});
  // Runs after links and settings are in place, so the content is built from both.
  element->updateData(false);
  element->syncPositionToLabel();
  registerElement(element);
}
