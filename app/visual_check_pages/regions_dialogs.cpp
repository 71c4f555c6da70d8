/*
 * Builds two region dialogs on SettingsOverlay and holds the naming rules for region files. Both
 * constructors take a finished result, turn it into rows of glyph and text inside a scroll area,
 * add a Close button and call present() last. The small helpers above them choose glyphs, colours
 * and texts, so the dialogs themselves hold layout only. Later height changes go through
 * fitToWindow, which resizes the scroll area alone and leaves the header and the button whole.
 */
#include "visual_check_pages/regions_dialogs.h"

#include "i18n/app_localization.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace visual_check {

namespace {

// Kept in lower case because it is compared with names that were lower-cased first.
const QString kZntv = QStringLiteral(".zntv");

constexpr QRgb kRegionsGreen = 0xFF4CAF50;
constexpr QRgb kRegionsRed = 0xFFE53935;
constexpr QRgb kRegionsOrange = 0xFFFF9800;
constexpr QRgb kRegionsAmber = 0xFFFFC107;
constexpr QRgb kRegionsGrey = 0xFF9E9E9E;

// Style sheets want text, so the number becomes "#rrggbb": 0xFF4CAF50 gives "#4caf50". The alpha
// byte is dropped.
QString regionsColour(QRgb rgb) {
  return QColor::fromRgb(rgb).name();
}

// A status glyph in its colour, the width of the widest so the rows line up.
QLabel *regionsIcon(const QString &glyph, QRgb rgb, int px, QWidget *parent) {
  auto *icon = new QLabel(glyph, parent);
  icon->setStyleSheet(
      QStringLiteral("color: %1; font-size: %2px; font-weight: bold;").arg(regionsColour(rgb)).arg(px));
  // The width depends on px alone and not on the glyph, so a 16 px icon takes 24 px whichever sign
  // it shows, and the texts beside it start at the same x.
  icon->setFixedWidth(px + 8);
  icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return icon;
}

QPushButton *regionsCloseButton(QWidget *parent) {
  auto *close = new QPushButton(i18n::tr(QStringLiteral("visualCheckClose")), parent);
  close->setCursor(Qt::PointingHandCursor);
  close->setMinimumHeight(30);
  close->setStyleSheet(
      QStringLiteral("QPushButton { color: white; background: #2196F3; border: none; "
                     "border-radius: 4px; padding: 4px 18px; }"));
  return close;
}

// The scroll area takes ownership of content, so callers create it without a parent. Being
// resizable, it gives the content its own width, which lets long labels wrap instead of running
// off sideways where no scroll bar would reach them.
QScrollArea *regionsScroll(QWidget *content, QWidget *parent) {
  auto *scroll = new QScrollArea(parent);
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea { background: transparent; } "
                     "QScrollArea > QWidget > QWidget { background: transparent; }"));
  return scroll;
}

// The scroll area as high as its rows, at most the share of the window given.
void fitRegionsScroll(QScrollArea *scroll, int windowHeight, double share) {
  // The member is null until the constructor has built the scroll area, so an earlier call does
  // nothing.
  if (!scroll || !scroll->widget())
    return;
  const int wanted = scroll->widget()->sizeHint().height();
  // With a window 600 high and a share of 0.55 the limit is 330: rows needing 200 get 200, rows
  // needing 700 get 330 and scroll. The floor of 40 is applied last, so it wins over the share in
  // a very low window.
  scroll->setFixedHeight(std::max(40, std::min(wanted, int(windowHeight * share))));
}

struct RowLook {
  QString glyph;
  QRgb rgb;
};

// There is no default case, so a compiler can warn when a new status is added. The unverified
// status, and any value outside the list, ends at the warning sign below the switch and never at
// the tick.
RowLook rowLook(CompareStatus status) {
  switch (status) {
    case CompareStatus::pass:
      return {QStringLiteral("✓"), kRegionsGreen};
    case CompareStatus::fail:
      return {QStringLiteral("✗"), kRegionsRed};
    case CompareStatus::notConfigured:
      return {QStringLiteral("−"), kRegionsGrey};
    case CompareStatus::unverified:
      break;
  }
  return {QStringLiteral("⚠"), kRegionsOrange};
}

