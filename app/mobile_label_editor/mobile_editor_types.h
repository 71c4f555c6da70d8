#pragma once

#include "mobile_label_editor/codes/mobile_barcode_geometry.h"
#include "mobile_label_editor/codes/mobile_barcode_geometry_cache.h"
#include "mobile_label_editor/mobile_shape.h"

#include <QByteArrayList>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

// The value kinds of the editor controller's fields.

using MobileShapeList = std::vector<MobileShapePtr>;
// The document's shapes as all but its parts see them: each shape const.
using MobileConstShapeList = std::vector<MobileConstShapePtr>;
// The label's shared variables: each const through a const list, so only the codes part,
// which holds the list, changes one.
using MobileSharedLinkerList = MobileHeldList<MobileSharedVariableLinker>;
using MobileIndexSet = std::set<int>;
// Pointer id to its position on the canvas.
// Pointers by id, in the order they went down (a moved pointer keeps its place).
using MobilePointerMap = std::vector<std::pair<int, QPointF>>;
// Guide lines shown while dragging, in label millimetres.
using MobileSnapGuideList = QList<QLineF>;

// One RFID data row.
struct MobileRfidDataRow {
  QString memoryBank = QStringLiteral("EPC");
  QString data;
  QString dataFormat = QStringLiteral("Hex");
  QString startBlock = QStringLiteral("0");

  bool operator==(const MobileRfidDataRow &) const = default;
};

// The three choices of one RFID panel option.
using MobileRfidOptionChoice = std::array<bool, 3>;
inline constexpr MobileRfidOptionChoice kRfidOptionDefault = {true, false, false};

// The keyboard text sheet's text and selection.
struct MobileTextEditingValue {
  QString text;
  int selectionBase = -1;
  int selectionExtent = -1;
};

enum class MobileKeyboardType { text, multiline, number };
// The text an edit of the sheet from oldText to nextText leaves (a length limit, digits
// only, ...); giving back oldText refuses the edit.
using MobileTextInputFormatter = std::function<QString(const QString &oldText, const QString &nextText)>;

// One whole-document undo or redo state.
struct MobileEditorState;
using MobileEditorStateList = std::vector<std::shared_ptr<MobileEditorState>>;

// The codes' geometry resolvers, replaceable (tests count or fake them): a linear
// symbol's layout for its zint spec, none when it cannot be encoded.
using MobileBarcodeGeometryResolver =
    std::function<std::optional<MobileBarcodeGeometry>(const MobileBarcodeZintSettings &)>;
using MobileMatrixGeometryResolver =
    std::function<std::optional<Mobile2DBarcodeGeometry>(const ZintRequest &)>;
