/*
 * Renders a request as a single line of text: symbology and quoted data come first, then just the
 * options that are set.
 */
#include "zint/zint_request.h"

namespace {

// Escaping keeps the output on one line and its end quote unambiguous: a quote or backslash gets a
// backslash, and a control character such as 0x1D becomes \x1d.
QString quotedZintData(const QString &data) {
  QString out = QStringLiteral("\"");
  for (QChar c : data) {
    if (c == u'"' || c == u'\\') {
      out += u'\\';
      out += c;
    } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  return out + u'"';
}

QString zintRequestNumber(double value) {
  // Up to ten significant digits without trailing zeros, so 0.5 prints as 0.5.
  return QString::number(value, 'g', 10);
}

}  // namespace

QString ZintRequest::toString() const {
  QString out =
      QStringLiteral("ZintRequest(symbology: %1, data: %2").arg(symbology).arg(quotedZintData(data));
  auto add = [&out](const char *name, const QString &value) {
    out += QStringLiteral(", %1: %2").arg(name, value);
  };
  // Tests for presence, not value: a showText set to false is still printed.
  if (showText) {
    add("showText", *showText ? QStringLiteral("true") : QStringLiteral("false"));
  }
  if (inputMode) {
    add("inputMode", QString::number(*inputMode));
  }
  if (option1) {
    add("option1", QString::number(*option1));
  }
  if (option2) {
    add("option2", QString::number(*option2));
  }
  if (option3) {
    add("option3", QString::number(*option3));
  }
  if (outputOptions) {
    add("outputOptions", QString::number(*outputOptions));
  }
  if (borderWidth) {
    add("borderWidth", QString::number(*borderWidth));
  }
  if (guardDescent) {
    add("guardDescent", zintRequestNumber(*guardDescent));
  }
  if (height) {
    add("height", zintRequestNumber(*height));
  }
  if (scale) {
    add("scale", zintRequestNumber(*scale));
  }
  return out + u')';
}
