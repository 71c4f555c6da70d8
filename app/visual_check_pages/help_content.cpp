/*
 * Holds the text of the help page as data and turns it into widgets. The build functions look up
 * translation keys and fill HelpItem and HelpSection values, which sections() puts in page order.
 * HelpContent walks that list once in its constructor: buildSection() makes the title and the
 * frame, and buildItem() picks a row layout by the item's kind. An item's kind therefore decides
 * both how it looks and which of its fields are read. The labels receive finished strings, looked
 * up while the page is being built.
 */
#include "visual_check_pages/help_content.h"

#include "i18n/app_localization.h"
#include "visual_check_pages/visual_area.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace help_content {

namespace {

using Pair = std::pair<const char *, const char *>;

// Keys are plain ASCII, so Latin-1 decoding is enough here; text with other characters has to be
// decoded another way, as the OCR tip is.
QString tr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// Turns key pairs into items of one kind, in the given order. Numbers go to flow steps alone and
// start at 1 in each call, so five pairs become "1" to "5"; with other kinds the number stays
// empty.
QList<HelpItem> items(ItemKind kind, std::initializer_list<Pair> keys) {
  QList<HelpItem> out;
  int n = 0;
  // The first key is the title, the second the text. Both have the same type, so the compiler does
  // not notice a swapped pair.
  for (const auto &[title, text] : keys) {
    HelpItem item;
    item.kind = kind;
    if (kind == ItemKind::flowStep)
      item.number = QString::number(++n);
    item.title = tr(title);
    item.text = tr(text);
    out << item;
  }
  return out;
}

// Translates the title key, but takes the tip as finished text: callers translate it themselves or
// pass a fixed one. Without a tip, buildSection() adds no tip box.
HelpSection section(const char *titleKey, QList<HelpItem> list, std::optional<QString> tip = std::nullopt) {
  return {tr(titleKey), std::move(list), std::move(tip)};
}

// Stays English in every language.
const char *const kOcrTip =
    "• OCR templates are stored on the printer; opening \"OCR Settings\" auto-reads and echoes them, and if "
    "reading fails a confirmation box warns that \"the echo may not match the config currently active on the "
    "printer\"\n"
    "• OCR templates are saved and restored together with \"Product Config\" and \"Import/Export Region "
    "Config\": the matching template is auto-applied when switching products, and if a config has no "
    "template "
    "the old template on the printer is cleared\n"
    "• Clicking \"Fetch Inspection Data\" also refreshes the OCR result for this label\n"
    "• When an OCR comparison fails, the inspection is also judged as failed, and it is handled (Allow / "
    "Mark "
    "Defective & Reprint / Discard) the same as a regular inspection failure";

// The order of the pairs gives the step numbers, so moving or inserting one renumbers those after
// it.
HelpSection buildOperationGuide() {
  return section(
      "visualCheckOperationGuide",
      items(ItemKind::flowStep, {{"visualCheckHelpFetchData", "visualCheckHelpFetchDataDesc"},
                                 {"visualCheckHelpViewResults", "visualCheckHelpViewResultsDesc"},
                                 {"visualCheckHelpInspectRegions", "visualCheckHelpInspectRegionsDesc"},
                                 {"visualCheckHelpAdjustView", "visualCheckHelpAdjustViewDesc"},
                                 {"visualCheckHelpHandleIssues", "visualCheckHelpHandleIssuesDesc"}}));
}

// The toolbar kind is chosen for its look, a dot beside a title and a text; these entries are not
// toolbar buttons.
HelpSection buildFeaturesSection() {
  return section(
      "visualCheckFeatures",
      items(ItemKind::toolbar,
            {{"visualCheckHelpRegionTypeFilterBar", "visualCheckHelpRegionTypeFilterBarDesc"},
             {"visualCheckHelpRegionActionModeMenu", "visualCheckHelpRegionActionModeMenuDesc"},
             {"visualCheckHelpImageRotationZoomControls", "visualCheckHelpImageRotationZoomControlsDesc"}}));
}

// Display order is the order of the pairs. No numbers are given, so entries can be moved without
// changing any other row.
HelpSection buildToolbarSection() {
  return section("visualCheckToolbarButtons",
                 items(ItemKind::toolbar,
                       {{"visualCheckHelpClearRegionConfig", "visualCheckHelpClearRegionConfigDesc"},
                        {"visualCheckHelpImportRegionConfig", "visualCheckHelpImportRegionConfigDesc"},
                        {"visualCheckHelpExportRegionConfig", "visualCheckHelpExportRegionConfigDesc"},
                        {"visualCheckSaveFailedImagesOnly", "visualCheckHelpFailedImagesOnlyDesc"},
                        {"visualCheckLightCalibration", "visualCheckHelpLightCalibrationDesc"},
                        {"visualCheckFetchInspectionData", "visualCheckHelpFetchInspectionDataDesc"},
                        {"visualCheckHelpOcrSettings", "visualCheckHelpOcrSettingsDesc"},
                        {"visualCheckHelpStorageSettings", "visualCheckHelpStorageSettingsDesc"},
                        {"visualCheckProductConfig", "visualCheckHelpProductConfigDesc"},
                        {"visualCheckPreferences", "visualCheckHelpPreferencesDesc"}}));
}

// The introduction is made by hand because it has a text but no title, and items() always looks up
// both. It is put in front of the list, so it becomes the first row in the panel.
HelpSection buildFailedDialogSection() {
  HelpItem intro;
  intro.kind = ItemKind::introduction;
  intro.text = tr("visualCheckHelpFailedDialogIntro");
  return section(
      "visualCheckFailureDialog",
      QList<HelpItem>{intro} +
          items(ItemKind::toolbar,
                {{"visualCheckAccept", "visualCheckHelpAllowDesc"},
                 {"visualCheckHelpMarkDefectiveReprint", "visualCheckHelpMarkDefectiveReprintDesc"},
                 {"visualCheckDiscard", "visualCheckHelpDiscardDesc"},
                 {"visualCheckHelpViewDetailsN", "visualCheckHelpViewDetailsNDesc"},
                 {"visualCheckHelpOcrFailBadge", "visualCheckHelpOcrFailBadgeDesc"},
                 {"visualCheckMinimize", "visualCheckHelpMinimizeDesc"}}));
}

// One card per region type. The table holds translation keys, and the loop below turns them into
// items; the colour serves both the swatch and the caption beside it.
HelpSection buildRectanglesSection() {
  struct Card {
    const char *name;
    const char *caption;
    const char *description;
    const char *interaction;
    QRgb color;
  };
  constexpr QRgb kOrange = 0xFFFF9800;
  constexpr QRgb kWhite = 0xFFFFFFFF;
  // Four of the colours come from visual_area, so a change there shows up in the help as well;
  // white and orange are set here.
  const Card cards[] = {
      {"visualCheckAdhesion", "visualCheckHelpGreen", "visualCheckHelpAdhesionDesc",
       "visualCheckHelpAdhesionInteraction", visual_area::GreenRgb},
      {"visualCheckAccepted", "visualCheckHelpGray", "visualCheckHelpAcceptedDesc",
       "visualCheckHelpAcceptedInteraction", visual_area::GreyRgb},
      {"visualCheckBarcode", "visualCheckHelpBlue", "visualCheckHelpBarcodeDesc",
       "visualCheckHelpBarcodeInteraction", visual_area::BlueRgb},
      // Drawn black on the image; a black swatch would vanish on the dark card.
      {"visualCheckSkipCheck", "visualCheckHelpBlackBorder", "visualCheckHelpNoDetectDesc",
       "visualCheckHelpNoDetectInteraction", kWhite},
      {"visualCheckHelpOcrRegionInMode", "visualCheckHelpOcrColors", "visualCheckHelpOcrRegionDesc",
       "visualCheckHelpOcrRegionInteraction", kOrange},
      {"visualCheckErrors", "visualCheckHelpRed", "visualCheckHelpErrorDesc",
       "visualCheckHelpPreviewComparison", visual_area::RedRgb},
  };
  QList<HelpItem> list;
  for (const Card &card : cards) {
    HelpItem item;
    // The kind of a section's first item decides about the panel: with rectangle first,
    // buildSection() leaves it out and each item brings its own card.
    item.kind = ItemKind::rectangle;
    item.title = tr(card.name);
    item.colorCaption = tr(card.caption);
    item.text = tr(card.description);
    item.interaction = tr(card.interaction);
    // fromRgba() keeps the alpha byte of the value, whereas QColor's constructor from a QRgb
    // ignores it.
    item.color = QColor::fromRgba(card.color);
    list << item;
  }
  return section("visualCheckRectangleRegionTypes", list);
}

// Four numbered steps followed by a translated tip, which ends up in the same panel below the last
// step.
HelpSection buildUserAdhesionFlow() {
  return section("visualCheckAcceptedWorkflow",
                 items(ItemKind::flowStep,
                       {{"visualCheckHelpIdentifyGrayRegions", "visualCheckHelpIdentifyGrayRegionsDesc"},
                        {"visualCheckHelpCheckRegionStatus", "visualCheckHelpCheckRegionStatusDesc"},
                        {"visualCheckHelpToggleDetectionStatus", "visualCheckHelpToggleDetectionStatusDesc"},
                        {"visualCheckHelpConfirmChange", "visualCheckHelpConfirmChangeDesc"}}),
                 tr("visualCheckHelpAcceptedWorkflowTip"));
}

// The titles for dragging and confirming use the same keys as in buildNoVerifySection(); only
// their descriptions differ. Rewording such a title changes both sections.
HelpSection buildAddAcceptedFlow() {
  return section("visualCheckManualAcceptedRegions",
                 items(ItemKind::flowStep,
                       {{"visualCheckHelpSwitchAddAccepted", "visualCheckHelpSwitchAddAcceptedDesc"},
                        {"visualCheckHelpDragSelection", "visualCheckHelpDragAcceptedSelectionDesc"},
                        {"visualCheckHelpConfirmAddition", "visualCheckHelpConfirmAcceptedAdditionDesc"},
                        {"visualCheckHelpDeleteAddedAccepted", "visualCheckHelpDeleteAddedAcceptedDesc"}}),
                 tr("visualCheckHelpAddAcceptedTip"));
}

// Built like buildAddAcceptedFlow(), with its own descriptions behind the two shared title keys.
// Numbering starts at 1 again, because each call of items() counts for itself.
HelpSection buildNoVerifySection() {
  return section("visualCheckNoDetectRegionTypes",
                 items(ItemKind::flowStep,
                       {{"visualCheckHelpSwitchAddNoDetect", "visualCheckHelpSwitchAddNoDetectDesc"},
                        {"visualCheckHelpDragSelection", "visualCheckHelpDragNoDetectSelectionDesc"},
                        {"visualCheckHelpConfirmAddition", "visualCheckHelpConfirmNoDetectAdditionDesc"},
                        {"visualCheckHelpDeleteNoDetect", "visualCheckHelpDeleteNoDetectDesc"}}),
                 tr("visualCheckHelpNoDetectTip"));
}

// The steps are translated, the tip is not. The tip contains bullet characters, which Latin-1
// lacks, so it is decoded as UTF-8 and does not go through tr(). Its line breaks survive because
// helpText() shows plain text.
HelpSection buildOcrSection() {
  return section("visualCheckOcrRecognitionComparison",
                 items(ItemKind::flowStep,
                       {{"visualCheckHelpOpenOcrSettings", "visualCheckHelpOpenOcrSettingsDesc"},
                        {"visualCheckHelpDrawRecognitionBoxes", "visualCheckHelpDrawRecognitionBoxesDesc"},
                        {"visualCheckHelpSetRegionRoles", "visualCheckHelpSetRegionRolesDesc"},
                        {"visualCheckHelpConfirmApplyTemplate", "visualCheckHelpConfirmApplyTemplateDesc"},
                        {"visualCheckHelpViewResultsOcrMode", "visualCheckHelpViewResultsOcrModeDesc"},
                        {"visualCheckHelpErrorAlerts", "visualCheckHelpErrorAlertsDesc"}}),
                 QString::fromUtf8(kOcrTip));
}

// Rows of a label and one or two states. The states stay separate in the item and are joined only
// when the row is built.
HelpSection buildStatusSection() {
  struct Row {
    const char *label;
    const char *first;
    const char *second;  // may be null
  };
  const Row rows[] = {
      {"visualCheckHelpConnection", "visualCheckHelpConnected", "visualCheckHelpDisconnected"},
      {"visualCheckHelpButton", "visualCheckHelpButtonNormal", "visualCheckHelpButtonDisabled"},
      {"visualCheckHelpRegion", "visualCheckHelpNeedsDetection", "visualCheckHelpAcceptedStatus"},
      {"visualCheckAdhesion", "visualCheckHelpDetectionIgnored", "visualCheckHelpDetectionRestored"},
      {"visualCheckSkipCheck", "visualCheckHelpFullySkipped", "visualCheckHelpRightClickDelete"},
      {"visualCheckHelpOcrModeRegion", "visualCheckHelpOcrModeColor1", "visualCheckHelpOcrModeColor2"},
      {"visualCheckErrors", "visualCheckHelpRedError", nullptr},
  };
  QList<HelpItem> list;
  for (const Row &row : rows) {
    HelpItem item;
    item.kind = ItemKind::statusRow;
    item.title = tr(row.label);
    item.text = tr(row.first);
    // tr() must not get the null pointer; the empty string used instead makes statusText() leave
    // out the separator.
    item.second = row.second ? tr(row.second) : QString();
    list << item;
  }
  return section("visualCheckStatusIndicators", list);
}

// Notes carry a text and no title, since _buildNoteItem() is given nothing else. That is why the
// list is filled here and not through items(), which expects pairs.
HelpSection buildNotesSection() {
  QList<HelpItem> list;
  for (const char *key : {"visualCheckHelpNoteFetchClearsState", "visualCheckHelpNoteAcceptedToggle",
                          "visualCheckHelpNoteFailedOnly", "visualCheckHelpNoteFailedOnlySaved",
                          "visualCheckHelpNoteAutoFit", "visualCheckHelpNotePrompts"}) {
    HelpItem item;
    item.kind = ItemKind::note;
    item.text = tr(key);
    list << item;
  }
  return section("visualCheckNotes", list);
}

// Two ways of filling one list: the fixed key captions skip the translation and are added one by
// one, the remaining captions are translated by items(). All share the shortcut kind and so look
// alike.
HelpSection buildShortcutsSection() {
  QList<HelpItem> list;
  // The two key captions are fixed, the same in every language.
  for (const auto &[caption, key] :
       {std::pair{"Ctrl + +", "visualCheckHelpZoomIn"}, std::pair{"Ctrl + -", "visualCheckHelpZoomOut"}}) {
    HelpItem item;
    item.kind = ItemKind::shortcut;
    item.title = QString::fromLatin1(caption);
    item.text = tr(key);
    list << item;
  }
  // Appends the whole list, so these rows follow the two zoom keys.
  list << items(ItemKind::shortcut,
                {{"visualCheckHelpClickPercentage", "visualCheckHelpResetInitialFit"},
                 {"visualCheckHelpDragSlider", "visualCheckHelpAdjustZoomPrecisely"},
                 {"visualCheckHelpClickFilterButton", "visualCheckHelpFilterButtonDesc"},
                 {"visualCheckHelpLeftClickRegion", "visualCheckHelpCompareTemplateActual"},
                 {"visualCheckHelpRightClickRegion", "visualCheckHelpRightClickRegionDesc"}});
  return section("visualCheckKeyboardShortcuts", list);
}

// The title is the problem and the text its remedy; _buildTroubleshootingItem() passes them on in
// that order.
HelpSection buildTroubleshootingSection() {
  return section(
      "visualCheckTroubleshooting",
      items(ItemKind::troubleshooting,
            {{"visualCheckHelpCannotFetchData", "visualCheckHelpCannotFetchDataDesc"},
             {"visualCheckHelpRegionsDisplayIncorrectly", "visualCheckHelpRegionsDisplayIncorrectlyDesc"},
             {"visualCheckHelpSendFailed", "visualCheckHelpSendFailedDesc"},
             {"visualCheckHelpCannotFindProblemRegion", "visualCheckHelpCannotFindProblemRegionDesc"}}));
}

}  // namespace

