/*
 * Builds the readable-text rows in the constructor, from the selected barcode or, without one,
 * from the copies kept in the panel's state. Most handlers change the state or the barcode and
 * then have the panel rebuilt, so a new tab shows the result and the old rows are not updated in
 * place; the offset field is the exception. Because a rebuild replaces this tab, handlers capture
 * guarded pointers and plain values and test the pointers before use.
 */
#include "mobile_label_editor_pages/panels/barcode_text_tab.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/repositories/font_repository.h"
#include "mobile_label_editor/codes/barcode_hrt_layout_policy.h"
#include "mobile_label_editor/codes/barcode_hrt_offset.h"
#include "mobile_label_editor/codes/mobile_barcode_font_policy.h"
#include "mobile_label_editor/codes/mobile_barcode_hrt_font_policy.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"
#include "mobile_label_editor_pages/panels/barcode_tab_controls.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/mobile_font_import_button.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Rounds halves away from zero, so 10.5 becomes 11 pixels.
int textTabPx(qreal v) {
  return int(std::lround(v));
}

}  // namespace

// The order is part of what is stored: the chosen position goes unchanged into barcodeTextAlign,
// so 0 is left, 1 centre, 2 right and 3 justify. Reordering the entries would make the menu name
// the wrong alignment for stored barcodes.
QStringList BarcodeTextTab::barcodeTextAligns() {
  return {i18n::tr(QStringLiteral("textAlignLeft")), i18n::tr(QStringLiteral("textAlignCenter")),
          i18n::tr(QStringLiteral("textAlignRight")), i18n::tr(QStringLiteral("textAlignJustify"))};
}

// The position is stored as it stands in barcodeTextPosition: 0 is below the bars, 1 above them.
QStringList BarcodeTextTab::barcodeTextPositions() {
  return {i18n::tr(QStringLiteral("mobileBarcodeTextBelow")),
          i18n::tr(QStringLiteral("mobileBarcodeTextAbove"))};
}

namespace {
// The menu's words for the families: the system font, stored under its one name in every
// language, is shown in the interface language.
QStringList shownFamilies(const QStringList &families) {
  // A copy with the same length and order, so that a position chosen in the shown list still picks
  // the right stored name from the original list.
  QStringList shown = families;
  for (QString &family : shown)
    if (family == MobileBarcodeFontPolicy::systemFamily())
      family = i18n::tr(QStringLiteral("mobileBarcodeSystemFont"));
  return shown;
}
}  // namespace

// Reads the font store anew at each call, which is how a rebuilt tab comes to list fonts imported
// since the last one.
QStringList BarcodeTextTab::_barcodeFontFamilies(const QString &current) {
  const QStringList &available =
      LabelEditorController::instance().settingsManager()->fontRepository().fontFamilies;
  return MobileBarcodeFontPolicy::menuFamilies(available, current);
}

QString BarcodeTextTab::sizeHintText(double dpi, double displaySize, bool *tooSmall) {
  const MobileBarcodeHrtMetrics metrics = MobileBarcodeHrtFontPolicy::metrics(dpi, displaySize);
  // The limit is tested on the unrounded count: 1.96 dots warns although one decimal would show it
  // as 2.0, while exactly 2 dots does not warn.
  const bool warns = metrics.dots < 2;
  if (tooSmall) {
    *tooSmall = warns;
  }
  if (warns) {
    return i18n::tr(QStringLiteral("mobileBarcodeHrtTooSmallWarning"));
  }
  return i18n::tr(QStringLiteral("mobileBarcodeHrtPhysicalMetrics"),
                  {{QStringLiteral("mm"), QString::number(metrics.heightMm, 'f', 2)},
                   {QStringLiteral("dots"), QString::number(metrics.dots, 'f', 1)}});
}

