/*
 * Reduces a progress line to percentage and step, then derives the bar's fraction, its label and
 * whether the upload's last step is done.
 */
#include "transport/upgrade_progress.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

std::optional<UploadProgressLine> parseUploadProgress(const QString &text, QString *error) {
  QString line = text;
  const qsizetype comma = line.indexOf(QLatin1Char(','));
  if (comma >= 0) {
    static const QRegularExpression stepPattern(QStringLiteral("(\\d+/\\d+)"));
    const QString percentage = line.left(comma);
    // In "42,file.bin,3/5" the first digits/digits after the first comma are 3/5, so the line
    // becomes "42,3/5"; without such a match the line stays as it is.
    const auto match = stepPattern.match(line.mid(comma + 1));
    if (match.hasMatch()) {
      line = percentage + QLatin1Char(',') + match.captured(1);
    }
  }
  const QStringList parts = line.split(QLatin1Char(','));
  if (parts.size() != 2) {
    return std::nullopt;
  }
  bool ok = false;
  const double percent = parts[0].trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(percent)) {
    if (error) {
      *error = QStringLiteral("FormatException: Invalid double: ") + parts[0];
    }
    return std::nullopt;
  }
  UploadProgressLine out;
  out.value = percent / 100;
  out.step = parts[1];
  // The whole percent as sent: value * 100 in floating point would turn 29 into 28.
  const auto wholePercent = static_cast<long long>(std::floor(percent + 1e-9));
  out.text = parts[1] + QStringLiteral(" - ") + QString::number(wholePercent) + QLatin1Char('%');
  const QStringList steps = parts[1].split(QLatin1Char('/'));
  out.lastStepComplete = out.value == 1.0 && steps.size() == 2 && steps[0] == steps[1];
  return out;
}
