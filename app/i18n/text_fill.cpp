#include "i18n/text_fill.h"

#include <algorithm>

namespace i18n {

QString fillParams(const QString &text, const TextParams &params) {
  if (params.isEmpty() || !text.contains(QLatin1Char('@'))) {
    return text;
  }
  // Longest names first, so "@xmm" is not taken as "@x" when both are given; among
  // equal names the first given wins, as the caller's order says.
  QList<const QPair<QString, QString> *> byLength;
  for (const auto &param : params) {
    if (!param.first.isEmpty()) {
      byLength.append(&param);
    }
  }
  std::stable_sort(byLength.begin(), byLength.end(),
                   [](const auto *a, const auto *b) { return a->first.size() > b->first.size(); });
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype at = text.indexOf(QLatin1Char('@'), i);
    if (at < 0) {
      out += QStringView(text).mid(i);
      break;
    }
    out += QStringView(text).mid(i, at - i);
    const QStringView rest = QStringView(text).mid(at + 1);
    const auto match = std::find_if(byLength.cbegin(), byLength.cend(),
                                    [&](const auto *param) { return rest.startsWith(param->first); });
    if (match == byLength.cend()) {
      out += QLatin1Char('@');
      i = at + 1;
    } else {
      out += (*match)->second;
      i = at + 1 + (*match)->first.size();
    }
  }
  return out;
}

QString fillBraces(const QString &text, const TextParams &params) {
  if (params.isEmpty() || !text.contains(QLatin1Char('{'))) {
    return text;
  }
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype open = text.indexOf(QLatin1Char('{'), i);
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
    if (close < 0) {
      out += QStringView(text).mid(i);
      break;
    }
    const QStringView name = QStringView(text).mid(open + 1, close - open - 1);
    const auto match =
        std::find_if(params.cbegin(), params.cend(), [&](const auto &param) { return param.first == name; });
    out += QStringView(text).mid(i, open - i);
    if (match == params.cend()) {
      // Not a placeholder of ours: keep the brace and look again right after it, so
      // "{{n}" still fills "{n}".
      out += QLatin1Char('{');
      i = open + 1;
    } else {
      out += match->second;
      i = close + 1;
    }
  }
  return out;
}

}  // namespace i18n