BarcodeTextTab::BarcodeTextTab(BarcodePropertiesPanel &panel, QWidget *parent)
    : QWidget(parent), _panel(&panel), _controller(panel.controller()) {
  setObjectName(QStringLiteral("barcodeTextTab"));
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(textTabPx(units.w(16)), textTabPx(units.h(8)), textTabPx(units.w(16)), 0);
  _column->setSpacing(textTabPx(units.h(12)));

  auto &state = panel._state;
  const std::shared_ptr<const MobileShape> shape = panel.selectedBarcode();
  // A selected barcode overwrites the panel's copies before a row is built, so the rows can read
  // the state in both cases. Without a barcode the copies keep the user's earlier choices.
  if (shape) {
    state.showHumanReadableText = shape->showHumanReadableText;
    // The barcode stores the size in mm and the field shows logical units: a stored 2.6 mm times
    // 185/26 gives 18.5, which is then normalised in the same way as typed input.
    state.displayFontSize = MobileBarcodeHrtFontPolicy::normalizeLogicalSize(
        shape->barcodeFontSize * MobileBarcodeHrtFontPolicy::kLogicalUnitsPerMm);
    state.barcodeTextAlign = shape->barcodeTextAlign;
    state.barcodeTextPosition = shape->barcodeTextPosition;
  }
  // Font, reverse and offset have no copy in the panel's state, so without a barcode these rows
  // start from fixed defaults: the system font, not reversed, offset 0.
  const QString family = shape ? shape->barcodeFontFamily : MobileBarcodeFontPolicy::systemFamily();
  const bool reverse = shape && shape->barcodeTextReverse;
  const double distanceMm = shape ? shape->barcodeTextDistance : 0;
  const QString typeName = shape ? shape->barcodeType : QString();

  QPointer<BarcodePropertiesPanel> owner(&panel);
  QPointer<MobileLabelContentEditorController> controller = _controller;
  // Runs a change and rebuilds the panel; nothing thrown leaves the handler.
  const auto changed = [owner](const char *what, std::function<void()> change) {
    // The change has to come before the rebuild, because the new tab reads its values back from
    // the barcode. The owner is tested after the change, which may itself have closed the panel.
    panel_callback_guard::run(what, change);
    if (owner) {
      owner->rebuild();
    }
  };

  // 1. Shown or not.
  const bool shown = state.showHumanReadableText;
  addRow(
      QStringLiteral("showReadableText"),
      source_editor_blocks::panelRow(i18n::tr(QStringLiteral("showReadableText")) + QStringLiteral(":"),
                                     barcode_tab_controls::toggle(shown, [owner, controller, changed, shown] {
                                       if (!owner) {
                                         return;
                                       }
                                       // The copy is set as well, so that without a barcode the
                                       // rebuilt tab finds the new choice. The value to store is
                                       // the opposite of the one captured when the switch was
                                       // built; the rebuild then makes a switch with a fresh
                                       // capture.
                                       owner->_state.showHumanReadableText = !shown;
                                       changed("barcode readable text shown", [&] {
                                         if (controller) {
                                           controller->codes().updateSelectedBarcodeShowText(!shown);
                                         }
                                       });
                                     })));

  // 2. Font, with the import button under the menu; fonts listed later rebuild the panel.
  {
    // This list of stored names serves three uses that must agree on positions: the translated
    // menu, the search for the selected entry and the lookup in the handler. The handler keeps its
    // own copy, so a font store that changes meanwhile cannot shift the positions.
    const QStringList families = _barcodeFontFamilies(family);
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(textTabPx(units.h(8)));
    column->addWidget(source_editor_blocks::panelRow(
        i18n::tr(QStringLiteral("font")) + QStringLiteral(":"),
        barcode_tab_controls::menu(shownFamilies(families),
                                   MobileBarcodeFontPolicy::selectedIndex(family, families),
                                   [owner, controller, changed, families](int i) {
                                     // The position indexes the captured list, so a report of -1
                                     // or one past the end is dropped.
                                     if (!owner || i < 0 || i >= families.size()) {
                                       return;
                                     }
                                     changed("barcode font", [&] {
                                       if (controller) {
                                         controller->codes().updateSelectedBarcodeFontFamily(families[i]);
                                       }
                                     });
                                   })));
    auto *import = new MobileFontImportButton([owner] {
      if (owner) {
        owner->rebuild();
      }
    });
    column->addWidget(import, 0, Qt::AlignRight);
    addRow(QStringLiteral("font"), box);
    LabelSettingsManager *settings = LabelEditorController::instance().settingsManager();
    const auto relist = [owner] {
      if (owner) {
        owner->scheduleRebuild();
      }
    };
    // With this tab as context the connections end when it is destroyed. Each rebuilt tab connects
    // again, so without the context old connections would pile up and ask for further rebuilds.
    connect(settings, &LabelSettingsManager::changed, this, relist);
    connect(settings, &LabelSettingsManager::fontsChanged, this, relist);
  }

  // 3. Size, as the user sees it (mm × 185/26), and 4. what it prints as.
  {
    NumberInputParams size;
    size.value = state.displayFontSize;
    size.min = 1;
    size.max = 300;
    size.step = 1;
    size.onChanged = [owner, controller](double v) {
      if (!owner) {
        return;
      }
      // The normalised value goes both into the panel's copy and, converted back to mm, into the
      // barcode, so the two agree: 18.5 divided by 185/26 is stored as 2.6.
      const double logical = MobileBarcodeHrtFontPolicy::normalizeLogicalSize(v);
      owner->_state.displayFontSize = logical;
      panel_callback_guard::run("barcode font size", [&] {
        if (controller) {
          controller->codes().updateSelectedBarcodeFontSize(logical /
                                                            MobileBarcodeHrtFontPolicy::kLogicalUnitsPerMm);
        }
      });
      // Tested again because the update above may have closed the panel. The rebuild also renews
      // the hint, which is worked out once per tab.
      if (owner) {
        owner->rebuild();
      }
    };
    auto *field = new NumberInputWidget(std::move(size));
    field->setFixedWidth(textTabPx(units.w(200)));
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(textTabPx(units.h(6)));
    column->addWidget(
        source_editor_blocks::panelRow(i18n::tr(QStringLiteral("fontSize")) + QStringLiteral(":"), field));

    // Without a controller there is no printer to ask, so the hint is worked out for 203 dpi.
    const double dpi = controller ? controller->codes().getPrinterDpiForBarcode() : 203;
    // Sets _hintWarns, which the icon, the colour and the stretch below depend on, so this call
    // has to stay ahead of them.
    const QString hint = sizeHintText(dpi, state.displayFontSize, &_hintWarns);
    auto *hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(textTabPx(units.w(4)));
    hintRow->addStretch(1);
    if (_hintWarns) {
      auto *icon = new QLabel;
      icon->setObjectName(QStringLiteral("barcodeFontSizeWarningIcon"));
      const int side = textTabPx(units.sp(14));
      icon->setPixmap(
          QIcon(QStringLiteral(":/assets/mobile/labelEditor/builtin_warning.svg")).pixmap(side, side));
      hintRow->addWidget(icon);
    }
    _hint = new QLabel(hint);
    _hint->setObjectName(QStringLiteral("barcodeFontSizeHint"));
    _hint->setWordWrap(true);
    _hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _hint->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent;")
                             .arg(_hintWarns ? QStringLiteral("#FFB300") : QStringLiteral("#9E9E9E"))
                             .arg(textTabPx(units.sp(12))));
    // The warning shares the spare width with the leading stretch, which gives its wrapped text
    // room; the short metrics line takes no share and stays against the right edge.
    hintRow->addWidget(_hint, _hintWarns ? 1 : 0);
    column->addLayout(hintRow);
    addRow(QStringLiteral("fontSize"), box);
  }

  // For these types the alignment and position rows are left out altogether, so row() returns null
  // for both of their keys.
  const bool fixedLayout = BarcodeHrtLayoutPolicy::usesFixedTextLayout(typeName);
  QPointer<BarcodeTextTab> self(this);
  // 5. Alignment.
  if (!fixedLayout) {
    addRow(QStringLiteral("mobileLabelEditorTextAlign"),
           source_editor_blocks::panelRow(
               i18n::tr(QStringLiteral("mobileLabelEditorTextAlign")),
               barcode_tab_controls::menu(barcodeTextAligns(), state.barcodeTextAlign, [self](int i) {
                 if (self) {
                   self->chooseLayout(true, i);
                 }
               })));
  }
  // 6. Reverse.
  addRow(QStringLiteral("textReverse"),
         source_editor_blocks::panelRow(
             i18n::tr(QStringLiteral("textReverse")),
             barcode_tab_controls::toggle(reverse, [owner, controller, changed, reverse] {
               if (!owner) {
                 return;
               }
               // Stores the opposite of the value the switch was built with; there is no copy in
               // the panel's state to keep in step.
               changed("barcode text reverse", [&] {
                 if (controller) {
                   controller->codes().updateSelectedBarcodeTextReverse(!reverse);
                 }
               });
             })));
  // 7. Position.
  if (!fixedLayout) {
    addRow(QStringLiteral("mobileBarcodeTextPosition"),
           source_editor_blocks::panelRow(
               i18n::tr(QStringLiteral("mobileBarcodeTextPosition")),
               barcode_tab_controls::menu(barcodeTextPositions(), state.barcodeTextPosition, [self](int i) {
                 if (self) {
                   self->chooseLayout(false, i);
                 }
               })));
  }
  // 8. Offset from the bars, in the display unit.
  if (state.showHumanReadableText && BarcodeHrtOffset::supports(typeName)) {
    // The unit serves the label's wording alone. The offset is passed to the field and taken from
    // it without conversion here, so showing it in inches is left to the field.
    const QString unit = EditorUnitPreference::instance().unit() == EditorUnit::inch ? QStringLiteral("in")
                                                                                     : QStringLiteral("mm");
    NumberInputParams offset;
    offset.value = distanceMm;
    offset.min = -50;
    offset.max = 50;
    offset.step = 0.1;
    offset.allowNegative = true;
    offset.useDisplayUnit = true;
    // Unlike the other handlers this one asks for no rebuild, so the field stays in place while
    // the user goes on editing. Infinite and NaN values are dropped before they reach the barcode.
    offset.onChanged = [controller](double mm) {
      panel_callback_guard::run("barcode text offset", [&] {
        if (controller && std::isfinite(mm)) {
          controller->codes().updateSelectedBarcodeTextOffset(mm);
        }
      });
    };
    auto *field = new NumberInputWidget(std::move(offset));
    field->setFixedWidth(textTabPx(units.w(200)));
    addRow(QStringLiteral("hrtVerticalOffset"),
           barcode_tab_controls::stackedRow(
               i18n::tr(QStringLiteral("mobileLabelEditorFieldWithUnit"),
                        {{QStringLiteral("field"), i18n::tr(QStringLiteral("hrtVerticalOffset"))},
                         {QStringLiteral("unit"), unit}}),
               field));
  }
  // Takes up the spare height, so the rows stay together at the top.
  _column->addStretch(1);
}

