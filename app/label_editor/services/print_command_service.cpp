#include "label_editor/services/print_command_service.h"

#include "core/clock.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>

long long PrintCommandService::dots(double mm, int dpi) {
  return static_cast<long long>(std::ceil(mm * dpi / 25.4));
}

QString PrintCommandService::decimalText(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) &&
      !text.contains(QLatin1Char('n')) && !text.contains(QLatin1Char('i')))
    text += QStringLiteral(".0");
  return text;
}

QByteArray PrintCommandService::headerLines(int dpi, const PrintJobContext &context) {
  QByteArray out;
  const auto line = [&out](const QString &text) { out += text.toUtf8() + "\r\n"; };
  line(QStringLiteral("N"));
  line(QStringLiteral("I8,U,001"));
  line(QStringLiteral("q") + QString::number(dots(context.paperWidth, dpi)));
  if (context.mediaType == 0)
    line(QStringLiteral("Q%1,%2").arg(dots(context.labelHeight, dpi)).arg(dots(context.rowGap, dpi)));
  else if (context.mediaType == 1)
    line(QStringLiteral("Q%1,0").arg(dots(context.labelHeight, dpi)));
  if (context.legacyPrinter)
    line(context.printMode == 0 ? QStringLiteral("OD") : QStringLiteral("O"));
  line(context.speed == 0.5
           ? QStringLiteral("S0")
           : QStringLiteral("S") + QString::number(static_cast<long long>(std::ceil(context.speed))));
  line(QStringLiteral("H") + decimalText(context.darkness));
  line(context.printDirection == 0 ? QStringLiteral("ZB") : QStringLiteral("ZT"));
  line(QStringLiteral("R0,0"));
  return out;
}

QCoro::Task<QByteArray> PrintCommandService::buildLabelCommand(int dpi,
                                                               std::vector<ElementCommandSource *> elements,
                                                               PrintJobContext context, int labelNumber,
                                                               const RfidWidgetController *) {
  if (context.columns < 1)
    throw std::invalid_argument("a print job needs at least one column");
  const int n = labelNumber;
  const int copiesUsed = context.copies < 1 ? 1 : context.copies;
  const bool multiColumn = context.columns > 1;
  const long long total = multiColumn ? static_cast<long long>(context.amount) * copiesUsed : context.amount;
  const int column = ((n - 1) % context.columns + context.columns) % context.columns;
  const bool rowStart = column == 0;
  const bool rowEnd = n % context.columns == 0 || n == total;
  const bool advancePage = !multiColumn || n % copiesUsed == 0;

  QByteArray out;
  if (n == 1)
    out += headerLines(dpi, context);
  else if (rowStart)
    out += "N\r\n";

  for (size_t i = 0; i < elements.size(); ++i) {
    ElementCommandSource *element = elements[i];
    if (!element || !element->isVisible())
      continue;
    element->setPrintColumnIndex(column);
    element->setPrintElementIndex(static_cast<int>(i));
    out += co_await element->generateCommand();
    if (advancePage) {
      element->updatePageIndex(element->pageIndex() + 1);
      co_await core::clock().delay(kPageAdvanceWaitMs);
    }
  }

  if (!multiColumn)
    out += "W1," + QByteArray::number(copiesUsed) + "\r\n";
  else if (rowEnd)
    out += "W1,1\r\n";
  co_return out;
}
