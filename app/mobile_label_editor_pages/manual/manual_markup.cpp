/*
 * Supplies the manual's sections by index: a title key, an icon path and the elements to draw. The
 * first three sections are put together from step tables, with one translation key for each piece
 * of text; the others are a single translated string of tagged lines, which parse() takes apart.
 * Elements come back already translated, so they have to be fetched again after a language change,
 * while a title comes back as a key for the caller to translate.
 */
#include "mobile_label_editor_pages/manual/manual_markup.h"

#include "i18n/app_localization.h"

#include <array>
#include <initializer_list>

namespace {

struct ManualSection {
  const char *titleKey;
  const char *icon;
  const char *markupKey;  // null for the fixed sections
};

// The position in this table is the section index. The switch in sectionContent() gives indexes 0
// to 2 their fixed tables, so those rows need no markup key; moving a row across that border means
// changing the switch too.
const std::array<ManualSection, manual_markup::kSectionCount> kManualSections{{
    {"mobileManualInterfaceOverview", "assets/mobile/labelEditor/manual_dashboard.svg", nullptr},
    {"fileManagement", "assets/mobile/labelEditor/builtin_folder_open.svg", nullptr},
    {"labelSetting", "assets/mobile/labelEditor/manual_settings.svg", nullptr},
    {"mobileManualAddComponents", "assets/mobile/labelEditor/manual_add_box.svg",
     "mobileManualAddComponentsContent"},
    {"mobileManualEditComponents", "assets/mobile/labelEditor/builtin_edit.svg",
     "mobileManualEditComponentsContent"},
    {"plainTextWidget", "assets/mobile/labelEditor/icon_text.svg", "mobileManualTextComponentContent"},
    {"mobileManualBarcodeComponent", "assets/mobile/labelEditor/icon_qrCode.svg",
     "mobileManualBarcodeComponentContent"},
    {"dataLink", "assets/mobile/labelEditor/manual_link.svg", "mobileManualDataLinkingContent"},
    {"printAndPreview", "assets/mobile/labelEditor/icon_print.svg", "mobileManualPrintPreviewContent"},
}};

// The fixed sections' steps: "p", "h", "t" with one key, "b" with the keys of one list.
struct ManualStep {
  char kind;
  // An initializer_list refers to its keys and does not hold them, so steps belong in constant
  // tables at namespace scope like the ones below.
  std::initializer_list<const char *> keys;
};

// Steps are shown in this order. A heading and the list after it are separate steps, so they have
// to be moved together.
const std::initializer_list<ManualStep> kInterfaceOverview{
    {'p', {"mobileManualOverviewIntro"}},
    {'h', {"mobileManualTopBar"}},
    {'b',
     {"mobileManualOverviewTopBarBack", "mobileManualOverviewTopBarName", "mobileManualOverviewTopBarPrint",
      "mobileManualOverviewTopBarMore"}},
    {'h', {"mobileManualCanvasArea"}},
    {'b',
     {"mobileManualOverviewCanvasMain", "mobileManualOverviewCanvasPinchZoom",
      "mobileManualOverviewCanvasDragPan", "mobileManualOverviewCanvasTapBlank"}},
    {'h', {"mobileManualBottomToolbar"}},
    {'b',
     {"mobileManualOverviewToolbarAllComponents", "mobileManualOverviewToolbarTapAdd",
      "mobileManualOverviewToolbarSupportedTypes"}},
    {'h', {"mobileManualPropertyPanel"}},
    {'b',
     {"mobileManualOverviewPropertySelected", "mobileManualOverviewPropertyNoSelection",
      "mobileManualOverviewPropertyPreciseEdit"}},
    {'t', {"mobileManualOverviewTouchTip"}},
};

const std::initializer_list<ManualStep> kFileManagement{
    {'p', {"mobileManualFileIntro"}},
    {'h', {"mobileManualDraftList"}},
    {'b',
     {"mobileManualFileDraftListAllDrafts", "mobileManualFileDraftListThumbnail",
      "mobileManualFileDraftListTapEdit", "mobileManualFileDraftListOpenMenu",
      "mobileManualFileDraftListRename", "mobileManualFileDraftListDuplicate",
      "mobileManualFileDraftListDelete"}},
    {'h', {"saveFile"}},
    {'b',
     {"mobileManualFileSaveOpenMore", "mobileManualFileSaveChooseSave", "mobileManualFileSaveChooseLocation",
      "mobileManualFileSaveSuccessToast"}},
    {'h', {"openFile"}},
    {'b',
     {"mobileManualFileOpenOpenMore", "mobileManualFileOpenChooseOpen", "mobileManualFileOpenChooseZnte",
      "mobileManualFileOpenLoadCanvas"}},
    {'h', {"mobileLabelEditorShareImage"}},
    {'b',
     {"mobileManualFileShareChoose", "mobileManualFileSharePng", "mobileManualFileShareApps",
      "mobileManualFileShareNoSelectionBox"}},
    {'t', {"mobileManualFileSaveBeforeOpenTip"}},
    {'h', {"mobileManualDraftFeatures"}},
    {'b',
     {"mobileManualDraftAutoTrack", "mobileManualDraftSaveOnBack", "mobileManualDraftAutoSaveBackground",
      "mobileManualDraftRestoreNextTime"}},
};

const std::initializer_list<ManualStep> kLabelSettings{
    {'p', {"mobileManualLabelSettingsIntro"}},
    {'h', {"mobileManualPaperParams"}},
    {'b', {"mobileManualLabelPaperWidthDesc", "mobileManualLabelLeftMarginDesc"}},
    {'h', {"labelSize"}},
    {'b', {"mobileManualLabelWidthDesc", "mobileManualLabelHeightDesc"}},
    {'h', {"mobileManualLabelShape"}},
    {'b',
     {"mobileManualLabelShapeRounded", "mobileManualLabelShapeRect", "mobileManualLabelShapeEllipse",
      "mobileManualLabelShapeDisplayOnly"}},
    {'h', {"mobileManualMultiColumnLabels"}},
    {'b',
     {"mobileManualMultiColumnCount", "mobileManualMultiColumnGap", "mobileManualMultiColumnPreview",
      "mobileManualMultiColumnPrintRow"}},
    {'h', {"DEF_LANG_PRINT_DIRECTION"}},
    {'b', {"mobileManualPrintDirectionNormal", "mobileManualPrintDirectionReverse"}},
    {'t', {"mobileManualLabelSizeChangeTip"}},
};

// Makes one element for each step, whatever the number of keys: kLabelSettings has 12 steps and
// gives 12 elements, five of them lists.
std::vector<ManualElement> buildFixedSection(const std::initializer_list<ManualStep> &steps) {
  std::vector<ManualElement> elements;
  for (const ManualStep &step : steps) {
    ManualElement element;
    if (step.kind == 'b') {
      element.kind = ManualElement::Kind::bulletList;
      for (const char *key : step.keys) {
        element.items << i18n::tr(QLatin1String(key));
      }
    } else {
      // Any kind other than 'b', 'p' and 'h' becomes a tip box, so a mistyped letter shows up as a
      // tip and not as an error.
      element.kind = step.kind == 'p'   ? ManualElement::Kind::paragraph
                     : step.kind == 'h' ? ManualElement::Kind::subtitle
                                        : ManualElement::Kind::tipBox;
      // Reads the first key without a check: a step that is not a list needs at least one, and
      // further keys are ignored.
      element.text = i18n::tr(QLatin1String(*step.keys.begin()));
    }
    elements.push_back(std::move(element));
  }
  return elements;
}

}  // namespace

