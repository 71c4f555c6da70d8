/*
 * Shows the outcome of the print-quality check as a tinted strip that can unfold into one sentence
 * per issue. The params come in through the constructor and setParams, and rebuild turns them into
 * a single state from which glyph, colour, text and visibility follow. Painting, taps and the
 * accessibility interface read that stored state, so a change to the params or to the details flag
 * has to be followed by rebuild. A tap and an assistive press both end in toggleDetails.
 */
#include "mobile_label_editor_pages/print/mobile_print_quality_banner.h"

#include "i18n/app_localization.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Gives a style sheet colour in rgba form; the warning colour at 0.45 becomes
// "rgba(208,154,54,0.45)". The alpha comes from the argument, and the colour's own alpha is
// ignored.
QString hexOf(const QColor &colour, double alpha = 1) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(colour.red())
      .arg(colour.green())
      .arg(colour.blue())
      .arg(alpha);
}

QString glyphOf(MobilePrintQualityBanner::State state) {
  switch (state) {
    case MobilePrintQualityBanner::State::preparing:
    case MobilePrintQualityBanner::State::verifying:
      return QStringLiteral("⏳");
    case MobilePrintQualityBanner::State::failed:
      return QStringLiteral("✖");
    case MobilePrintQualityBanner::State::warnings:
      return QStringLiteral("⚠");
    // The default serves passed and also hidden, where the glyph is not seen because the whole
    // banner is invisible.
    default:
      return QStringLiteral("✔");
  }
}

const char *keyOf(PrintQualityIssueCode code) {
  switch (code) {
    case PrintQualityIssueCode::moduleTooSmall:
      return "mobilePrintQualityModuleTooSmall";
    case PrintQualityIssueCode::moduleCritical:
      return "mobilePrintQualityModuleCritical";
    case PrintQualityIssueCode::clipped:
      return "mobilePrintQualityClipped";
    case PrintQualityIssueCode::quietZoneInsufficient:
      return "mobilePrintQualityQuietZoneInsufficient";
    case PrintQualityIssueCode::textTooSmall:
      return "mobilePrintQualityTextTooSmall";
    case PrintQualityIssueCode::invalidData:
      return "mobilePrintQualityInvalidData";
    case PrintQualityIssueCode::doesNotFit:
      return "mobilePrintQualityDoesNotFit";
  }
  // Reached only by a value outside the listed codes. The switch has no default, so compilers that
  // check enum switches can point out a newly added code.
  return "mobilePrintQualityInvalidData";
}

// For assistive technology the banner is a button, expanded or collapsed, only while it
// lists warnings; otherwise it is plain text.
class BannerAccessible : public QAccessibleWidget {
 public:
  explicit BannerAccessible(MobilePrintQualityBanner *banner) : QAccessibleWidget(banner) {}
  // The cast holds because the factory below creates this interface for a banner only.
  MobilePrintQualityBanner *banner() const { return static_cast<MobilePrintQualityBanner *>(widget()); }
  bool opens() const { return banner()->state() == MobilePrintQualityBanner::State::warnings; }
  QAccessible::Role role() const override { return opens() ? QAccessible::Button : QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (opens()) {
      s.expandable = true;
      s.expanded = banner()->showsDetails();
      s.collapsed = !banner()->showsDetails();
    }
    return s;
  }
  QStringList actionNames() const override { return opens() ? QStringList{pressAction()} : QStringList{}; }
  void doAction(const QString &name) override {
    // The state is checked again because the banner may have left the warnings state since the
    // action was offered.
    if (name == pressAction() && opens())
      banner()->toggleDetails();
  }
};

// Qt asks installed factories about other objects too; null tells it to go on looking.
QAccessibleInterface *bannerAccessibleFactory(const QString &, QObject *object) {
  if (auto *banner = qobject_cast<MobilePrintQualityBanner *>(object))
    return new BannerAccessible(banner);
  return nullptr;
}

}  // namespace

MobilePrintQualityBanner::MobilePrintQualityBanner(MobilePrintQualityBannerParams params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  // A function-local static runs its initializer once per process, so the factory is installed
  // with the first banner and not again for later ones.
  static const bool accessibleInstalled = [] {
    QAccessible::installFactory(bannerAccessibleFactory);
    return true;
  }();
  Q_UNUSED(accessibleInstalled);
  auto *column = new QVBoxLayout(this);
  auto *row = new QHBoxLayout;
  _icon = new QLabel(this);
  _text = new QLabel(this);
  _text->setWordWrap(true);
  _toggle = new QLabel(this);
  row->addWidget(_icon, 0, Qt::AlignTop);
  row->addWidget(_text, 1);
  row->addWidget(_toggle, 0, Qt::AlignVCenter);
  column->addLayout(row);
  _divider = new QWidget(this);
  _divider->setFixedHeight(1);
  column->addWidget(_divider);
  _list = new QScrollArea(this);
  _list->setFrameShape(QFrame::NoFrame);
  // Lets the inner widget follow the width of the scroll area, so the sentences wrap instead of
  // running out sideways.
  _list->setWidgetResizable(true);
  _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _list->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                     "QScrollBar:vertical { width: 3px; background: transparent; }"
                     "QScrollBar::handle:vertical { background: rgba(255,255,255,0.4); border-radius: 1px; }"
                     "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
  auto *inner = new QWidget;
  // The layout has to be on the inner widget before setWidget, or the scroll area would not show
  // it. setWidget then takes ownership of the widget.
  _sentences = new QVBoxLayout(inner);
  _sentences->setContentsMargins(0, 0, 0, 0);
  _list->setWidget(inner);
  column->addWidget(_list);
  rebuild();
}