// The key becomes part of the object name by which row() finds the widget, so a key must be used
// once per tab. Fields that have no name yet get one derived from the same key.
void BarcodeTextTab::addRow(const QString &key, QWidget *row) {
  row->setObjectName(QStringLiteral("barcodeTextRow_") + key);
  NumberInputWidget::nameUnnamedFields(row, QStringLiteral("barcodeTextField_") + key);
  _column->addWidget(row);
}

QWidget *BarcodeTextTab::row(const QString &key) const {
  return findChild<QWidget *>(QStringLiteral("barcodeTextRow_") + key);
}

// Stores a chosen menu position in the panel's copy and, after a rebuild, in the selected barcode.
// Without a barcode the copy is the one place that keeps it.
void BarcodeTextTab::chooseLayout(bool alignment, int index) {
  // Local copies, because the rebuild below may delete this tab while the method is still running.
  // Nothing after that call may use a member.
  const QPointer<BarcodePropertiesPanel> panel = _panel;
  const QPointer<MobileLabelContentEditorController> controller = _controller;
  if (!panel) {
    return;
  }
  (alignment ? panel->_state.barcodeTextAlign : panel->_state.barcodeTextPosition) = index;
  panel->rebuild();
  panel_callback_guard::run("barcode text layout", [&] {
    // Looked up after the rebuild, so that the comparison and the change work on the barcode
    // selected now. The choice is taken from index and not from the panel's copy, which the new
    // tab has refilled from the barcode.
    const std::shared_ptr<const MobileShape> shape = panel ? panel->selectedBarcode() : nullptr;
    if (!controller || !shape) {
      return;
    }
    const int field = alignment ? shape->barcodeTextAlign : shape->barcodeTextPosition;
    // Choosing the entry already stored, such as position 1 while the field is 1, changes nothing
    // and so adds no undo state.
    if (field != index) {
      controller->document().changeShape(*shape, [alignment, index](MobileShape &barcode) {
        (alignment ? barcode.barcodeTextAlign : barcode.barcodeTextPosition) = index;
      });
      controller->document().refreshShapes();
    }
  });
}
