/*
 * Reads a label job as a stream of commands ended by CR LF and paints each label onto a one-bit
 * page, beside lists of the texts, codes and tag operations met on the way. interpretLabels keeps
 * the running state (page size, speed, clock definitions, stored graphics) and hands the harder
 * commands to helpers, which draw on the page or give back a reason for refusing. A refused
 * command is recorded as an error and reading goes on, unless the position in the stream itself is
 * lost. A "W1," line copies the state into a label, and writeLabelPages saves such pages as PNG
 * files.
 */
#include "printer_sim/label_interpreter.h"

#include "core/clock.h"

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QtEndian>

#include <iconv.h>
#include <zint.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>

namespace printer_sim {

namespace {

// Weighted brightness from 0 to 255, cut in the middle. The weights decide how colours print: pure
// red gives 299 * 255 / 1000 = 76 and becomes black dots, while pure green gives 149 and leaves
// the paper white.
bool interpreterWhite(QRgb pixel) {
  return (299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel)) / 1000 > 127;
}

// Sizes are raised to at least 1 because a QImage with a zero side is null, and ensurePage takes a
// null page to mean that none exists yet. A width set before any length therefore gives a page one
// dot high.
QImage interpreterBlankPage(int width, int height) {
  QImage page(std::max(width, 1), std::max(height, 1), QImage::Format_Mono);
  // Index 0 is white and index 1 black, so fill(0) blanks the page and the drawing code sets dots
  // with the value 1.
  page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  page.fill(0);
  return page;
}

// Dots off the page are dropped without an error, so callers may pass negative or too large
// positions and have the symbol clipped.
void interpreterSetDot(QImage &page, int x, int y) {
  if (x >= 0 && y >= 0 && x < page.width() && y < page.height())
    page.setPixel(x, y, 1);
}

// A clock format definition: the date codes y4, y2, mn, me, dd or the time codes h, m,
// s with a trailing "+" for the 12-hour clock and its AM/PM marker; anything else
// between them is written as it stands. None for a definition it cannot read.
std::optional<QString> interpreterClockText(const QString &definition, const QDateTime &moment) {
  // Month names are fixed here, so the printed text does not change with the locale of the machine
  // running this.
  static const QStringList kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The definition still carries its two-letter command, which decides whether the date codes or
  // the time codes apply. The "+" ending has a meaning for times only; in a date definition it is
  // written out like other punctuation.
  const bool isDate = definition.startsWith(QLatin1String("TD"));
  QString body = definition.mid(2);
  bool twelveHour = false;
  if (!isDate && body.endsWith(QLatin1Char('+'))) {
    twelveHour = true;
    body.chop(1);
  }
  if (body.isEmpty())
    return std::nullopt;
  const QDate date = moment.date();
  const QTime time = moment.time();
  const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  QString out;
  qsizetype i = 0;
  while (i < body.size()) {
    const QStringView rest = QStringView(body).mid(i);
    if (isDate && rest.startsWith(u"y4")) {
      out += QString::number(date.year());
      i += 2;
    } else if (isDate && rest.startsWith(u"y2")) {
      out += two(date.year() % 100);
      i += 2;
    } else if (isDate && rest.startsWith(u"mn")) {
      out += two(date.month());
      i += 2;
    } else if (isDate && rest.startsWith(u"me")) {
      out += kMonths[date.month() - 1];
      i += 2;
    } else if (isDate && rest.startsWith(u"dd")) {
      out += two(date.day());
      i += 2;
    } else if (!isDate && rest.startsWith(u"h")) {
      // Hours 0 and 12 both show as 12 on the 12-hour clock. At 15:07 the definition "TTh:m+"
      // loses its "+", writes 15 % 12 as "03", then ":" and "07", and ends as "03:07 PM".
      const int hour = twelveHour ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
      out += two(hour);
      ++i;
    } else if (!isDate && rest.startsWith(u"m")) {
      out += two(time.minute());
      ++i;
    } else if (!isDate && rest.startsWith(u"s")) {
      out += two(time.second());
      ++i;
    } else if (body.at(i).isLetterOrNumber()) {
      // A letter or digit that starts no code of this kind refuses the whole definition, so "TDh"
      // fails although "h" is a time code.
      return std::nullopt;
    } else {
      out += body.at(i);
      ++i;
    }
  }
  if (twelveHour)
    out += time.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM");
  return out;
}

// The data field of a text line: quoted literals and clock fields, in any order.
std::optional<QString> interpreterTextData(const QString &field, const QString &dateDefinition,
                                           const QString &timeDefinition, QString &error) {
  static const QRegularExpression clockField(QStringLiteral("^(TD|TT)(?:\\+(\\d+))?"));
  // The clock is read once per line, so several clock fields in one text agree with each other.
  // The moment is in UTC.
  const QDateTime now = core::clock().now().toUTC();
  QString out;
  qsizetype i = 0;
  while (i < field.size()) {
    if (field.at(i) == QLatin1Char('"')) {
      // A literal runs to the next quote and there is no escape, so a quote cannot be part of the
      // text itself.
      const qsizetype close = field.indexOf(QLatin1Char('"'), i + 1);
      if (close < 0) {
        error = QStringLiteral("unterminated text data: ") + field;
        return std::nullopt;
      }
      out += field.mid(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    const QRegularExpressionMatch match = clockField.match(QStringView(field).mid(i));
    if (!match.hasMatch()) {
      error = QStringLiteral("bad text data: ") + field;
      return std::nullopt;
    }
    const bool isDate = match.captured(1) == QLatin1String("TD");
    const QString &definition = isDate ? dateDefinition : timeDefinition;
    if (definition.isEmpty()) {
      error = match.captured(1) + QStringLiteral(" field without a format definition");
      return std::nullopt;
    }
    const qint64 offset = match.captured(2).isEmpty() ? 0 : match.captured(2).toLongLong();
    // The number after "+" counts days for TD and minutes for TT. With the definition "TDy4-mn-dd"
    // on 15 January 2024, the field "Best by "TD+30 (the words in quotes) gives "Best by
    // 2024-02-14"; TT+90 moves the time on by 5400 seconds.
    const QDateTime moment = isDate ? now.addDays(offset) : now.addSecs(offset * 60);
    const std::optional<QString> text = interpreterClockText(definition, moment);
    if (!text) {
      error = QStringLiteral("unreadable clock format: ") + definition;
      return std::nullopt;
    }
    out += *text;
    i += match.capturedLength(0);
  }
  return out;
}

// The outline of a text's cells, turned about its origin by the rotation code.
void interpreterTextStandIn(QImage &page, const PrintedText &text) {
  // No glyphs are drawn: a text appears as a hollow frame as long as its characters times the cell
  // width. Three characters of width 10 and height 20 give a frame of 30 by 20 dots. Empty text
  // and zero sizes count as one, so there is still something to see.
  const int length = std::max(1, int(text.data.size())) * std::max(1, text.width);
  const int height = std::max(1, text.height);
  for (int a = 0; a < length; ++a) {
    for (int b = 0; b < height; ++b) {
      if (a != 0 && a != length - 1 && b != 0 && b != height - 1)
        continue;
      int dx = a, dy = b;
      // Here a runs along the text and b down its height. Since y grows downwards, code 1 is a
      // clockwise quarter turn: the 30 by 20 frame then reaches 19 dots to the left of the origin
      // and 29 below it. Code 2 turns it by half, code 3 by a quarter the other way.
      switch (text.rotation) {
        case 1:
          dx = -b, dy = a;
          break;
        case 2:
          dx = -a, dy = -b;
          break;
        case 3:
          dx = b, dy = -a;
          break;
        default:
          break;
      }
      interpreterSetDot(page, text.x + dx, text.y + dy);
    }
  }
}

// The bytes the encoder writes for a text: its GBK length, where a sequence GBK has
// no code for takes one byte.
int interpreterGbkLength(const QString &text) {
  QByteArray utf8 = text.toUtf8();
  const iconv_t cd = iconv_open("GBK", "UTF-8");
  // Without a GBK converter the UTF-8 length is returned instead, which is larger for Chinese
  // text: a common character takes three bytes in UTF-8 and two in GBK.
  if (cd == reinterpret_cast<iconv_t>(-1))
    return int(utf8.size());
  char *in = utf8.data();
  size_t inLeft = size_t(utf8.size());
  int length = 0;
  while (inLeft > 0) {
    char buffer[256];
    char *out = buffer;
    size_t outLeft = sizeof buffer;
    // Only the length matters, so the converted bytes land in a scratch buffer that is reused on
    // each turn. iconv moves in and inLeft forward itself. E2BIG only means that the 256 bytes are
    // full, and the loop carries on from where it stopped.
    const size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
    length += int(out - buffer);
    if (done != size_t(-1) || errno == E2BIG)
      continue;
    // Not in GBK (or broken UTF-8): one byte, and on past the sequence.
    ++length;
    const uchar lead = uchar(*in);
    // The lead byte tells how long the UTF-8 sequence is, so the whole character is skipped and
    // counted once: "A" followed by an emoji of four bytes gives 1 + 1 = 2. Capping the skip at
    // inLeft keeps the unsigned counter from wrapping below zero on a sequence cut short.
    size_t skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    skip = std::min(skip, inLeft);
    in += skip;
    inLeft -= skip;
  }
  iconv_close(cd);
  return length;
}

// An RFID line, or why it cannot be written to a tag.
std::optional<RfidTagOperation> interpreterTagOperation(const QString &line, QString &error) {
  static const QRegularExpression rz(QStringLiteral("^RZ([014]),([01]{5}),\"([^\"]*)\"$"));
  static const QRegularExpression rf(QStringLiteral("^RF1,([012]),(\\d+),(\\d+),([13]),\"([^\"]*)\"$"));
  RfidTagOperation op;
  QRegularExpressionMatch match;
  if ((match = rz.match(line)).hasMatch()) {
    op.command = QStringLiteral("RZ");
    op.operation = match.captured(1).toInt();
    op.mode = match.captured(2);
    op.password = match.captured(3);
    // The pattern lets a password of any length through so that a wrong length gets its own
    // message. Which characters it holds is not checked.
    if (op.password.size() != 8) {
      error = QStringLiteral("RZ password of %1 characters").arg(op.password.size());
      return std::nullopt;
    }
    return op;
  }
  if (!(match = rf.match(line)).hasMatch()) {
    error = QStringLiteral("bad RFID line: ") + line;
    return std::nullopt;
  }
  op.command = QStringLiteral("RF");
  // The pattern accepts only lines that begin "RF1", so the operation is a constant here and not a
  // captured group.
  op.operation = 1;
  op.format = match.captured(1).toInt();
  op.startBlock = match.captured(2).toInt();
  op.byteCount = match.captured(3).toInt();
  op.bank = match.captured(4).toInt();
  op.data = match.captured(5);
  int bytes = 0;
  if (op.format == 0) {
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]*$"));
    if (!hexDigits.match(op.data).hasMatch()) {
      error = QStringLiteral("RF hex data with other characters: ") + op.data;
      return std::nullopt;
    }
    // In format 0 two hex digits make one byte: "0A1B2C" counts as 3. The other formats count the
    // text's GBK bytes.
    bytes = int(op.data.size()) / 2;
  } else {
    bytes = interpreterGbkLength(op.data);
  }
  // The count announced in the line has to equal the bytes the data really takes. For text made of
  // two Latin letters and one Chinese character that is 1 + 1 + 2 = 4, not the 3 characters seen
  // in the line.
  if (bytes != op.byteCount) {
    error = QStringLiteral("RF byte count %1 for %2 bytes of data").arg(op.byteCount).arg(bytes);
    return std::nullopt;
  }
  return op;
}

// Draws the symbol of a "b" line's type and parameters at (x, y); none (and the reason
// in error) for parameters the printer does not take or data its encoder refuses.
std::optional<PrintedCode2D> interpreterCode2D(QImage &page, const QRegularExpressionMatch &line,
                                               QString &error) {
  PrintedCode2D code;
  code.x = line.captured(1).toInt();
  code.y = line.captured(2).toInt();
  code.type = line.captured(3);
  code.parameters = line.captured(4);
  code.data = line.captured(5);
  static const QRegularExpression qrParameters(QStringLiteral("^0,(\\d+),o0,r(\\d+),m2,g([0-3]),s([0-8])$"));
  static const QRegularExpression dxParameters(QStringLiteral("^0,0,o0,m(\\d+)$"));
  struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
  };
  // The deleter hands the symbol back to zint on every way out, including the early returns below.
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) {
    error = QStringLiteral("no memory for a 2D code");
    return std::nullopt;
  }
  QRegularExpressionMatch match;
  // The parameters are matched only once the type fits, so match holds the groups of the pattern
  // that belongs to the branch taken.
  if (code.type == QLatin1String("QR") && (match = qrParameters.match(code.parameters)).hasMatch()) {
    symbol->symbology = BARCODE_QRCODE;
    const int version = match.captured(1).toInt();
    if (version > 40) {
      error = QStringLiteral("QR version out of range: ") + code.parameters;
      return std::nullopt;
    }
    // Version 0 leaves the symbol size to zint, which takes the smallest version that holds the
    // data; 1 to 40 ask for that version.
    symbol->option_2 = version;
    // The line counts error correction levels from 0 and zint from 1, so g2 becomes 3.
    symbol->option_1 = match.captured(3).toInt() + 1;
    const int mask = match.captured(4).toInt();
    // zint expects the mask plus one in the bits from 8 upwards of option_3: s3 becomes 4 << 8 =
    // 1024. For s8 the field stays unset and zint chooses the mask.
    if (mask < 8)
      symbol->option_3 = (mask + 1) << 8;
    code.moduleDots = match.captured(2).toInt();
  } else if (code.type == QLatin1String("DX") && (match = dxParameters.match(code.parameters)).hasMatch()) {
    symbol->symbology = BARCODE_DATAMATRIX;
    // Keeps zint to square symbols; its automatic size choice could otherwise give a rectangular
    // one.
    symbol->option_3 = DM_SQUARE;
    code.moduleDots = match.captured(1).toInt();
  } else {
    error = QStringLiteral("bad 2D code parameters: ") + code.type + QLatin1Char(',') + code.parameters;
    return std::nullopt;
  }
  // This also catches numbers too long for an int, since toInt gives 0 for them. The limit bounds
  // the dots drawn per module below.
  if (code.moduleDots < 1 || code.moduleDots > 99) {
    error = QStringLiteral("2D code module size out of range: ") + code.parameters;
    return std::nullopt;
  }
  const QByteArray data = code.data.toUtf8();
  symbol->input_mode = UNICODE_MODE;
  const int status = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                     int(data.size()));
  // Codes below ZINT_ERROR are warnings, after which the symbol is still there to draw.
  if (status >= ZINT_ERROR) {
    error = QStringLiteral("2D code not encoded: ") + QString::fromUtf8(symbol->errtxt);
    return std::nullopt;
  }
  code.rows = symbol->rows;
  code.columns = symbol->width;
  // encoded_data packs eight modules to a byte, lowest bit first, so column 10 is bit 2 of byte 1.
  // Each dark module becomes a square of moduleDots dots: at x = 100 with 4 dots per module,
  // column 10 covers x from 140 to 143. Light modules leave the page as it was.
  for (int row = 0; row < symbol->rows; ++row)
    for (int column = 0; column < symbol->width; ++column)
      if ((symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1)
        for (int dy = 0; dy < code.moduleDots; ++dy)
          for (int dx = 0; dx < code.moduleDots; ++dx)
            interpreterSetDot(page, code.x + column * code.moduleDots + dx,
                              code.y + row * code.moduleDots + dy);
  return code;
}

