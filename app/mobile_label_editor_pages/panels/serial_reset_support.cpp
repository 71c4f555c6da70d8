/*
 * Derives the input filter and the error line of a serial reset rule from the linker passed in,
 * keeping nothing between calls. Both reflect the linker at that moment, so a changed set or rule
 * needs a new call.
 */
#include "mobile_label_editor_pages/panels/serial_reset_support.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"

#include <QRegularExpression>
#include <QStringList>

namespace serial_reset_support {

std::vector<MobileTextInputFormatter> mobileSerialResetInputFormatters(const MobileSerialLinker &linker) {
  const QString set = linker.characterSet();
  if (set.isEmpty()) {
    return {[](const QString &, const QString &) { return QString(); }};
  }
  QStringList alternatives;
  for (const QChar c : set) {
    // Escaping makes each character literal: the set "A." gives the pattern A|\., which reduces
    // "1A.b" to "A."; a bare dot would let nearly everything through.
    alternatives << QRegularExpression::escape(QString(c));
  }
  const QRegularExpression allowed(alternatives.join(QLatin1Char('|')));
  return {[allowed](const QString &, const QString &next) {
    QString kept;
    auto matches = allowed.globalMatch(next);
    while (matches.hasNext()) {
      kept += matches.next().captured(0);
    }
    return kept;
  }};
}

std::optional<QString> mobileSerialResetErrorText(const MobileSerialLinker &linker) {
  switch (linker.resetValidation()) {
    case MobileSerialResetValidation::incomplete:
      return i18n::tr(QStringLiteral("mobileSerialResetIncomplete"));
    case MobileSerialResetValidation::invalidCharacters:
      return i18n::tr(QStringLiteral("mobileSerialResetInvalidCharacters"));
    case MobileSerialResetValidation::resetValueAboveThreshold:
      return i18n::tr(QStringLiteral("mobileSerialResetValueAboveThreshold"));
    // An inactive rule and a valid one both end without a text.
    case MobileSerialResetValidation::inactive:
    case MobileSerialResetValidation::valid:
      break;
  }
  return std::nullopt;
}

}  // namespace serial_reset_support
