#include "label_editor/services/print_command_service.h"

#include "core/clock.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/models/dot_count.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>

long long PrintCommandService::dots(double mm, int dpi) {
  return static_cast<long long>(dot_count::ceilDots(mm * dpi / 25.4));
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

void PrintCommandService::_checkPassword(RfidPasswordKind kind, const QString &password) {
  const int length = int(password.size());
  if (length == 0)
    throw RfidPasswordFormatException(kind, RfidPasswordIssue::empty, length);
  if (length != 8)
    throw RfidPasswordFormatException(kind, RfidPasswordIssue::wrongLength, length);
  if (RfidDataValidation::hasUnsafeCharacter(password))
    throw RfidPasswordFormatException(kind, RfidPasswordIssue::invalidCharacter, length);
}

QByteArray PrintCommandService::rfidLines(const RfidWidgetController &rfid) {
  QByteArray out;
  const auto line = [&out](const QString &text) { out += text.toUtf8() + "\r\n"; };
  const auto quoted = [](const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
  if (rfid.anyUnlockSet()) {
    const QString password = rfid.getOldAccessPwd();
    _checkPassword(RfidPasswordKind::oldAccess, password);
    line(QStringLiteral("RZ0,") + rfid.getOperationModeOldPassword() + QLatin1Char(',') + quoted(password));
  }
  const QString data = rfid.displayCharTemplateData();
  if (!data.isEmpty()) {
    const QString &format = rfid.dataFormat();
    if (const std::optional<RfidHexDataIssue> issue = RfidDataValidation::check(data, format))
      throw RfidDataFormatException(*issue, data);
    const QString &startBlock = rfid.startBlock();
    if (!RfidDataValidation::isDecimalStartBlock(startBlock))
      throw RfidDataFormatException(RfidHexDataIssue::unsafeCharacter, startBlock);
    const bool hex = format == QLatin1String("Hex");
    const QString formatCode = hex                                ? QStringLiteral("0")
                               : format == QLatin1String("ASCII") ? QStringLiteral("1")
                                                                  : QStringLiteral("2");
    // The count is the data's GBK length although the line goes as UTF-8: the printer
    // encodes the tag data itself.
    const int bytes = RfidDataValidation::gbkByteCount(data);
    const int count = hex ? bytes / 2 : bytes;
    const QString bank =
        rfid.memoryBank() == QLatin1String("EPC") ? QStringLiteral("1") : QStringLiteral("3");
    line(QStringLiteral("RF1,") + formatCode + QLatin1Char(',') + startBlock + QLatin1Char(',') +
         QString::number(count) + QLatin1Char(',') + bank + QLatin1Char(',') + quoted(data));
  }
  if (rfid.anyLockSet()) {
    const QString password = rfid.getNewAccessPwd();
    _checkPassword(RfidPasswordKind::newAccess, password);
    line(QStringLiteral("RZ1,") + rfid.getOperationModeNewPassword() + QLatin1Char(',') + quoted(password));
  }
  if (rfid.isModifyKillPassword()) {
    const QString password = rfid.getKillPwd();
    _checkPassword(RfidPasswordKind::kill, password);
    line(QStringLiteral("RZ4,10000,") + quoted(password));
  }
  return out;
}

QCoro::Task<QByteArray> PrintCommandService::buildLabelCommand(int dpi,
                                                               std::vector<ElementCommandSource *> elements,
                                                               PrintJobContext context, int labelNumber,
                                                               const RfidWidgetController *rfidElement,
                                                               Elements kind) {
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
  if (rowStart && rfidElement && rfidElement->rfidActive())
    out += rfidLines(*rfidElement);

  for (size_t i = 0; i < elements.size(); ++i) {
    ElementCommandSource *element = elements[i];
    if (!element || !element->isVisible())
      continue;
    element->setPrintColumnIndex(column);
    element->setPrintElementIndex(static_cast<int>(i));
    out += co_await element->generateCommand();
    if (advancePage && kind == Elements::advancedByTheJob) {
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