// A new report that still has warnings leaves an open list open.
void MobilePrintQualityBanner::setParams(MobilePrintQualityBannerParams params) {
  _params = std::move(params);
  // A report without warnings closes the list, so a later warning opens collapsed.
  if (!_params.report.hasWarnings())
    _showDetails = false;
  rebuild();
}

// The order of the tests is the priority. While preparing or failed, the report is not consulted
// at all. Known warnings win over a running verification: 3 barcodes with isVerifying set give
// verifying without warnings, but warnings as soon as the report has one. A report without
// barcodes is hidden only if it has no issues either.
MobilePrintQualityBanner::State MobilePrintQualityBanner::stateOf(const MobilePrintQualityBannerParams &p) {
  if (p.status == PrintPreparationStatus::preparing)
    return State::preparing;
  if (p.status == PrintPreparationStatus::failed)
    return State::failed;
  if (p.report.barcodeCount == 0 && p.report.issues.empty())
    return State::hidden;
  if (p.isVerifying && !p.report.hasWarnings())
    return State::verifying;
  if (p.report.hasWarnings())
    return State::warnings;
  return State::passed;
}

QColor MobilePrintQualityBanner::colourOf(State state) {
  switch (state) {
    case State::preparing:
    case State::verifying:
      return QColor(0x5A, 0x7B, 0xA3);
    case State::failed:
      return QColor(0xC9, 0x4F, 0x4F);
    case State::warnings:
      return QColor(0xD0, 0x9A, 0x36);
    case State::passed:
      return QColor(0x3F, 0x8F, 0x63);
    case State::hidden:
      break;
  }
  return QColor(Qt::transparent);
}

// Reads the stored state, so rebuild must set _state before calling this.
QString MobilePrintQualityBanner::text() const {
  switch (_state) {
    case State::preparing:
      return i18n::tr(QStringLiteral("printDataPreparing"));
    case State::failed:
      return i18n::tr(QStringLiteral("printDataPreparationFailed"));
    case State::verifying:
      return i18n::tr(QStringLiteral("mobilePrintQualityVerifying"),
                      {{QStringLiteral("count"), QString::number(_params.report.barcodeCount)}});
    case State::warnings:
      return i18n::tr(QStringLiteral("mobilePrintQualityWarning"),
                      {{QStringLiteral("count"), QString::number(_params.report.warningCount())}});
    case State::passed:
      return i18n::tr(QStringLiteral("mobilePrintQualityGood"));
    case State::hidden:
      break;
  }
  return {};
}

// Indices count from 0 and are shown from 1, so shapeIndex 0 reads as 1. An issue without a record
// index is given record number 1. The target phrase is translated first and then inserted into the
// sentence for the code.
QString MobilePrintQualityBanner::_issueMessage(const PrintQualityIssue &issue) {
  const QString target = i18n::tr(QStringLiteral("mobilePrintQualityIssueTarget"),
                                  {{QStringLiteral("component"), issue.component},
                                   {QStringLiteral("index"), QString::number(issue.shapeIndex + 1)}});
  return i18n::tr(QString::fromLatin1(keyOf(issue.code)),
                  {{QStringLiteral("target"), target},
                   {QStringLiteral("detail"), issue.detail},
                   {QStringLiteral("record"), QString::number(issue.recordIndex.value_or(0) + 1)}});
}

QStringList MobilePrintQualityBanner::detailSentences() const {
  QStringList sentences;
  // Takes each issue in the report, while the number in the headline comes from warningCount().
  for (const PrintQualityIssue &issue : _params.report.issues)
    sentences << _issueMessage(issue);
  return sentences;
}

void MobilePrintQualityBanner::toggleDetails() {
  // Outside the warnings state there is no list to open, so the flag must not change.
  if (_state != State::warnings)
    return;
  _showDetails = !_showDetails;
  rebuild();
}

double MobilePrintQualityBanner::scale() const {
  const QWidget *screen = window();
  const double width = screen ? screen->width() : 390;
  return std::clamp(width / 430, 0.85, 1.15);
}

