/*
 * Rebuilds a header and one of three tab contents from values kept in _state, so a change shows up
 * by making the widgets anew and not by updating them. Nothing is built until the first show;
 * after that, tab taps rebuild at once, while the followed triggers go through the queued request.
 * Adding a barcode is a coroutine that may wait on a dialog, and the panel or the controller can
 * go away meanwhile, so both are held weakly and tested again afterwards. A successful insertion
 * copies the new shape's symbology and multiplier back into _state before the rebuild.
 */
#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor_pages/panels/barcode_data_tab.h"
#include "mobile_label_editor_pages/panels/barcode_symbology_tab.h"
#include "mobile_label_editor_pages/panels/barcode_text_tab.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/panel_content_frame.h"
#include "mobile_label_editor_pages/panels/panel_rebuild_triggers.h"
#include "mobile_label_editor_pages/panels/selected_shape.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "shell/widgets/design_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Texts that name a symbology besides its own name, tested like it.
constexpr std::pair<const char *, const char *> kOtherNames[] = {
    {"INTERLEAVED", "ITF"},
    {"CODEBAR", "CODABAR"},
};

// Whether a type text, upper case and without spaces, holds the symbology's name.
bool holdsName(const QString &name, const MobileBarcodeKind &kind) {
  if (name.contains(QLatin1String(kind.name))) {
    return true;
  }
  // The second name must equal the kind's name exactly, so an alias counts for one symbology and
  // not for those whose names merely contain it: "INTERLEAVED2OF5" holds ITF through the alias,
  // but no longer name built on ITF.
  return std::any_of(std::begin(kOtherNames), std::end(kOtherNames), [&](const auto &other) {
    return QLatin1String(other.second) == QLatin1String(kind.name) &&
           name.contains(QLatin1String(other.first));
  });
}

// Rounds to the nearest whole pixel, halves away from zero: 7.5 becomes 8, where a plain cast
// would give 7.
int barcodePanelPx(qreal v) {
  return int(std::lround(v));
}

// A length of the dialog in the display unit; a value that is no finite number as its
// plain text.
QString dialogLength(EditorUnit unit, double mm) {
  return std::isfinite(mm) ? EditorUnitConverter::displayText(unit, mm) : QString::number(mm);
}

// One header tab: its whole area is the tap target.
class BarcodePanelTab : public QLabel {
 public:
  BarcodePanelTab(const QString &title, std::function<void()> onTap) : _onTap(std::move(onTap)) {
    setText(title);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    // The title's width is ignored, so with the equal stretch given in buildHeader() the tabs
    // share the row evenly, whatever the length of the translated titles.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override {
    // A press that is dragged off the tab before the release does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && _onTap) {
      // The callback rebuilds the panel, which discards this very tab while its handler is still
      // running; that works because rebuild() defers the deletion.
      panel_callback_guard::run("barcode panel tab", _onTap);
    }
  }
  // Replaces QLabel's own painting, so text() keeps the full title while the drawn one is
  // shortened to the current width.
  void paintEvent(QPaintEvent *) override {
    // The title on one line, cut with an ellipsis.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
  }

 private:
  std::function<void()> _onTap;
};

}  // namespace

const QStringList &BarcodePropertiesPanel::symbologyNames() {
  // Built once, on the first call. That suits these texts because they are not translated;
  // dataSources() translates on each call instead, so its lists must not be cached this way.
  static const QStringList names = [] {
    QStringList list;
    for (const MobileBarcodeKind &kind : mobile_barcode_kinds::all()) {
      list << QString::fromLatin1(kind.menuText);
    }
    return list;
  }();
  return names;
}

QString BarcodePropertiesPanel::barcodeTypeString(int index) {
  const auto &kinds = mobile_barcode_kinds::all();
  // Both ends are tested before the cast below, which would turn -1 into a huge position.
  if (index < 0 || index >= int(kinds.size())) {
    return QStringLiteral("CODE128");
  }
  return QString::fromLatin1(kinds[std::size_t(index)].name);
}

int BarcodePropertiesPanel::barcodeTypeIndex(const QString &type) {
  // Brings spellings to one form before the search: "itf-14" becomes "ITF14".
  QString name = type.toUpper();
  name.remove(QLatin1Char(' '));
  name.remove(QLatin1Char('-'));
  name.remove(QRegularExpression(QStringLiteral("\\s")));
  // The first symbology in menu order whose name the text holds, where a name that holds
  // another (ITF-14's holds ITF's) wins over the one it holds.
  const auto &kinds = mobile_barcode_kinds::all();
  for (const MobileBarcodeKind &kind : kinds) {
    if (!holdsName(name, kind)) {
      continue;
    }
    for (const MobileBarcodeKind &longer : kinds) {
      // A name contains itself, so the kind is left out of the comparison; otherwise a kind listed
      // before its longer one would be returned at once and the longer one never tried.
      if (&longer != &kind && QLatin1String(longer.name).contains(QLatin1String(kind.name)) &&
          holdsName(name, longer)) {
        return mobile_barcode_kinds::menuPosition(longer);
      }
    }
    return mobile_barcode_kinds::menuPosition(kind);
  }
  // An unknown type is not told apart from the first symbology, as both give 0. Note that
  // barcodeTypeString() falls back by name instead of by this position.
  return 0;
}