// The order here is the order on the page. Each call builds the list anew and looks the texts up
// again, so the result should be kept where it is needed more than once.
QList<HelpSection> sections() {
  return {buildOperationGuide(),        buildFeaturesSection(),   buildToolbarSection(),
          buildFailedDialogSection(),   buildRectanglesSection(), buildUserAdhesionFlow(),
          buildAddAcceptedFlow(),       buildNoVerifySection(),   buildOcrSection(),
          buildStatusSection(),         buildNotesSection(),      buildShortcutsSection(),
          buildTroubleshootingSection()};
}

// "A" and "B" give "A | B"; "A" with an empty second text gives just "A".
QString statusText(const QString &first, const QString &second) {
  return second.isEmpty() ? first : first + QStringLiteral(" | ") + second;
}

}  // namespace help_content

namespace {

constexpr QRgb kHelpText = 0xFFE6E6E6;
constexpr QRgb kHelpSubtle = 0xFFB0B0B0;
constexpr QRgb kHelpAccent = 0xFF1E88E5;

QString rgbText(QRgb rgb) {
  // The mask removes the alpha byte, and the padding keeps leading zeros, so the result has six
  // digits: 0xFF1E88E5 becomes "#1e88e5" and 0xFF00000A becomes "#00000a".
  return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// The common label of the page. A size of 14 with kHelpText and bold gives "color: #e6e6e6;
// font-size: 14px; font-weight: 600;". Callers that leave out the parent must put the label into a
// layout, which then gives it one.
QLabel *helpText(const QString &text, int px, QRgb color, bool bold = false, QWidget *parent = nullptr) {
  auto *label = new QLabel(text, parent);
  // Without this, QLabel guesses the format, and a text that looks like markup would be rendered
  // as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; %3")
                           .arg(rgbText(color))
                           .arg(px)
                           .arg(bold ? QStringLiteral("font-weight: 600;") : QString()));
  return label;
}

// A row: a fixed lead (badge, dot, key cap, column) and a column of texts beside it.
QWidget *leadRow(QWidget *lead, QWidget *body, Qt::Alignment leadAlign = Qt::AlignTop) {
  // Lead and body may arrive without a parent: adding them to the row's layout makes the row their
  // owner. The row itself has none yet and relies on the caller's layout.
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(lead, 0, leadAlign);
  // The stretch of 1 against 0 gives the spare width to the texts, while the lead keeps its own.
  layout->addWidget(body, 1);
  return row;
}

// The title is larger, bold and brighter than the text. Both wrap, so the height of the box
// depends on its width.
QWidget *titleAndText(const QString &title, const QString &text) {
  auto *box = new QWidget;
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(3);
  column->addWidget(helpText(title, 14, kHelpText, true, box));
  column->addWidget(helpText(text, 13, kHelpSubtle, false, box));
  return box;
}

// The selector names the object because QLabel is itself a QFrame: a plain QFrame rule would draw
// the border and background around each label inside as well. The object name must therefore be
// usable as a style sheet id, without spaces.
QFrame *panel(const QString &objectName, QRgb background) {
  auto *frame = new QFrame;
  frame->setObjectName(objectName);
  frame->setStyleSheet(
      QStringLiteral("QFrame#%1 { background: %2; border: 1px solid #4A4A4A; border-radius: 8px; }")
          .arg(objectName, rgbText(background)));
  return frame;
}

}  // namespace

