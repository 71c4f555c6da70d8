#pragma once

#include "mobile/mobile_dialog_result.h"
#include "mobile_label_editor/codes/mobile_barcode_insert_result.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor/text/mobile_text_editing_controller.h"
#include "mobile_label_editor_pages/panels/queued_rebuild.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class BarcodeDataTab;
class MobileLabelContentEditorController;
class MobileShape;
struct ShowMobileDialogTips;
class QToolButton;
class QVBoxLayout;

// The barcode tool's bottom panel: the add button, which inserts a linear barcode of the
// panel's symbology (asking what to do when it does not fit the label), and the tabs of
// the selected barcode: its data sources, its symbology options and its readable text.
// Without a selected barcode the controls show values the panel remembers; the
// controller's setters then do nothing and the symbology is that of the next barcode
// added.
class BarcodePropertiesPanel : public QWidget {
  Q_OBJECT

 public:
  // The symbology menu's texts (not translated) and the type names they stand for.
  static const QStringList &symbologyNames();
  // The type name of a symbology index; "CODE128" for any index outside the list.
  static QString barcodeTypeString(int index);
  // The symbology index of a type name: upper-cased, blanks and "-" removed, then the
  // first name it contains; 0 when none.
  static int barcodeTypeIndex(const QString &type);
  // The six source kinds, in the order of their index.
  static QStringList dataSources();
  // The kinds and the two import commands (6 paste lines, 7 import a CSV file).
  static QStringList barcodeDataSourceMenu();

  explicit BarcodePropertiesPanel(QWidget *parent = nullptr);
  ~BarcodePropertiesPanel() override;

  // The shared variable picker and the import commands (tests answer them).
  std::function<QCoro::Task<MobileConstSharedVariableLinkerPtr>()> pickSharedVariable;
  std::function<QCoro::Task<>()> pasteLines;
  std::function<QCoro::Task<>()> importCsv;

  int selectedTab() const { return _state.selectedTab; }
  void selectTab(int tab);
  int symbologyIndex() const { return _state.symbologyIndex; }
  // What the symbology tab sets (and a scan in the data editor).
  void setSymbologyIndex(int index);
  int moduleMultiplier() const { return _state.moduleMultiplier; }
  int dataSourceMenuIndex() const { return _state.dataSourceMenuIndex; }
  bool isInserting() const { return _state.inserting; }

  // The add button: inserts a barcode of the panel's symbology; while one insertion runs
  // another tap is ignored.
  QCoro::Task<> _addBarcode();
  // The "does not fit" dialog, answered with the user's choice.
  QCoro::Task<MobileDialogResult> _showBlockedBarcodeInsertDialog(const QString &type,
                                                                  const MobileBarcodeInsertResult &result,
                                                                  double labelHeight, double labelWidth);
  // What that dialog shows, with the lengths in unit.
  static ShowMobileDialogTips blockedInsertRequest(const QString &type,
                                                   const MobileBarcodeInsertResult &result,
                                                   double labelHeight, double labelWidth, EditorUnit unit);

  // The selected shape when it is a linear barcode.
  std::shared_ptr<const MobileShape> selectedBarcode() const;
  QPointer<MobileLabelContentEditorController> controller() const { return _controller; }

  void rebuild();
  QToolButton *addButton() const { return _addButton; }
  QWidget *tabButton(int tab) const;
  QWidget *content() const { return _content; }
  // Null unless the data tab shows.
  BarcodeDataTab *dataTab() const;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  friend class BarcodeDataTab;
  friend class BarcodeSymbologyTab;
  friend class BarcodeTextTab;

  // Where a field's text was last filled from: an object (by identity) and a value.
  struct FillKey {
    std::weak_ptr<const void> source;
    QString value;
    int index = -1;
    bool valid = false;
    bool sameSource(const std::shared_ptr<const void> &other) const {
      return valid && !source.expired() && !source.owner_before(other) && !other.owner_before(source);
    }
  };

  // The panel's own values: the tab, the menu, the symbology and the mirrors of the
  // selected barcode's settings, which the controls show when no barcode is selected;
  // and the editors' text holders with what each was last filled from.
  struct BarcodePropertiesPanelState {
    bool inserting = false;
    int selectedTab = 0;  // 0 data, 1 barcode, 2 text
    int dataSourceMenuIndex = 0;
    int symbologyIndex = 0;
    int moduleMultiplier = 3;
    double autoFitTargetWidthMm = 30.0;

    // Symbology options.
    int code128EncodingMode = 0;
    int code128CodeSet = 0;
    int code128Size = 3;
    bool code39Mod43Check = false;
    bool code39ShowStartStopChar = false;
    int code39Size = 3;
    bool code93ShowCheck = false;
    int code93Size = 3;
    bool itfMod10Check = false;
    int itfSize = 3;
    int eanUpcAddDigitSupplement = 0;  // 0, 2 or 5
    double eanUpcGuardBarHeightMm = 5.0;
    bool codabarMod16Check = false;
    bool codabarShowStartStopChar = false;
    int codabarStartChar = 0;  // A..D
    int codabarStopChar = 0;
    int itf14BorderType = 0;
    int itf14BorderWidth = 5;
    int itf14Size = 3;
    bool matrix25Mod10Check = false;
    int matrix25Size = 3;
    int isbnAddDigitSupplement = 0;
    double isbnGuardBarHeightMm = 5.0;
    int isbnSize = 3;

    // Readable text.
    bool showHumanReadableText = true;
    double displayFontSize = 16.0;
    int barcodeTextAlign = 1;     // centre
    int barcodeTextPosition = 0;  // below

    // The data editors' text holders.
    MobileTextEditingController dataField;
    MobileTextEditingController serialSeed;
    MobileTextEditingController serialThreshold;
    MobileTextEditingController serialResetValue;
    MobileTextEditingController customFormat;
    MobileTextEditingController inputPrompt;
    MobileTextEditingController inputDefault;
    // What they were last filled from: the data field by barcode and segment ("none"
    // without a barcode), the seed by shape and start value, the reset texts by linker,
    // the pattern by linker, the input fields by source.
    FillKey dataKey;
    bool dataKeyNone = false;
    FillKey seedKey;
    FillKey resetKey;
    QString resetValueFilled;
    FillKey customFormatKey;
    FillKey promptKey;
    FillKey defaultKey;
  };

  QWidget *buildHeader();
  QWidget *buildPropertyTab(int index, const QString &title);
  QWidget *buildContent();
  void syncFromAddedBarcode(MobileLabelContentEditorController *controller);
  void scheduleRebuild();

  BarcodePropertiesPanelState _state;
  QPointer<MobileLabelContentEditorController> _controller;
  QPointer<QToolButton> _addButton;
  QPointer<QWidget> _header;
  QPointer<QWidget> _content;
  QPointer<QWidget> _tabs[3];
  QueuedRebuild _rebuild;
};