void MobilePrintQualityBanner::rebuild() {
  // Must come first, since text() and everything below depend on the new state.
  _state = stateOf(_params);
  setVisible(_state != State::hidden);
  const double k = scale();
  const QColor colour = colourOf(_state);
  // The constructor installs a QVBoxLayout on this widget, which makes the cast valid.
  auto *column = static_cast<QVBoxLayout *>(layout());
  // Sizes are rounded to whole pixels: in a window 390 wide the margin is 9, the text 12 and the
  // glyph 16.
  const int margin = int(std::round(10 * k));
  column->setContentsMargins(margin, margin, margin, margin);
  column->setSpacing(int(std::round(8 * k)));
  QFont font = this->font();
  font.setPixelSize(int(std::round(13 * k)));
  _text->setFont(font);
  _toggle->setFont(font);
  QFont iconFont = font;
  iconFont.setPixelSize(int(std::round(18 * k)));
  _icon->setFont(iconFont);
  _icon->setText(glyphOf(_state));
  _icon->setStyleSheet(QStringLiteral("color: %1;").arg(hexOf(colour)));
  _text->setText(text());
  _text->setStyleSheet(QStringLiteral("color: white;"));
  const bool warnings = _state == State::warnings;
  _toggle->setVisible(warnings);
  _toggle->setText(i18n::tr(_showDetails ? QStringLiteral("mobilePrintQualityHideDetails")
                                         : QStringLiteral("mobilePrintQualityShowDetails")) +
                   (_showDetails ? QStringLiteral(" ▴") : QStringLiteral(" ▾")));
  _toggle->setStyleSheet(QStringLiteral("color: %1;").arg(hexOf(colour)));
  // Both conditions are needed: the flag can stay set while a new preparation runs over a report
  // with warnings, and the list must be hidden meanwhile.
  const bool open = warnings && _showDetails;
  _divider->setVisible(open);
  _divider->setStyleSheet(QStringLiteral("background: %1;").arg(hexOf(colour, 0.45)));
  _list->setVisible(open);
  // takeAt only detaches an item, so the label and the item are both deleted here. The stretch at
  // the end has no widget, and deleting null does nothing.
  while (QLayoutItem *item = _sentences->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (open) {
    for (const QString &sentence : detailSentences()) {
      auto *line = new QLabel(sentence);
      line->setWordWrap(true);
      line->setFont(font);
      line->setStyleSheet(QStringLiteral("color: white;"));
      _sentences->addWidget(line);
    }
    // Takes up spare height so that the sentences stay at the top.
    _sentences->addStretch(1);
    const QWidget *screen = window();
    const double screenHeight = screen ? screen->height() : 844;
    // As high as the sentences, at most the smaller of 160 scaled and 22 % of the screen.
    const int cap = int(std::min(160 * k, 0.22 * screenHeight));
    // Estimates the wrapping width from the banner itself: 390 wide with margins of 9 gives 360.
    // The floor of 100 covers a banner that has no real width yet.
    const int lineWidth = std::max(100, width() - 2 * margin - 12);
    int wanted = 0;
    // Wrapped labels need their height asked for at a given width. The stretch has no widget and
    // is skipped.
    for (int i = 0; i < _sentences->count(); ++i)
      if (QWidget *line = _sentences->itemAt(i)->widget())
        wanted += line->heightForWidth(lineWidth) + _sentences->spacing();
    // Sentences beyond the cap are reached by scrolling; the minimum of 1 keeps the height
    // positive.
    _list->setFixedHeight(std::max(1, std::min(cap, wanted)));
  }
  setCursor(warnings ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setAccessibleName(text());
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    // In this event the flags name which states may have changed, not their new values; a screen
    // reader gets those from state().
    changed.expanded = changed.collapsed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
  // The labels repaint by themselves, but the tinted frame is drawn in paintEvent and needs its
  // own request.
  update();
}

void MobilePrintQualityBanner::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The list's height follows the width its sentences wrap at.
  if (_showDetails && event->oldSize().width() != width())
    rebuild();
}

void MobilePrintQualityBanner::paintEvent(QPaintEvent *) {
  if (_state == State::hidden)
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double k = scale();
  // Fill and frame share the state's colour and differ only in opacity, 18 % and 70 %.
  QColor fill = colourOf(_state);
  fill.setAlphaF(0.18);
  QColor frame = colourOf(_state);
  frame.setAlphaF(0.70);
  painter.setPen(QPen(frame, 1));
  painter.setBrush(fill);
  const double radius = 10 * k;
  // The inset of half a pixel puts the one-pixel frame fully inside the widget, so its outer half
  // is not cut off.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void MobilePrintQualityBanner::mouseReleaseEvent(QMouseEvent *event) {
  // A release outside the banner does nothing, so a press can be abandoned by sliding off.
  if (_state == State::warnings && rect().contains(event->position().toPoint()))
    toggleDetails();
  QWidget::mouseReleaseEvent(event);
}