// Draws the symbol of a "B" line; none (and the reason in error) for a type, width or
// data the printer does not take. The module sequence comes from zint; the bars are
// drawn here at the line's widths.
std::optional<PrintedBarcode1D> interpreterBarcode1D(QImage &page, const QRegularExpressionMatch &line,
                                                     QString &error) {
  PrintedBarcode1D code;
  code.x = line.captured(1).toInt();
  code.y = line.captured(2).toInt();
  code.rotation = line.captured(3).toInt();
  code.type = line.captured(4);
  code.narrow = line.captured(5).toInt();
  code.wide = line.captured(6).toInt();
  code.height = line.captured(7).toInt();
  code.data = line.captured(8);
  const bool code39 = code.type == QLatin1String("3");
  // The wide width counts only for type "3" (Code 39), where it must exceed the narrow one to tell
  // the two kinds of bar apart. Code 128 bars are multiples of the narrow width, so there the
  // field is accepted unchecked.
  if (code.narrow < 1 || code.narrow > 30 || code.height < 1 || code.height > 9999 ||
      (code39 && (code.wide <= code.narrow || code.wide > 99))) {
    error = QStringLiteral("bad barcode widths: ") + line.captured(0);
    return std::nullopt;
  }
  if (code.data.isEmpty()) {
    error = QStringLiteral("barcode without data");
    return std::nullopt;
  }
  for (const QChar c : code.data) {
    const ushort u = c.unicode();
    // Type "1A" takes capitals, digits and signs but no lower-case letters, "1C" takes digits
    // only, and the rest take printable ASCII. One character outside the set refuses the barcode
    // before anything is drawn.
    const bool ok = code.type == QLatin1String("1A")   ? u >= 0x20 && u <= 0x5F
                    : code.type == QLatin1String("1C") ? u >= '0' && u <= '9'
                                                       : u >= 0x20 && u <= 0x7E;
    if (!ok) {
      error = QStringLiteral("character not in the barcode's set: ") + line.captured(0);
      return std::nullopt;
    }
  }
  // Code set C encodes digits in pairs: "1234" fits, "123" leaves one digit over.
  if (code.type == QLatin1String("1C") && code.data.size() % 2 != 0) {
    error = QStringLiteral("code set C needs an even number of digits: ") + code.data;
    return std::nullopt;
  }
  struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
  };
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) {
    error = QStringLiteral("no memory for a barcode");
    return std::nullopt;
  }
  // Types "1", "1A" and "1C" share the general Code 128 symbology, in which zint picks the code
  // sets itself; "1B" has a symbology of its own.
  symbol->symbology = code39                             ? BARCODE_CODE39
                      : code.type == QLatin1String("1B") ? BARCODE_CODE128B
                                                         : BARCODE_CODE128;
  // Nothing is lost in this conversion, as the check above let only ASCII characters through.
  const QByteArray data = code.data.toLatin1();
  if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                      int(data.size())) >= ZINT_ERROR) {
    error = QStringLiteral("barcode not encoded: ") + QString::fromUtf8(symbol->errtxt);
    return std::nullopt;
  }
  // Runs of the first row: Code 128 modules at the narrow width; Code 39 bars and
  // spaces of one module narrow, longer ones wide.
  std::vector<std::pair<bool, int>> runs;
  // Neighbouring modules of one colour are joined into runs, because widths are given per bar and
  // space: the modules 1101 become dark 2, light 1, dark 1. One row is enough, since the height
  // comes from the line.
  for (int column = 0; column < symbol->width; ++column) {
    const bool dark = (symbol->encoded_data[0][column >> 3] >> (column & 7)) & 1;
    if (!runs.empty() && runs.back().first == dark)
      ++runs.back().second;
    else
      runs.emplace_back(dark, 1);
  }
  // Zero means that no run has been seen yet. The shortest run is the length of a narrow element,
  // against which Code 39 runs are judged below.
  int shortest = 0;
  for (const auto &run : runs)
    shortest = shortest == 0 ? run.second : std::min(shortest, run.second);
  int at = 0;
  for (const auto &[dark, modules] : runs) {
    // With narrow 2 and wide 5, a Code 39 run longer than the shortest is 5 dots whatever its
    // module count, while a Code 128 run of 3 modules is 3 * 2 = 6 dots.
    const int dots = code39 ? (modules > shortest ? code.wide : code.narrow) : modules * code.narrow;
    if (dark)
      for (int dx = at; dx < at + dots; ++dx)
        for (int dy = 0; dy < code.height; ++dy) {
          // Quarter turns clockwise about the line's point.
          const int px = code.rotation == 0 ? dx : code.rotation == 1 ? -dy : code.rotation == 2 ? -dx : dy;
          // In both formulas dx runs along the symbol and dy along the bars. Code 1 sends (dx, dy)
          // to (-dy, dx), so the symbol runs down the page and its bars reach to the left of the
          // point.
          const int py = code.rotation == 0 ? dy : code.rotation == 1 ? dx : code.rotation == 2 ? -dy : -dx;
          interpreterSetDot(page, code.x + px, code.y + py);
        }
    // Light runs move the position too, which is how the spaces come about. After the last run it
    // holds the symbol's length in dots, measured before any turn.
    at += dots;
  }
  code.symbolWidth = at;
  return code;
}

}  // namespace