// Builds the whole page at once. Each section comes back without a parent and is taken over by the
// column, so the page owns it from then on.
HelpContent::HelpContent(QWidget *parent) : QWidget(parent) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  for (const help_content::HelpSection &section : help_content::sections())
    column->addWidget(buildSection(section));
}

QWidget *HelpContent::buildSection(const help_content::HelpSection &section) {
  auto *box = new QWidget;
  box->setObjectName(QStringLiteral("helpSection"));
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 6, 0, 6);
  column->setSpacing(8);
  column->addWidget(_buildSectionTitle(section.title));
  // Only the first item is looked at, so a section should not mix rectangles with other kinds. An
  // empty section counts as not made of cards and gets a panel.
  const bool cards = !section.items.isEmpty() && section.items[0].kind == help_content::ItemKind::rectangle;
  // Points at the column or, with a panel, at the layout inside it. The loop and the tip below can
  // then add their widgets without knowing which one it is.
  QVBoxLayout *items = column;
  if (!cards) {
    // Every section but the region types lies in one bordered panel.
    QFrame *frame = panel(QStringLiteral("helpPanel"), 0xFF343332);
    items = new QVBoxLayout(frame);
    items->setContentsMargins(14, 12, 14, 12);
    items->setSpacing(10);
    column->addWidget(frame);
  }
  for (const help_content::HelpItem &item : section.items)
    items->addWidget(buildItem(item));
  if (section.tip)
    items->addWidget(_buildTipBox(*section.tip));
  return box;
}