QStringList BarcodePropertiesPanel::dataSources() {
  // The position in this list is the source kind's index, so a new entry in the middle would shift
  // the meaning of those after it, and of the import commands that barcodeDataSourceMenu()
  // appends.
  return {i18n::tr(QStringLiteral("constData")),      i18n::tr(QStringLiteral("serial")),
          i18n::tr(QStringLiteral("dataTime")),       i18n::tr(QStringLiteral("inputVariable")),
          i18n::tr(QStringLiteral("sharedVariable")), i18n::tr(QStringLiteral("excel"))};
}

QStringList BarcodePropertiesPanel::barcodeDataSourceMenu() {
  return dataSources() << i18n::tr(QStringLiteral("mobileImportClipboardTitle"))
                       << i18n::tr(QStringLiteral("mobileImportCsvTitle"));
}

// Sets up just the empty column and the triggers. The controller is looked up once and may be
// null.
BarcodePropertiesPanel::BarcodePropertiesPanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("barcodePropertiesPanel"));
  _controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  panel_rebuild_triggers::follow(
      this, _controller, [this] { scheduleRebuild(); }, true);
}

BarcodePropertiesPanel::~BarcodePropertiesPanel() = default;

void BarcodePropertiesPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A panel already built, for instance by selectTab() before it was shown, is not built a second
  // time here.
  if (!_rebuild.isBuilt()) {
    rebuild();  // sized for the screen it is shown on
  }
}

void BarcodePropertiesPanel::scheduleRebuild() {
  _rebuild.request(this, [this] { rebuild(); });
}

std::shared_ptr<const MobileShape> BarcodePropertiesPanel::selectedBarcode() const {
  return selectedShapeOf(_controller, MobileShapeType::barcode);
}

void BarcodePropertiesPanel::selectTab(int tab) {
  // The value is not checked: buildContent() shows the text tab for anything but 0 and 1, and a
  // value outside 0 to 2 highlights no tab.
  _state.selectedTab = tab;
  rebuild();
}

void BarcodePropertiesPanel::setSymbologyIndex(int index) {
  // Stores the value without a rebuild, so a caller that wants the controls to show it must ask
  // for one. An index outside the list is inserted as CODE128.
  _state.symbologyIndex = index;
}

QWidget *BarcodePropertiesPanel::tabButton(int tab) const {
  // Null as well before the first build, when the pointers are still empty.
  return tab >= 0 && tab < 3 ? _tabs[tab].data() : nullptr;
}

BarcodeDataTab *BarcodePropertiesPanel::dataTab() const {
  return qobject_cast<BarcodeDataTab *>(_content.data());
}

void BarcodePropertiesPanel::rebuild() {
  // Marked first, so a show event during or after this build does not start another.
  _rebuild.markBuilt();
  auto *column = static_cast<QVBoxLayout *>(layout());
  // Kept aside because _content is overwritten below, while keepView() needs the old widget and
  // the new one together. The old one still exists then, since its deletion waits for the event
  // loop.
  const QPointer<QWidget> oldContent = _content;
  for (QPointer<QWidget> *old : {&_header, &_content}) {
    if (*old) {
      column->removeWidget(*old);
      (*old)->hide();
      (*old)->deleteLater();  // the control that was tapped may be in it
    }
  }
  // Both old widgets have left the column by now, so the header goes in at 0 and the content at 1.
  // buildHeader() also replaces _addButton and the _tabs pointers.
  _header = buildHeader();
  column->insertWidget(0, _header);
  _content = buildContent();
  panel_content_frame::keepView(oldContent, _content);
  column->insertWidget(1, _content);
}