namespace {

// Dot rows and columns of a page a bar may touch, so a bar far off the page costs
// nothing.
void interpreterFillBar(QImage &page, long long x, long long y, long long w, long long h) {
  // Clipping comes before the loops, so the dots need no check of their own. The upper ends are
  // exclusive: x = -5 with w = 20 paints columns 0 to 14. A width or height of zero paints
  // nothing.
  const long long x1 = std::max(x, 0LL), y1 = std::max(y, 0LL);
  const long long x2 = std::min(x + w, (long long)page.width()),
                  y2 = std::min(y + h, (long long)page.height());
  for (long long py = y1; py < y2; ++py)
    for (long long px = x1; px < x2; ++px)
      page.setPixel(int(px), int(py), 1);
}

// A segment t dots thick from (x1, y1) to (x2, y2): the dots whose centres lie within
// t / 2 of the line across it and between the end points along it (flat ends).
void interpreterDrawSegment(QImage &page, long long x1, long long y1, long long t, long long x2,
                            long long y2) {
  const double dx = double(x2 - x1), dy = double(y2 - y1);
  const double length = std::hypot(dx, dy);
  const double halfT = double(t) / 2;
  // Two equal end points give no direction, and the division below would be by zero. A square of t
  // dots around the point is drawn instead: t = 5 at x = 10 covers 8 to 12.
  if (length == 0) {
    interpreterFillBar(page, x1 - t / 2, y1 - t / 2, t, t);
    return;
  }
  const double ux = dx / length, uy = dy / length;
  // Only dots in the box around both ends, widened by the thickness and cut to the page, are
  // tested. The margin is more than the t / 2 needed, so slanted segments lose no corners.
  const long long minX = std::max<long long>(std::min(x1, x2) - t, 0);
  const long long maxX = std::min<long long>(std::max(x1, x2) + t, page.width() - 1);
  const long long minY = std::max<long long>(std::min(y1, y2) - t, 0);
  const long long maxY = std::min<long long>(std::max(y1, y2) + t, page.height() - 1);
  for (long long py = minY; py <= maxY; ++py)
    for (long long px = minX; px <= maxX; ++px) {
      // The vector from the start to the dot's centre is split into a part along the line and a
      // part across it. From (10, 20) to (30, 20) with t = 4 this gives columns 10 to 29 and rows
      // 18 to 21, exactly four rows.
      const double rx = px + 0.5 - double(x1), ry = py + 0.5 - double(y1);
      const double along = rx * ux + ry * uy;
      const double across = std::abs(-rx * uy + ry * ux);
      if (along >= 0 && along <= length && across <= halfT)
        page.setPixel(int(px), int(py), 1);
    }
}

// The integer fields of a line command; none when one does not read as a number of
// at most nine digits.
std::optional<std::vector<long long>> interpreterLineFields(const QRegularExpressionMatch &match) {
  std::vector<long long> fields;
  // Group 0 is the whole line, so counting starts at 1 and the first number of the command ends up
  // at index 0.
  for (int i = 1; i <= match.lastCapturedIndex(); ++i) {
    bool ok = false;
    const long long value = match.captured(i).toLongLong(&ok);
    if (!ok)
      return std::nullopt;
    fields.push_back(value);
  }
  return fields;
}

}  // namespace