// Hands each row builder just the fields its kind uses; fields that a kind does not read can stay
// empty. A new kind needs a case here and a place where its fields are filled.
QWidget *HelpContent::buildItem(const help_content::HelpItem &item) {
  using help_content::ItemKind;
  switch (item.kind) {
    case ItemKind::introduction:
      return _buildIntroduction(item.text);
    case ItemKind::flowStep:
      return _buildFlowStepItem(item.number, item.title, item.text);
    case ItemKind::toolbar:
      return _buildToolbarItem(item.title, item.text);
    case ItemKind::rectangle:
      return _buildRectangleItem(item.title, item.colorCaption, item.text, item.interaction, item.color);
    case ItemKind::statusRow:
      return _buildStatusRow(item.title, item.text, item.second);
    case ItemKind::shortcut:
      return _buildShortcutItem(item.title, item.text);
    case ItemKind::note:
      return _buildNoteItem(item.text);
    case ItemKind::troubleshooting:
      return _buildTroubleshootingItem(item.title, item.text);
  }
  // Reached only by a value that has no case above: its text is shown as a note, its title is
  // dropped.
  return _buildNoteItem(item.text);
}

QWidget *HelpContent::_buildSectionTitle(const QString &title) {
  QLabel *label = helpText(title, 18, 0xFFFFFFFF, true);
  label->setObjectName(QStringLiteral("helpSectionTitle"));
  return label;
}