QWidget *BarcodePropertiesPanel::buildHeader() {
  // The scale comes from the window the panel sits in, which is why the first build waits until
  // the panel is shown.
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(window());
  auto *header = new QWidget;
  header->setObjectName(QStringLiteral("barcodePanelHeader"));
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(barcodePanelPx(units.w(12)), barcodePanelPx(units.h(6)),
                          barcodePanelPx(units.w(12)), barcodePanelPx(units.h(6)));
  row->setSpacing(barcodePanelPx(units.w(8)));

  _addButton =
      panel_content_frame::addButton(QStringLiteral("mobile_barcode_add"), barcodePanelPx(units.w(36)),
                                     QStringLiteral("background: #3A3A3C; border: none;"),
                                     barcodePanelPx(units.r(8)), barcodePanelPx(units.sp(22)));
  QPointer<BarcodePropertiesPanel> self(this);
  connect(_addButton, &QToolButton::clicked, this, [self] {
    if (self) {
      // Dropping the task does not cancel it: a QCoro coroutine starts at once and runs on to its
      // end by itself. Nobody awaits it, so _addBarcode() has to catch its own exceptions.
      [[maybe_unused]] QCoro::Task<> adding = self->_addBarcode();
    }
  });
  row->addWidget(_addButton);

  row->addWidget(
      panel_content_frame::headerDivider(barcodePanelPx(units.h(24)), QStringLiteral("barcodePanelDivider")));

  const QString titles[] = {i18n::tr(QStringLiteral("data")), i18n::tr(QStringLiteral("barcode")),
                            i18n::tr(QStringLiteral("textEditing"))};
  for (int i = 0; i < 3; ++i) {
    _tabs[i] = buildPropertyTab(i, titles[i]);
    row->addWidget(_tabs[i], 1);
  }
  return header;
}

QWidget *BarcodePropertiesPanel::buildPropertyTab(int index, const QString &title) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(window());
  QPointer<BarcodePropertiesPanel> self(this);
  auto *tab = new BarcodePanelTab(title, [self, index] {
    if (self) {
      self->selectTab(index);
    }
  });
  tab->setObjectName(QStringLiteral("barcodePanelTab%1").arg(index));
  tab->setProperty("selected", index == _state.selectedTab);
  tab->setMinimumHeight(barcodePanelPx(units.h(36)));
  // The colours are fixed when the tab is made, so a new selection becomes visible through a
  // rebuild and not through the "selected" property.
  tab->setStyleSheet(
      QStringLiteral("QLabel { color: %1; font-size: %2px; background: transparent; }")
          .arg(index == _state.selectedTab ? QStringLiteral("#FFFFFF") : QStringLiteral("#8E8E93"))
          .arg(barcodePanelPx(units.sp(15))));
  return tab;
}

QWidget *BarcodePropertiesPanel::buildContent() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(window());
  QWidget *content = nullptr;
  if (_state.selectedTab == 0) {
    content = new BarcodeDataTab(*this);
  } else if (_state.selectedTab == 1) {
    content = new BarcodeSymbologyTab(*this);
  } else {
    content = new BarcodeTextTab(*this);
  }
  // Leaves free room below the content. It is added to the tab's own bottom margin, so 10 with a
  // scaled 56 gives 66; a tab without a layout has no margin to widen and gets a minimum height
  // instead.
  auto *margins = content->layout();
  if (margins) {
    QMargins m = margins->contentsMargins();
    m.setBottom(m.bottom() + barcodePanelPx(units.h(56)));
    margins->setContentsMargins(m);
  } else {
    content->setMinimumHeight(barcodePanelPx(units.h(56)));
  }
  return content;
}

QCoro::Task<> BarcodePropertiesPanel::_addBarcode() {
  // The flag stays set while the dialog is open, so a second tap cannot open another one.
  if (_state.inserting) {
    co_return;
  }
  QPointer<MobileLabelContentEditorController> controller =
      core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  if (!controller) {
    co_return;
  }
  QPointer<BarcodePropertiesPanel> self(this);
  // Set after the early returns above; from here on, each way out has to clear it, or the add
  // button would stay dead.
  _state.inserting = true;
  try {
    const QString type = barcodeTypeString(_state.symbologyIndex);
    MobileBarcodeInsertResult result = controller->codes().addBarcodeShape(type);
    if (result.outcome == MobileBarcodeInsertOutcome::blocked) {
      // Copied before the wait, so the dialog reports the label size against which the insertion
      // was refused.
      const double labelWidth = controller->document().labelWidth();
      const double labelHeight = controller->document().labelHeight();
      QCoro::Task<MobileDialogResult> asking =
          _showBlockedBarcodeInsertDialog(type, result, labelHeight, labelWidth);
      const MobileDialogResult choice = co_await std::move(asking);
      const QPointer<MobileLabelContentEditorController> now =
          core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
      // The panel may be destroyed or the controller replaced while the dialog is open. Without
      // the panel, even _state must not be touched; with another controller, the answer belongs to
      // a label that is no longer current and is dropped.
      if (!self || !controller || now != controller) {
        if (self) {
          self->_state.inserting = false;
        }
        co_return;
      }
      // The confirm button has two meanings. When the barcode fits without its readable text, it
      // retries without that text and still rejects an overflow; otherwise it reads "continue
      // editing" and falls through to the last branch, which inserts nothing.
      if (choice == MobileDialogResult::confirm && result.fitsWithoutHumanReadableText) {
        result = controller->codes().addBarcodeShape(type, MobileBarcodeOverflowBehavior::reject, false);
      } else if (choice == MobileDialogResult::middle) {
        result = controller->codes().addBarcodeShape(type, MobileBarcodeOverflowBehavior::allow);
      } else {
        _state.inserting = false;
        co_return;
      }
    }
    // The retry can be blocked too, in which case the panel keeps its values and no second dialog
    // appears.
    if (result.outcome != MobileBarcodeInsertOutcome::blocked) {
      syncFromAddedBarcode(controller);
    }
    _state.inserting = false;
  } catch (const std::exception &e) {
    // The add button works again; nothing leaves the button's handler.
    if (self) {
      self->_state.inserting = false;
    }
    panel_callback_guard::report("barcode insertion", QString::fromUtf8(e.what()));
  } catch (...) {
    if (self) {
      self->_state.inserting = false;
    }
    panel_callback_guard::report("barcode insertion", QStringLiteral("unknown error"));
  }
}

