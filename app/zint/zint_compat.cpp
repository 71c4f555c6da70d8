#include "zint/zint_compat.h"

#include "zint/zint.h"

#include <algorithm>

namespace zint_compat {

namespace {

zint::BarcodeResult failedCompatResult(int symbology, int code, const QString &message) {
  zint::BarcodeResult result;
  result.success = false;
  result.error = code;
  result.message = message;
  result.symbology = symbology;
  return result;
}

bool eanMainIsDigits(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// EAN-8 / EAN-13 on 2.11, which has only EANX (13, check digit computed, the length
// choosing EAN-8 or EAN-13) and EANX_CHK (14, check digit given). A main part without
// its check digit is padded to the length that selects the intended symbol.
std::variant<NativeSettings, zint::BarcodeResult> adaptEan(NativeSettings settings, int digitsWithoutCheck,
                                                           const char *name) {
  ZintRequest &native = settings.request;
  const qsizetype plus = native.data.indexOf(u'+');
  const QString main = plus < 0 ? native.data : native.data.left(plus);
  const QString addOn = plus < 0 ? QString() : native.data.mid(plus);
  settings.symbologyMapped = true;
  if (!eanMainIsDigits(main)) {
    // zint reports its own character error for this.
    native.symbology = zint_numbers::Eanx;
    return settings;
  }
  if (main.size() > digitsWithoutCheck + 1) {
    return failedCompatResult(settings.request.symbology, 5,
                              QStringLiteral("Input too long for %1 (%2 digits maximum)")
                                  .arg(QLatin1String(name))
                                  .arg(digitsWithoutCheck + 1));
  }
  if (main.size() == digitsWithoutCheck + 1) {
    native.symbology = zint_numbers::EanxCheck;
  } else {
    native.symbology = zint_numbers::Eanx;
    native.data = main.rightJustified(digitsWithoutCheck, u'0') + addOn;
  }
  return settings;
}

// A leading code-set escape "\^A", "\^B" or "\^C", or 0.
char leadingCodeSetEscape(const QString &data) {
  if (data.size() >= 3 && data[0] == u'\\' && data[1] == u'^' &&
      (data[2] == u'A' || data[2] == u'B' || data[2] == u'C')) {
    return char(data[2].unicode());
  }
  return 0;
}

}  // namespace

std::variant<NativeSettings, zint::BarcodeResult> adapt(const ZintRequest &request, int version) {
  if (!zint::isSupportedVersion(version)) {
    return failedCompatResult(
        request.symbology, 8,
        QStringLiteral("No encoding table for zint %1").arg(zint::versionText(version)));
  }
  NativeSettings settings{request, false};
  ZintRequest &native = settings.request;

  const bool escapes = native.inputMode && (*native.inputMode & zint_numbers::ExtraEscapeMode);
  if (escapes) {
    const char set = leadingCodeSetEscape(native.data);
    const bool code128Family = native.symbology == zint_numbers::Code128 ||
                               native.symbology == zint_numbers::Gs1_128 ||
                               native.symbology == zint_numbers::Hibc128;
    if (set && code128Family) {
      native.data.remove(0, 3);
      // Only plain Code 128 can force a set on 2.11: all of set B. A and C fall back to
      // the automatic choice; the data read back is the same.
      if (native.symbology == zint_numbers::Code128 && set == 'B') {
        native.symbology = zint_numbers::Code128B;
        settings.symbologyMapped = true;
      }
    }
    // 2.11 reads no escapes: the literal form "\^^" of a data "\^" goes back to "\^".
    if (code128Family) {
      native.data.replace(QStringLiteral("\\^^"), QStringLiteral("\\^"));
    }
  }
  if (native.inputMode) {
    *native.inputMode &= KnownInputModeBits;
  }
  if (native.outputOptions) {
    *native.outputOptions &= KnownOutputOptionBits;
  }

  if (native.symbology == zint_numbers::Ean8) {
    return adaptEan(std::move(settings), 7, "EAN-8");
  }
  if (native.symbology == zint_numbers::Ean13) {
    return adaptEan(std::move(settings), 12, "EAN-13");
  }
  return settings;
}

}  // namespace zint_compat
