/*
 * Turns raw element text into display text in two independent steps. process() runs a fixed chain
 * in which each stage works on what the previous one left: filter, trim, discard, keep, pad, cap.
 * applyCharTemplate() then spreads a text over a pattern. No state is held between calls, so the
 * result depends on the arguments alone.
 */
#include "label_editor/services/data_pipeline_service.h"

namespace {

// Plain range tests, because QChar::isDigit() and isLetter() also accept other scripts' digits and
// accented letters.
bool pipelineIsAsciiDigit(QChar c) {
  return c.unicode() >= '0' && c.unicode() <= '9';
}
bool pipelineIsAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// An unknown mode leaves the text unchanged. So does mode 4 with an empty list, which would
// otherwise drop every character. The list is case-sensitive: "a" does not keep "A".
QString pipelineFilter(const QString &text, const DataPipelineConfig &config) {
  auto keepOnly = [&text](auto keep) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
      if (keep(c))
        out.append(c);
    return out;
  };
  switch (config.filterMode) {
    case 1:
      return keepOnly(pipelineIsAsciiDigit);
    case 2:
      return keepOnly(pipelineIsAsciiLetter);
    case 3:
      return keepOnly([](QChar c) { return pipelineIsAsciiDigit(c) || pipelineIsAsciiLetter(c); });
    case 4:
      if (config.filterCustomChars.isEmpty())
        return text;
      return keepOnly([&config](QChar c) { return config.filterCustomChars.contains(c); });
    default:
      return text;
  }
}

}  // namespace

// Not interchangeable with QChar::isSpace(): U+FEFF counts here, U+0085 does not.
bool DataPipelineService::isScriptWhitespace(QChar c) {
  switch (c.unicode()) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c.unicode() >= 0x2000 && c.unicode() <= 0x200A;
  }
}

// The order decides the result. With both trims, discard left 2, keep right 3 and a minimum of 5
// padded in front with "0", " AB12345 " becomes "AB12345", "12345", "345", "00345".
QString DataPipelineService::process(const QString &input, const DataPipelineConfig &config) {
  QString text = pipelineFilter(input, config);

  if (config.trimLeftSpaces) {
    qsizetype start = 0;
    while (start < text.size() && isScriptWhitespace(text.at(start)))
      ++start;
    text = text.mid(start);
  }
  if (config.trimRightSpaces) {
    qsizetype end = text.size();
    while (end > 0 && isScriptWhitespace(text.at(end - 1)))
      --end;
    text.truncate(end);
  }
  // A discard count that reaches the length empties the text, while a keep count that reaches it
  // changes nothing. Counts of 0 or below switch either step off.
  if (config.discardLeftEnabled && config.discardLeftCount > 0)
    text = config.discardLeftCount < text.size() ? text.mid(config.discardLeftCount) : QString();
  if (config.discardRightEnabled && config.discardRightCount > 0)
    text = config.discardRightCount < text.size() ? text.left(text.size() - config.discardRightCount)
                                                  : QString();
  if (config.keepLeftEnabled && config.keepLeftCount > 0 && config.keepLeftCount < text.size())
    text = text.left(config.keepLeftCount);
  if (config.keepRightEnabled && config.keepRightCount > 0 && config.keepRightCount < text.size())
    text = text.right(config.keepRightCount);

  // The pad characters start from the first one on either side: "7" padded to 6 with "ab" gives
  // "ababa7" or "7ababa".
  if (config.minCharCountEnabled && config.minCharCount > 0 && text.size() < config.minCharCount) {
    const QString pad = config.padChars.isEmpty() ? QStringLiteral(" ") : config.padChars;
    const qsizetype missing = config.minCharCount - text.size();
    QString padding;
    padding.reserve(missing);
    for (qsizetype i = 0; i < missing; ++i)
      padding.append(pad.at(i % pad.size()));
    text = config.padDirection == 0 ? padding + text : text + padding;
  }
  // Runs after padding, so the maximum wins when it is below the minimum.
  if (config.maxCharCountEnabled && config.maxCharCount > 0 && text.size() > config.maxCharCount)
    text = config.maxTruncateSide == 0 ? text.left(config.maxCharCount) : text.right(config.maxCharCount);
  return text;
}

QString DataPipelineService::applyCharTemplate(const QString &text, const QString &charTemplate) {
  if (charTemplate.isEmpty())
    return text;
  QString result;
  qsizetype read = 0;
  for (QChar c : charTemplate) {
    if (c == QLatin1Char('?')) {
      if (read < text.size())
        result.append(text.at(read++));
    } else if (c == QLatin1Char('*')) {
      result.append(text.mid(read));
      read = text.size();
    } else {
      result.append(c);
    }
  }
  return result;
}