// The two statuses without a real comparison get a fixed translated text. Pass and fail show the
// detail of the row itself, which may be empty; the report then leaves the second line out.
QString rowDetail(const FeatureCompare &row) {
  switch (row.status) {
    case CompareStatus::notConfigured:
      return i18n::tr(QStringLiteral("visualCheckFeatureNotConfigured"));
    case CompareStatus::unverified:
      return i18n::tr(QStringLiteral("visualCheckFeatureReadbackUnavailable"));
    case CompareStatus::pass:
    case CompareStatus::fail:
      break;
  }
  return row.detail;  // a diagnostic, never translated
}

// Empty when no step is recorded as failed or when the step has no label key. Callers must cope
// with that: the title simply loses its "@step" and the list still gets its line.
QString failedStepLabel(const ImportReplayResult &result) {
  return result.failedStep && !result.failedStep->labelKey.isEmpty() ? i18n::tr(result.failedStep->labelKey)
                                                                     : QString();
}

// The text is taken by value, so the replacement works on a private copy. Each "@step" in it is
// replaced, and a translation without one comes back unchanged.
QString withStep(QString text, const QString &step) {
  return text.replace(QStringLiteral("@step"), step);
}

}  // namespace

namespace regions_dialog_width {

// A window 400 wide gives a card of 360; at 600 the share would be 540, so MaxWidth caps it at
// 440.
int forWindow(int windowWidth) {
  return std::min(MaxWidth, int(windowWidth * 0.9));
}

}  // namespace regions_dialog_width

namespace regions_files {

// Only the test uses the lower-cased copy; the path keeps the case the user typed. "a.ZNTV" stays
// as it is, while "a.txt" becomes "a.txt.zntv", since another ending is not replaced.
QString exportPath(const QString &chosen) {
  return chosen.toLower().endsWith(kZntv) ? chosen : chosen + kZntv;
}

// The ending is cut by length, so its case does not matter and earlier dots survive:
// "dir/Label.v2.ZNTV" gives "Label.v2". Only one ending goes: "a.zntv.zntv" gives "a.zntv".
QString productNameOf(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  return name.toLower().endsWith(kZntv) ? name.left(name.size() - kZntv.size()) : name;
}

}  // namespace regions_files

ConsistencyReportDialog::ConsistencyReportDialog(QWidget *window, const ConsistencyReport &report)
    : SettingsOverlay(window, i18n::tr(QStringLiteral("visualCheckConsistencyReportTitle")), false) {
  const bool ok = report.allOk();
  _icon = regionsIcon(ok ? QStringLiteral("✓") : QStringLiteral("!"), ok ? kRegionsGreen : kRegionsOrange, 20,
                      card());
  // The object name records which of the two states the icon shows, so it can be told without
  // comparing glyphs.
  _icon->setObjectName(ok ? QStringLiteral("regionsReportOk") : QStringLiteral("regionsReportWarn"));
  header()->insertWidget(0, _icon);

  QString summary;
  // The order matters: mismatches outrank unverified rows. With two mismatches and one unverified
  // row the text counts the two; the unverified count is used only when nothing mismatched.
  if (ok)
    summary = i18n::tr(QStringLiteral("visualCheckConsistencyAllPass"));
  else if (report.mismatchCount() == 0)
    summary = i18n::tr(QStringLiteral("visualCheckConsistencyUnverified"))
                  .replace(QStringLiteral("@count"), QString::number(report.unverifiedCount()));
  else
    summary = i18n::tr(QStringLiteral("visualCheckConsistencyMismatch"))
                  .replace(QStringLiteral("@count"), QString::number(report.mismatchCount()));
  _summary = settings_look::settingsText(summary, 14, true, card());
  // The colour is appended to the sheet the label already has, because setStyleSheet replaces the
  // whole sheet and would drop the rest of its look.
  _summary->setStyleSheet(
      _summary->styleSheet() +
      QStringLiteral(" color: %1;").arg(regionsColour(ok ? kRegionsGreen : kRegionsAmber)));
  body()->addWidget(_summary);

  auto *rows = new QWidget;
  auto *list = new QVBoxLayout(rows);
  list->setContentsMargins(0, 0, 4, 0);
  list->setSpacing(6);
  for (qsizetype i = 0; i < report.rows.size(); ++i) {
    const FeatureCompare &row = report.rows[i];
    // A divider goes before each row but the first, so three rows get two dividers and none trails
    // at the end.
    if (i > 0) {
      auto *divider = new QFrame(rows);
      divider->setFrameShape(QFrame::HLine);
      divider->setStyleSheet(QStringLiteral("color: #4A4946;"));
      list->addWidget(divider);
    }
    auto *line = new QHBoxLayout;
    const RowLook look = rowLook(row.status);
    line->addWidget(regionsIcon(look.glyph, look.rgb, 16, rows));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(settings_look::settingsText(i18n::tr(row.labelKey), 14, false, rows));
    const QString detail = rowDetail(row);
    if (!detail.isEmpty()) {
      QLabel *d = settings_look::settingsText(detail, 12, false, rows);
      d->setStyleSheet(d->styleSheet() + QStringLiteral(" color: #AAAAAA;"));
      texts->addWidget(d);
    }
    line->addLayout(texts, 1);
    list->addLayout(line);
  }
  // The stretch takes spare height, so a short list stays at the top instead of spreading out.
  list->addStretch(1);
  _scroll = regionsScroll(rows, card());
  body()->addWidget(_scroll);

  _close = regionsCloseButton(card());
  connect(_close, &QPushButton::clicked, this, &SettingsOverlay::closeOverlay);
  body()->addWidget(_close, 0, Qt::AlignRight);
  // This comes last because fitToWindow has nothing to size until _scroll is set.
  present();
}