// The number arrives as text from items() and is shown as it is. The badge is a fixed 22 by 22, so
// titles line up from step to step as long as the number fits.
QWidget *HelpContent::_buildFlowStepItem(const QString &number, const QString &title,
                                         const QString &description) {
  auto *badge = new QLabel(number);
  badge->setObjectName(QStringLiteral("helpStepNumber"));
  badge->setAlignment(Qt::AlignCenter);
  badge->setFixedSize(22, 22);
  badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 6px; font-size: 12px; "
                                      "font-weight: 600;")
                           .arg(rgbText(kHelpAccent)));
  return leadRow(badge, titleAndText(title, description));
}

QWidget *HelpContent::_buildToolbarItem(const QString &title, const QString &description) {
  auto *dot = new QWidget;
  dot->setFixedSize(6, 6);
  // A radius of 3 on a 6 by 6 square makes it a full circle.
  dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(rgbText(kHelpAccent)));
  // The dot sits by the title's first line.
  auto *lead = new QWidget;
  // The holder is 20 high and the dot 6, so an offset of 7 leaves 7 below and centres it: 7 + 6 +
  // 7 = 20.
  lead->setFixedSize(6, 20);
  // Must come before the move, because setParent() puts the widget at (0, 0) of its new parent.
  dot->setParent(lead);
  dot->move(0, 7);
  return leadRow(lead, titleAndText(title, description));
}