// Bullets are gathered until something ends the list, and other elements are added at once. For
// example, the lines "p|Intro", "b|A", "b|B", "t|Tip" give a paragraph, one list with A and B, and
// a tip box.
std::vector<ManualElement> manual_markup::parse(const QString &markup) {
  std::vector<ManualElement> elements;
  QStringList pending;
  // Must run before any other element is added, or the list would land after text that follows it.
  // It does nothing when no bullet is waiting, so blank lines in a row make no empty lists.
  auto closeList = [&] {
    if (!pending.isEmpty()) {
      elements.push_back({ManualElement::Kind::bulletList, QString(), pending});
      pending.clear();
    }
  };
  for (const QString &raw : markup.split(QLatin1Char('\n'))) {
    // Trimming allows indented markup and removes the carriage return of Windows line ends.
    const QString line = raw.trimmed();
    if (line.isEmpty()) {
      // A blank line separates lists: "b|A", a blank line and "b|B" give two lists of one item
      // each.
      closeList();
      continue;
    }
    const QString tag = line.left(2);
    // Only the two tag characters are cut off, so a space after the bar stays in the text, and a
    // bare "p|" gives an empty paragraph.
    const QString rest = line.mid(2);
    if (tag == QLatin1String("b|")) {
      pending << rest;
    } else if (tag == QLatin1String("p|")) {
      closeList();
      elements.push_back({ManualElement::Kind::paragraph, rest, {}});
    } else if (tag == QLatin1String("h|")) {
      closeList();
      elements.push_back({ManualElement::Kind::subtitle, rest, {}});
    } else if (tag == QLatin1String("t|")) {
      closeList();
      elements.push_back({ManualElement::Kind::tipBox, rest, {}});
    }
    // Any other line shows nothing and leaves the pending list open.
  }
  // A list that ends the markup has no later line to close it and would be lost without this call.
  closeList();
  return elements;
}

std::vector<ManualElement> manual_markup::sectionContent(int sectionIndex) {
  switch (sectionIndex) {
    case 0:
      return buildFixedSection(kInterfaceOverview);
    case 1:
      return buildFixedSection(kFileManagement);
    case 2:
      return buildFixedSection(kLabelSettings);
    default:
      break;
  }
  // The default case also takes negative and too large indexes, so the range is checked before the
  // table is read. Indexes 0 to 2 have returned by now, so their null markup keys are never used.
  if (sectionIndex < 0 || sectionIndex >= kSectionCount) {
    return {};
  }
  return parse(i18n::tr(QLatin1String(kManualSections[size_t(sectionIndex)].markupKey)));
}

// An index out of range gives an empty string.
QString manual_markup::sectionTitleKey(int sectionIndex) {
  if (sectionIndex < 0 || sectionIndex >= kSectionCount) {
    return {};
  }
  return QLatin1String(kManualSections[size_t(sectionIndex)].titleKey);
}

QString manual_markup::sectionIconAsset(int sectionIndex) {
  if (sectionIndex < 0 || sectionIndex >= kSectionCount) {
    return {};
  }
  return QLatin1String(kManualSections[size_t(sectionIndex)].icon);
}