// Gives a null image for data that is not PCX, is of another kind than the two handled here, or
// ends too early; interpretLabels relies on that to report an undecodable graphic.
QImage decodePcx(const QByteArray &bytes) {
  if (bytes.size() < 128 || uchar(bytes[0]) != 10 || uchar(bytes[2]) != 1)
    return {};
  const auto u16 = [&bytes](int at) { return int(qFromLittleEndian<quint16>(bytes.constData() + at)); };
  const int bits = uchar(bytes[3]);
  const int planes = uchar(bytes[65]);
  // The header stores the first and last column and row, both inclusive, hence the + 1: columns 0
  // to 99 make a width of 100.
  const int width = u16(8) - u16(4) + 1;
  const int height = u16(10) - u16(6) + 1;
  const int bytesPerLine = u16(66);
  const bool mono = bits == 1 && planes == 1;
  const bool colour = bits == 8 && planes == 3;
  // Accepted are one bit in one plane, or eight bits in three planes. A line may be longer than
  // its pixels need, the rest being padding, but not shorter: a mono width of 100 needs at least
  // 13 bytes.
  if ((!mono && !colour) || width <= 0 || height <= 0 || bytesPerLine < (mono ? (width + 7) / 8 : width))
    return {};
  // One decoded line holds all planes one after the other. The check that follows runs before the
  // image is allocated, so a small input cannot ask for a huge one: 1000 bytes of data allow at
  // most 63000 decoded bytes.
  const qsizetype lineBytes = qsizetype(planes) * bytesPerLine;
  // A run-length byte pair holds at most 63 bytes: refuse sizes the data cannot hold.
  if (lineBytes * height > (bytes.size() - 128) * 63)
    return {};
  QImage image(width, height, QImage::Format_RGB32);
  QByteArray line(lineBytes, '\0');
  qsizetype at = 128;
  for (int y = 0; y < height; ++y) {
    qsizetype filled = 0;
    while (filled < lineBytes) {
      if (at >= bytes.size())
        return {};
      const uchar b = uchar(bytes[at++]);
      // Two set high bits mark a run: the low six bits are the count and the next byte the value,
      // so C5 FF writes FF five times. A single value of C0 or above must itself be stored as a
      // run of one.
      if ((b & 0xC0) == 0xC0) {
        if (at >= bytes.size())
          return {};
        const int run = b & 0x3F;
        const char value = bytes[at++];
        // A run is cut at the end of the line and its remainder does not carry over into the next
        // one. This also keeps the writes inside the line buffer.
        for (int i = 0; i < run && filled < lineBytes; ++i)
          line[filled++] = value;
      } else {
        line[filled++] = char(b);
      }
    }
    QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (mono) {
        // The highest bit is the leftmost pixel and a set bit is white: pixel 10 is read from byte
        // 1 with the mask 0x20.
        const bool white = uchar(line[x / 8]) & (0x80 >> (x % 8));
        row[x] = white ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
      } else {
        // Red, green and blue lie one plane after the other, so with 100 bytes per line pixel 7
        // comes from offsets 7, 107 and 207.
        row[x] = qRgb(uchar(line[x]), uchar(line[bytesPerLine + x]), uchar(line[2 * bytesPerLine + x]));
      }
    }
  }
  return image;
}