HelpContent::Swatch::Swatch(QColor color, QWidget *parent) : QWidget(parent), _color(std::move(color)) {
  setObjectName(QStringLiteral("helpSwatch"));
  setFixedSize(16, 16);
}

void HelpContent::Swatch::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // The alpha is changed on a copy, so the border below is still drawn in the unchanged colour
  // over the faint fill.
  QColor fill = _color;
  fill.setAlphaF(0.3f);
  p.fillRect(rect(), fill);
  p.setPen(QPen(_color, 2));
  p.setBrush(Qt::NoBrush);
  // The 2 px pen is centred on the path, so a path 1 px inside covers pixels 0 and 1 and nothing
  // is cut off at the widget's edge.
  p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

// A card of its own for each region type: swatch, name and colour caption on the first line, then
// the description and, smaller and greyer, the interaction.
QWidget *HelpContent::_buildRectangleItem(const QString &name, const QString &colorCaption,
                                          const QString &description, const QString &interaction,
                                          const QColor &color) {
  QFrame *card = panel(QStringLiteral("helpCard"), 0xFF343332);
  auto *column = new QVBoxLayout(card);
  column->setContentsMargins(14, 10, 14, 10);
  column->setSpacing(5);
  auto *first = new QHBoxLayout;
  first->setSpacing(8);
  first->addWidget(new Swatch(color, card));
  QLabel *nameLabel = helpText(name, 14, kHelpText, true, card);
  // Name and caption stay on one line at their natural width; the stretch after them takes the
  // rest and keeps them on the left.
  nameLabel->setWordWrap(false);
  first->addWidget(nameLabel);
  // The caption is written in the region's colour, without its alpha, so that colour has to be
  // readable on the dark card.
  QLabel *caption = helpText(colorCaption, 13, color.rgba(), false, card);
  caption->setObjectName(QStringLiteral("helpColorCaption"));
  caption->setWordWrap(false);
  first->addWidget(caption);
  first->addStretch(1);
  column->addLayout(first);
  column->addWidget(helpText(description, 13, kHelpText, false, card));
  column->addWidget(helpText(interaction, 12, 0xFF9E9E9E, false, card));
  return card;
}

