/*
 * Collects the text lines that explain a failed result and shows them numbered in an overlay over
 * the window. errorDetailLines() merges descriptions, looked-up codes and diagnostics into one
 * list; ErrorDetailsDialog takes such a list and knows nothing of its source. The dialog builds
 * and sizes its card in the constructor and shows itself there, and it deletes itself on close.
 */
#include "visual_check_pages/failed_card_details.h"

#include "i18n/app_localization.h"
#include "transport/printer_error_db.h"
#include "visual_check/visual_check_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace failed_card_details {

QStringList errorDetailLines(const VisualCheckController *controller, const DatabaseController *errors,
                             const QList<int> &codes) {
  QStringList lines;
  QStringList diagnostics;
  if (controller) {
    lines = controller->categoryDescriptions;
    try {
      // The diagnostics are an extra: a standard exception here drops them alone, and the
      // descriptions already taken stay.
      diagnostics = controller->offsetErrorDiagnosticLines();
    } catch (const std::exception &) {
      diagnostics.clear();
    }
  }
  if (lines.isEmpty()) {
    // Reached without a controller or when it has no descriptions, so codes and descriptions are
    // not mixed.
    for (int code : codes) {
      std::optional<QString> text;
      // Title first, then name, then the generic text with the number. An empty string counts as
      // not found, and without a database each code gets the generic text.
      if (errors) {
        text = errors->lookupErrorHelpTitle(code);
        if (!text || text->isEmpty())
          text = errors->lookupErrorName(code);
      }
      lines << (text && !text->isEmpty() ? *text
                                         : i18n::tr(QStringLiteral("visualCheckErrorNoDescription"),
                                                    {{QStringLiteral("code"), QString::number(code)}}));
    }
  }
  return lines + diagnostics;
}

ErrorDetailsDialog::ErrorDetailsDialog(QWidget *window, const QStringList &lines) : QWidget(window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setGeometry(window->rect());
  _card = new QFrame(this);
  _card->setObjectName(QStringLiteral("errorDetailsCard"));
  _card->setStyleSheet(
      QStringLiteral("QFrame#errorDetailsCard { background: #2F2E2D; border-radius: 10px; }"));
  auto *layout = new QVBoxLayout(_card);
  layout->setContentsMargins(18, 14, 18, 14);
  auto *title = new QLabel(i18n::tr(QStringLiteral("visualCheckErrors")), _card);
  title->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: bold;"));
  layout->addWidget(title);
  auto *scroll = new QScrollArea(_card);
  scroll->setFrameShape(QFrame::NoFrame);
  // The list follows the viewport's width, so long lines wrap instead of scrolling sideways.
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto *list = new QWidget;
  auto *rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (int i = 0; i < lines.size(); ++i) {
    // Rules go between rows only: three lines get two rules.
    if (i > 0) {
      auto *rule = new QFrame(list);
      rule->setFixedHeight(1);
      rule->setStyleSheet(QStringLiteral("background: #4A4946;"));
      rows->addWidget(rule);
    }
    auto *row = new QLabel(QString::number(i + 1) + QStringLiteral(". ") + lines[i], list);
    row->setObjectName(QStringLiteral("errorDetailLine"));
    row->setWordWrap(true);
    row->setStyleSheet(QStringLiteral("color: #E6E6E6; font-size: 13px; padding: 6px 0;"));
    rows->addWidget(row);
  }
  // Takes the spare height, so that a few rows stay together at the top.
  rows->addStretch(1);
  scroll->setWidget(list);
  layout->addWidget(scroll, 1);
  auto *closeButton = new QPushButton(i18n::tr(QStringLiteral("visualCheckClose")), _card);
  closeButton->setObjectName(QStringLiteral("errorDetailsClose"));
  closeButton->setCursor(Qt::PointingHandCursor);
  closeButton->setStyleSheet(
      QStringLiteral("QPushButton { color: white; background: #1E88E5; border: none; "
                     "border-radius: 5px; padding: 5px 14px; }"));
  connect(closeButton, &QPushButton::clicked, this, [this] {
    // Emitted before close(), which starts the deletion, so receivers still find the dialog open.
    emit closed();
    close();
  });
  layout->addWidget(closeButton, 0, Qt::AlignRight);
  // At least 20 px stay free on either side: a 400 px wide window gives min(460, 360) = 360, a
  // 1000 px one gives 460 at x = 270. The inner max keeps the size from going negative in a tiny
  // window.
  const int w = std::min(MaxWidth, std::max(0, width() - 40));
  const int h = std::min({MaxHeight, std::max(0, height() - 40), _card->sizeHint().height() + 40});
  _card->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
  raise();
  show();
}

void ErrorDetailsDialog::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 115));
}

void ErrorDetailsDialog::mousePressEvent(QMouseEvent *event) {
  // Modal: presses beside the card are taken, not passed on.
  event->accept();
}

}  // namespace failed_card_details