// The order of the tests in the loop matters: the RFID commands "RZ" and "RF" come before the
// branch that ignores every other line starting with "R", which would swallow them. Size, speed,
// darkness, direction, clock definitions and graphics last from label to label until a command
// changes them.
InterpretedJob interpretLabels(const QByteArray &bytes, bool rfidEncoder) {
  InterpretedJob job;
  int width = 0;
  int length = 0;
  // These starting values stay in a label whose job never sets them: mediaType 2 until a "Q" line,
  // and -1 for speed and darkness until "S" and "H".
  int mediaType = 2;
  int speed = -1;
  double darkness = -1;
  bool reverse = false;
  bool started = false;
  QImage page;
  QStringList pageErrors;
  QMap<QString, QImage> graphics;
  QString dateDefinition;
  QString timeDefinition;
  std::vector<PrintedText> pageTexts;
  std::vector<RfidTagOperation> pageTags;
  std::vector<PrintedCode2D> pageCodes;
  std::vector<PrintedBarcode1D> pageCodes1d;
  // An error goes into the job's list and into the one for the next printed label. Only a print
  // line empties the second list, so errors before "N" still reach the label, and those after the
  // last print line are found in the job alone.
  const auto fail = [&](const QString &error) {
    job.errors.append(error);
    pageErrors.append(error);
  };
  // Drawing commands may come before "N", "q" or "Q" has made a page; this gives them one at the
  // size known so far.
  const auto ensurePage = [&] {
    if (page.isNull())
      page = interpreterBlankPage(width, length);
  };
  static const QRegularExpression quoted(QStringLiteral("^\"([^\"]*)\"(.*)$"));
  static const QRegularExpression gg(QStringLiteral("^GG(-?\\d+),(-?\\d+),\"([^\"]*)\"$"));
  static const QRegularExpression box(QStringLiteral("^X(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)$"));
  static const QRegularExpression code2dLine(
      QStringLiteral("^b(-?\\d+),(-?\\d+),([A-Z]+),([^\"]*),\"([^\"]*)\"$"));
  static const QRegularExpression code1dLine(
      QStringLiteral("^B(-?\\d+),(-?\\d+),([0-3]),(1|1A|1B|1C|3),(\\d+),(\\d+),(\\d+),N,\"([^\"]*)\"$"));
  // Bars and segments: signed positions, lengths and thickness of at most nine digits.
  static const QRegularExpression barLine(
      QStringLiteral("^LO(-?\\d{1,9}),(-?\\d{1,9}),(\\d{1,9}),(\\d{1,9})$"));
  static const QRegularExpression segmentLine(
      QStringLiteral("^LS(-?\\d{1,9}),(-?\\d{1,9}),(\\d{1,9}),(-?\\d{1,9}),(-?\\d{1,9})$"));
  static const QRegularExpression qLine(QStringLiteral("^Q(\\d+),(\\d+)$"));
  static const QRegularExpression textLine(
      QStringLiteral("^T(-?\\d+),(-?\\d+),([0-3]),([78]),(\\d+),(\\d+),N,(.*)$"));

  qsizetype at = 0;
  while (at < bytes.size()) {
    // Lines are cut from the raw bytes and not from decoded text, because a "GM" line is followed
    // by binary data that has to be stepped over by byte count.
    const qsizetype end = bytes.indexOf("\r\n", at);
    if (end < 0) {
      fail(QStringLiteral("line without CR LF at byte %1").arg(at));
      // Without a line end there is nothing more to read; labels already finished stay in the job.
      break;
    }
    const QString line = QString::fromUtf8(bytes.mid(at, end - at));
    at = end + 2;
    QRegularExpressionMatch match;
    if (line == QLatin1String("N")) {
      started = true;
      // Starts afresh with the current size and drops the recorded texts, tags and codes together
      // with the picture they belong to. Errors collected so far are kept.
      page = interpreterBlankPage(width, length);
      pageTexts.clear();
      pageTags.clear();
      pageCodes.clear();
      pageCodes1d.clear();
    } else if (line.startsWith(QLatin1String("RZ")) || line.startsWith(QLatin1String("RF"))) {
      if (!rfidEncoder) {
        fail(QStringLiteral("RFID line on a printer without an RFID encoder: ") + line);
        continue;
      }
      QString error;
      if (const std::optional<RfidTagOperation> op = interpreterTagOperation(line, error))
        pageTags.push_back(*op);
      else
        fail(error);
    } else if (line.startsWith(QLatin1String("TD")) || line.startsWith(QLatin1String("TT"))) {
      // The definition is tried on an arbitrary moment, since whether it can be read does not
      // depend on the time. A bad one is reported here and leaves the earlier definition in place.
      // A good one is stored with its "TD" or "TT", which interpreterClockText needs to tell dates
      // from times.
      if (!interpreterClockText(line, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)))
        fail(QStringLiteral("bad clock format: ") + line);
      else
        (line.startsWith(QLatin1String("TD")) ? dateDefinition : timeDefinition) = line;
    } else if ((match = textLine.match(line)).hasMatch()) {
      QString error;
      const std::optional<QString> data =
          interpreterTextData(match.captured(7), dateDefinition, timeDefinition, error);
      if (!data) {
        fail(error);
        continue;
      }
      ensurePage();
      PrintedText text;
      text.x = match.captured(1).toInt();
      text.y = match.captured(2).toInt();
      text.rotation = match.captured(3).toInt();
      text.font = match.captured(4);
      text.width = match.captured(5).toInt();
      text.height = match.captured(6).toInt();
      text.data = *data;
      interpreterTextStandIn(page, text);
      pageTexts.push_back(text);
    } else if (line == QLatin1String("I8,U,001") || line == QLatin1String("OD") ||
               line == QLatin1String("O") || line.startsWith(QLatin1String("R"))) {
      // character set, thermal mode, reference point: nothing on the page
    } else if (line.startsWith(QLatin1Char('q')) && line.size() > 1) {
      // A change of width or length replaces the page with a blank one, so "q" and "Q" have to
      // come before the drawing commands of a label.
      width = line.mid(1).toInt();
      page = interpreterBlankPage(width, length);
    } else if ((match = qLine.match(line)).hasMatch()) {
      length = match.captured(1).toInt();
      // A second number of 0 gives mediaType 1, any other gives 0: "Q800,24" sets a length of 800
      // and mediaType 0.
      mediaType = match.captured(2).toInt() == 0 ? 1 : 0;
      page = interpreterBlankPage(width, length);
    } else if (line.startsWith(QLatin1Char('S')) && line.size() > 1) {
      speed = line.mid(1).toInt();
    } else if (line.startsWith(QLatin1Char('H')) && line.size() > 1) {
      darkness = line.mid(1).toDouble();
    } else if (line == QLatin1String("ZB") || line == QLatin1String("ZT")) {
      reverse = line == QLatin1String("ZT");
    } else if ((match = code1dLine.match(line)).hasMatch()) {
      ensurePage();
      QString error;
      if (const std::optional<PrintedBarcode1D> code = interpreterBarcode1D(page, match, error))
        pageCodes1d.push_back(*code);
      else
        fail(error);
    } else if ((match = code2dLine.match(line)).hasMatch()) {
      ensurePage();
      QString error;
      if (const std::optional<PrintedCode2D> code = interpreterCode2D(page, match, error))
        pageCodes.push_back(*code);
      else
        fail(error);
    } else if ((match = box.match(line)).hasMatch()) {
      ensurePage();
      // The end point is exclusive and the thickness grows inwards: "X10,10,2,50,30" frames
      // columns 10 to 49 and rows 10 to 29 with a border two dots wide.
      const int x1 = match.captured(1).toInt(), y1 = match.captured(2).toInt(), t = match.captured(3).toInt();
      const int x2 = match.captured(4).toInt(), y2 = match.captured(5).toInt();
      for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
          if (x < x1 + t || x >= x2 - t || y < y1 + t || y >= y2 - t)
            interpreterSetDot(page, x, y);
    } else if (line.startsWith(QLatin1String("LO")) || line.startsWith(QLatin1String("LS"))) {
      const bool bar = line.startsWith(QLatin1String("LO"));
      match = (bar ? barLine : segmentLine).match(line);
      const std::optional<std::vector<long long>> f =
          match.hasMatch() ? interpreterLineFields(match) : std::nullopt;
      // A segment needs a thickness of at least 1, whereas a bar with a zero side is accepted and
      // paints nothing.
      if (!f || (!bar && (*f)[2] < 1)) {
        fail(QStringLiteral("bad line command: ") + line);
        continue;
      }
      ensurePage();
      if (bar)
        interpreterFillBar(page, (*f)[0], (*f)[1], (*f)[2], (*f)[3]);
      else
        interpreterDrawSegment(page, (*f)[0], (*f)[1], (*f)[2], (*f)[3], (*f)[4]);
    } else if (line.startsWith(QLatin1String("GK"))) {
      // Removing a name that is not stored is no error, so a job can clear a graphic before it
      // sends it.
      if ((match = quoted.match(line.mid(2))).hasMatch())
        graphics.remove(match.captured(1));
      else
        fail(QStringLiteral("bad command: ") + line);
    } else if (line.startsWith(QLatin1String("GM"))) {
      match = quoted.match(line.mid(2));
      bool ok = false;
      // The byte count follows the quoted name. ok stays false when the line does not match or the
      // count is no number, so both cases end in the same error.
      const qsizetype size = match.hasMatch() ? match.captured(2).toLongLong(&ok) : 0;
      if (!ok || size < 0) {
        fail(QStringLiteral("bad command: ") + line);
        continue;
      }
      const QByteArray data = bytes.mid(at, size);
      // The graphic may contain CR LF itself, so only the count shows where it ends, and a CR LF
      // must stand right there. If not, the place of the next command is unknown and reading stops
      // instead of taking image bytes for commands.
      if (data.size() != size || bytes.mid(at + size, 2) != "\r\n") {
        fail(QStringLiteral("GM size mismatch: ") + match.captured(1));
        break;
      }
      at += size + 2;
      // PNG is tried first, then PCX. Both end up as RGB32, the form in which "GG" reads pixels; a
      // name sent again replaces the earlier graphic.
      QImage image = QImage::fromData(data, "PNG");
      if (image.isNull())
        image = decodePcx(data);
      if (image.isNull())
        fail(QStringLiteral("undecodable graphic: ") + match.captured(1));
      else
        graphics.insert(match.captured(1), image.convertToFormat(QImage::Format_RGB32));
    } else if ((match = gg.match(line)).hasMatch()) {
      const QString name = match.captured(3);
      if (!graphics.contains(name)) {
        fail(QStringLiteral("GG of an unknown graphic: ") + name);
        continue;
      }
      ensurePage();
      const QImage &graphic = graphics[name];
      const int gx = match.captured(1).toInt(), gy = match.captured(2).toInt();
      // Only dark pixels are painted. White ones leave what is underneath, so overlapping graphics
      // add up and never erase.
      for (int y = 0; y < graphic.height(); ++y)
        for (int x = 0; x < graphic.width(); ++x)
          if (!interpreterWhite(graphic.pixel(x, y)))
            interpreterSetDot(page, gx + x, gy + y);
    } else if (line.startsWith(QLatin1String("W1,"))) {
      if (!started) {
        fail(QStringLiteral("print line before N"));
        continue;
      }
      ensurePage();
      PrintedLabel label;
      // QImage shares its data until one side is written to, so later drawing on the page does not
      // alter the label's picture.
      label.page = page;
      // The number of copies is only recorded: "W1,3" adds one label with copies 3.
      label.copies = line.mid(3).toInt();
      label.speed = speed;
      label.darkness = darkness;
      label.reverse = reverse;
      label.mediaType = mediaType;
      label.errors = pageErrors;
      label.texts = pageTexts;
      label.tagOperations = pageTags;
      label.codes2d = pageCodes;
      label.codes1d = pageCodes1d;
      // The page and its lists stay as they are, so a second print line without "N" gives the same
      // label again with whatever was added since, but without the errors already reported.
      pageErrors.clear();
      job.labels.push_back(label);
    } else {
      // Lines with a known first letter but the wrong form also end here, such as a text line with
      // a font other than 7 or 8.
      fail(QStringLiteral("unknown command: ") + line);
    }
  }
  return job;
}

// Files are numbered from 1, so the first label becomes "label-1.png". The first page that cannot
// be saved ends the work, and files written before it remain. With no labels the folder is still
// made and the result is true.
bool writeLabelPages(const std::vector<PrintedLabel> &labels, const QString &folder) {
  if (!QDir().mkpath(folder))
    return false;
  for (size_t i = 0; i < labels.size(); ++i) {
    if (!labels[i].page.save(QDir(folder).filePath(QStringLiteral("label-%1.png").arg(i + 1)), "PNG"))
      return false;
  }
  return true;
}

}  // namespace printer_sim