QWidget *HelpContent::_buildStatusRow(const QString &label, const QString &first, const QString &second) {
  QLabel *name = helpText(label, 13, kHelpText, true);
  // The fixed width makes the state texts of all rows start at the same place. A longer label
  // wraps inside its 100 px.
  name->setFixedWidth(100);
  QLabel *state = helpText(help_content::statusText(first, second), 13, kHelpSubtle);
  state->setObjectName(QStringLiteral("helpStatusText"));
  return leadRow(name, state);
}

// The caption is drawn as a key cap, whether it is a key combination or a mouse action. Unlike the
// other rows, the lead is centred vertically, so the cap sits at the middle of a description that
// wraps.
QWidget *HelpContent::_buildShortcutItem(const QString &caption, const QString &description) {
  auto *cap = new QLabel(caption);
  cap->setObjectName(QStringLiteral("helpKeyCap"));
  cap->setTextFormat(Qt::PlainText);
  cap->setStyleSheet(
      QStringLiteral("color: #F0F0F0; background: #555555; border: 1px solid #6A6A6A; border-radius: 4px; "
                     "padding: 2px 8px; font-size: 12px; font-family: monospace;"));
  return leadRow(cap, helpText(description, 13, kHelpSubtle), Qt::AlignVCenter);
}

QWidget *HelpContent::_buildNoteItem(const QString &text) {
  return helpText(text, 13, kHelpSubtle);
}

QWidget *HelpContent::_buildTroubleshootingItem(const QString &problem, const QString &remedy) {
  return titleAndText(problem, remedy);
}

QWidget *HelpContent::_buildIntroduction(const QString &text) {
  return helpText(text, 13, kHelpText);
}

// Called only for sections with a tip. The heading is translated here, the tip is shown as it
// comes, and the box has a darker background than the panel around it.
QWidget *HelpContent::_buildTipBox(const QString &tip) {
  QFrame *box = panel(QStringLiteral("helpTip"), 0xFF262524);
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(6);
  column->addWidget(helpText(i18n::tr(QStringLiteral("visualCheckHelpTip")), 13, 0xFFFFC107, true, box));
  QLabel *text = helpText(tip, 13, kHelpSubtle, false, box);
  text->setObjectName(QStringLiteral("helpTipText"));
  column->addWidget(text);
  return box;
}