void ConsistencyReportDialog::fitToWindow(int windowHeight) {
  fitRegionsScroll(_scroll, windowHeight, 0.55);
}

// The title goes to the base constructor, before the members of this class exist, so it is
// composed by free functions from the result alone.
ImportPartialFailureDialog::ImportPartialFailureDialog(QWidget *window, const ImportReplayResult &result)
    : SettingsOverlay(
          window,
          withStep(i18n::tr(QStringLiteral("visualCheckImportReplayFailed")), failedStepLabel(result)),
          false) {
  header()->insertWidget(0, regionsIcon(QStringLiteral("⚠"), kRegionsOrange, 20, card()));

  auto *content = new QWidget;
  auto *lines = new QVBoxLayout(content);
  lines->setContentsMargins(0, 0, 4, 0);
  lines->setSpacing(6);
  lines->addWidget(settings_look::settingsText(i18n::tr(QStringLiteral("visualCheckImportPartialWarn")), 13,
                                               false, content));
  // Adds the visible row and its plain text together, so stepLines() cannot drift from what is on
  // screen. The lambda captures by reference and must not outlive the constructor.
  const auto addLine = [&](bool done, const QString &label) {
    auto *line = new QHBoxLayout;
    line->addWidget(regionsIcon(done ? QStringLiteral("✓") : QStringLiteral("✗"),
                                done ? kRegionsGreen : kRegionsRed, 14, content));
    line->addWidget(settings_look::settingsText(label, 13, false, content), 1);
    lines->addLayout(line);
    _lines << (done ? QStringLiteral("✓ ") : QStringLiteral("✗ ")) + label;
  };
  // Completed steps go first and the failed one after them, so the last entry of _lines is the
  // failed step; two completed steps give three entries.
  for (const ReplayStep &step : result.completed)
    addLine(true, i18n::tr(step.labelKey));
  addLine(false, failedStepLabel(result));  // present even without a label
  lines->addStretch(1);
  _scroll = regionsScroll(content, card());
  body()->addWidget(_scroll);

  _close = regionsCloseButton(card());
  connect(_close, &QPushButton::clicked, this, &SettingsOverlay::closeOverlay);
  body()->addWidget(_close, 0, Qt::AlignRight);
  present();
}

// The share is smaller than in the consistency report: a window 600 high allows 270 for the lines.
void ImportPartialFailureDialog::fitToWindow(int windowHeight) {
  fitRegionsScroll(_scroll, windowHeight, 0.45);
}

// The event is accepted and not handed to the base class, so the overlay's own handling of a press
// does not run and the press does not travel on to a parent widget. The Close button gets its
// presses directly.
void ImportPartialFailureDialog::mousePressEvent(QMouseEvent *event) {
  event->accept();  // only the Close button closes it
}

}  // namespace visual_check
