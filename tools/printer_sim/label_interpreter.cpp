#include "printer_sim/label_interpreter.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>

namespace printer_sim {

namespace {

bool interpreterWhite(QRgb pixel) {
  return (299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel)) / 1000 > 127;
}

QImage interpreterBlankPage(int width, int height) {
  QImage page(std::max(width, 1), std::max(height, 1), QImage::Format_Mono);
  page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  page.fill(0);
  return page;
}

void interpreterSetDot(QImage &page, int x, int y) {
  if (x >= 0 && y >= 0 && x < page.width() && y < page.height())
    page.setPixel(x, y, 1);
}

}  // namespace

QImage decodePcx(const QByteArray &bytes) {
  if (bytes.size() < 128 || uchar(bytes[0]) != 10 || uchar(bytes[2]) != 1)
    return {};
  const auto u16 = [&bytes](int at) { return int(qFromLittleEndian<quint16>(bytes.constData() + at)); };
  const int bits = uchar(bytes[3]);
  const int planes = uchar(bytes[65]);
  const int width = u16(8) - u16(4) + 1;
  const int height = u16(10) - u16(6) + 1;
  const int bytesPerLine = u16(66);
  const bool mono = bits == 1 && planes == 1;
  const bool colour = bits == 8 && planes == 3;
  if ((!mono && !colour) || width <= 0 || height <= 0 || bytesPerLine < (mono ? (width + 7) / 8 : width))
    return {};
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
      if ((b & 0xC0) == 0xC0) {
        if (at >= bytes.size())
          return {};
        const int run = b & 0x3F;
        const char value = bytes[at++];
        for (int i = 0; i < run && filled < lineBytes; ++i)
          line[filled++] = value;
      } else {
        line[filled++] = char(b);
      }
    }
    QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (mono) {
        const bool white = uchar(line[x / 8]) & (0x80 >> (x % 8));
        row[x] = white ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
      } else {
        row[x] = qRgb(uchar(line[x]), uchar(line[bytesPerLine + x]), uchar(line[2 * bytesPerLine + x]));
      }
    }
  }
  return image;
}

InterpretedJob interpretLabels(const QByteArray &bytes) {
  InterpretedJob job;
  int width = 0;
  int length = 0;
  int mediaType = 2;
  int speed = -1;
  double darkness = -1;
  bool reverse = false;
  bool started = false;
  QImage page;
  QStringList pageErrors;
  QMap<QString, QImage> graphics;
  const auto fail = [&](const QString &error) {
    job.errors.append(error);
    pageErrors.append(error);
  };
  const auto ensurePage = [&] {
    if (page.isNull())
      page = interpreterBlankPage(width, length);
  };
  static const QRegularExpression quoted(QStringLiteral("^\"([^\"]*)\"(.*)$"));
  static const QRegularExpression gg(QStringLiteral("^GG(-?\\d+),(-?\\d+),\"([^\"]*)\"$"));
  static const QRegularExpression box(QStringLiteral("^X(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)$"));
  static const QRegularExpression qLine(QStringLiteral("^Q(\\d+),(\\d+)$"));

  qsizetype at = 0;
  while (at < bytes.size()) {
    const qsizetype end = bytes.indexOf("\r\n", at);
    if (end < 0) {
      fail(QStringLiteral("line without CR LF at byte %1").arg(at));
      break;
    }
    const QString line = QString::fromLatin1(bytes.mid(at, end - at));
    at = end + 2;
    QRegularExpressionMatch match;
    if (line == QLatin1String("N")) {
      started = true;
      page = interpreterBlankPage(width, length);
    } else if (line == QLatin1String("I8,U,001") || line == QLatin1String("OD") ||
               line == QLatin1String("O") || line.startsWith(QLatin1String("R"))) {
      // character set, thermal mode, reference point: nothing on the page
    } else if (line.startsWith(QLatin1Char('q')) && line.size() > 1) {
      width = line.mid(1).toInt();
      page = interpreterBlankPage(width, length);
    } else if ((match = qLine.match(line)).hasMatch()) {
      length = match.captured(1).toInt();
      mediaType = match.captured(2).toInt() == 0 ? 1 : 0;
      page = interpreterBlankPage(width, length);
    } else if (line.startsWith(QLatin1Char('S')) && line.size() > 1) {
      speed = line.mid(1).toInt();
    } else if (line.startsWith(QLatin1Char('H')) && line.size() > 1) {
      darkness = line.mid(1).toDouble();
    } else if (line == QLatin1String("ZB") || line == QLatin1String("ZT")) {
      reverse = line == QLatin1String("ZT");
    } else if ((match = box.match(line)).hasMatch()) {
      ensurePage();
      const int x1 = match.captured(1).toInt(), y1 = match.captured(2).toInt(), t = match.captured(3).toInt();
      const int x2 = match.captured(4).toInt(), y2 = match.captured(5).toInt();
      for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
          if (x < x1 + t || x >= x2 - t || y < y1 + t || y >= y2 - t)
            interpreterSetDot(page, x, y);
    } else if (line.startsWith(QLatin1String("GK"))) {
      if ((match = quoted.match(line.mid(2))).hasMatch())
        graphics.remove(match.captured(1));
      else
        fail(QStringLiteral("bad command: ") + line);
    } else if (line.startsWith(QLatin1String("GM"))) {
      match = quoted.match(line.mid(2));
      bool ok = false;
      const qsizetype size = match.hasMatch() ? match.captured(2).toLongLong(&ok) : 0;
      if (!ok || size < 0) {
        fail(QStringLiteral("bad command: ") + line);
        continue;
      }
      const QByteArray data = bytes.mid(at, size);
      if (data.size() != size || bytes.mid(at + size, 2) != "\r\n") {
        fail(QStringLiteral("GM size mismatch: ") + match.captured(1));
        break;
      }
      at += size + 2;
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
      label.page = page;
      label.copies = line.mid(3).toInt();
      label.speed = speed;
      label.darkness = darkness;
      label.reverse = reverse;
      label.mediaType = mediaType;
      label.errors = pageErrors;
      pageErrors.clear();
      job.labels.push_back(label);
    } else {
      fail(QStringLiteral("unknown command: ") + line);
    }
  }
  return job;
}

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