void BarcodePropertiesPanel::syncFromAddedBarcode(MobileLabelContentEditorController *controller) {
  if (!controller) {
    return;
  }
  // Relies on the insertion having selected the new shape. If the selection is empty, out of range
  // or of another type, the panel's values stay as they are and no rebuild takes place.
  const int index = controller->editing().selectedShapeIndex();
  const auto &shapes = controller->document().shapes();
  if (index < 0 || index >= int(shapes.size()) ||
      shapes[std::size_t(index)]->type != MobileShapeType::barcode) {
    return;
  }
  const MobileShape &added = *shapes[std::size_t(index)];
  // Goes by the type stored in the shape, not by the index the insertion started from, so the
  // panel shows what was really added.
  _state.symbologyIndex = barcodeTypeIndex(added.barcodeType);
  _state.moduleMultiplier = added.multiplier;
  rebuild();
}

// Builds the request without showing it. The height comes before the width, and as both are
// double, the compiler will not notice a swap.
ShowMobileDialogTips BarcodePropertiesPanel::blockedInsertRequest(const QString &type,
                                                                  const MobileBarcodeInsertResult &result,
                                                                  double labelHeight, double labelWidth,
                                                                  EditorUnit unit) {
  ShowMobileDialogTips request;
  request.iconType = DialogIconType::warning;
  request.title = i18n::tr(QStringLiteral("mobileBarcodeInsertTooLargeTitle"));
  request.message = i18n::tr(
      QStringLiteral("mobileBarcodeInsertTooLargeMessage"),
      {{QStringLiteral("type"), type},
       {QStringLiteral("requiredWidth"), dialogLength(unit, result.requiredWidthMm)},
       {QStringLiteral("requiredHeight"), dialogLength(unit, result.requiredHeightMm)},
       {QStringLiteral("labelWidth"), dialogLength(unit, labelWidth)},
       {QStringLiteral("labelHeight"), dialogLength(unit, labelHeight)},
       {QStringLiteral("unit"), unit == EditorUnit::inch ? QStringLiteral("in") : QStringLiteral("mm")}});
  request.confirmText =
      i18n::tr(result.fitsWithoutHumanReadableText ? QStringLiteral("mobileBarcodeInsertHideHrtAndAdd")
                                                   : QStringLiteral("mobileLabelEditorContinueEditing"));
  // Empty because the choice is acted on in _addBarcode(), from the result the dialog returns.
  request.onConfirm = [] {};
  request.middleText = i18n::tr(QStringLiteral("mobileBarcodeInsertAddAnyway"));
  request.onMiddle = [] {};
  request.cancelText = i18n::tr(QStringLiteral("cancel"));
  request.onCancel = [] {};
  return request;
}

// type and result are references held by a coroutine, so the caller must keep them alive. They are
// read while building the request, before the first suspension.
QCoro::Task<MobileDialogResult> BarcodePropertiesPanel::_showBlockedBarcodeInsertDialog(
    const QString &type, const MobileBarcodeInsertResult &result, double labelHeight, double labelWidth) {
  ShowMobileDialogTips request =
      blockedInsertRequest(type, result, labelHeight, labelWidth, EditorUnitPreference::instance().unit());
  QCoro::Task<MobileDialogResult> showing = ShowMobileDialogTips::showWithContext(std::move(request), this);
  const MobileDialogResult choice = co_await std::move(showing);
  co_return choice;
}
