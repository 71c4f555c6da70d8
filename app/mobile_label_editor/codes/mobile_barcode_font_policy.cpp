/*
 * Turns a stored family name into a menu entry, a Qt font and a measured text width. Names first
 * go through canonicalFamily, which settles their spelling, so the menu, its selected index and
 * the drawn font agree on one name. Measuring builds the font with qtFont and lays the text out on
 * a shared one-pixel image, keeping the widths in a per-thread table.
 */
#include "mobile_label_editor/codes/mobile_barcode_font_policy.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <vector>

namespace {
const QString kFallbackFamily = QStringLiteral("noto sans");

struct QtFamily {
  const char *name;
  QString family;
  QFont::Weight weight;
};

// The stored names as the installed fonts spell them; zantor-chn and zantor-en are not
// shipped here and fall back.
const std::vector<QtFamily> &qtFamilies() {
  // qtFont takes its fallback by position, so "noto sans" has to stay the fifth row.
  static const std::vector<QtFamily> kFamilies = {
      {"Inter", "Inter", QFont::Normal},
      {"Inter-Bold", "Inter", QFont::Bold},
      {"Inter-Medium", "Inter", QFont::Medium},
      {"Inter-SemiBold", "Inter", QFont::DemiBold},
      {"noto sans", "Noto Sans", QFont::Normal},
      {"noto sans-Bold", "Noto Sans", QFont::Bold},
      {"noto sans-Medium", "Noto Sans", QFont::Medium},
      {"noto sans-Regular", "Noto Sans", QFont::Normal},
      {"noto serif", "Noto Serif", QFont::Normal},
      {"noto serif-Bold", "Noto Serif", QFont::Bold},
      {"noto serif-Regular", "Noto Serif", QFont::Normal},
  };
  return kFamilies;
}

struct MeasureKey {
  QString family;
  double logicalSize = 0;
  QString text;
  bool operator==(const MeasureKey &) const = default;
};

// Has to cover the same fields as the comparison, so that equal keys hash alike.
size_t qHash(const MeasureKey &key, size_t seed = 0) {
  return qHashMulti(seed, key.family, key.logicalSize, key.text);
}

// A 72-dpi device, so that one point is one logical unit.
QImage &logicalDevice() {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    // 2835 dots per metre × 0.0254 is 72.009, which is 72 dpi.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
  }();
  return device;
}
}  // namespace

QString MobileBarcodeFontPolicy::systemFamily() {
  return QStringLiteral("系统字体");
}

const QStringList &MobileBarcodeFontPolicy::knownFamilies() {
  static const QStringList kKnown = {
      "Inter",          "Inter-Bold",       "Inter-Medium",      "Inter-SemiBold", "noto sans",
      "noto sans-Bold", "noto sans-Medium", "noto sans-Regular", "zantor-chn",     "zantor-en",
      "noto serif",     "noto serif-Bold",  "noto serif-Regular"};
  return kKnown;
}

QString MobileBarcodeFontPolicy::canonicalFamily(const QString &family, const QStringList &available) {
  const QString trimmed = family.trimmed();
  if (trimmed.isEmpty() || trimmed == systemFamily()) {
    return systemFamily();
  }
  // A match returns the list's own spelling: " inter-bold " becomes "Inter-Bold". A name the list
  // lacks is kept, only trimmed.
  for (const QString &entry : available) {
    if (entry.compare(trimmed, Qt::CaseInsensitive) == 0) {
      return entry;
    }
  }
  return trimmed;
}

QStringList MobileBarcodeFontPolicy::menuFamilies(const QStringList &available, const QString &current) {
  QStringList menu{systemFamily()};
  const auto listed = [&menu](const QString &name) { return menu.contains(name, Qt::CaseInsensitive); };
  for (const QString &entry : available) {
    const QString name = entry.trimmed();
    if (!name.isEmpty() && !listed(name)) {
      menu.append(name);
    }
  }
  // A stored family that is not installed still gets an entry, at the end, so opening the menu
  // does not lose it.
  const QString canonical = canonicalFamily(current, menu);
  if (!canonical.isEmpty() && !listed(canonical)) {
    menu.append(canonical);
  }
  return menu;
}

int MobileBarcodeFontPolicy::selectedIndex(const QString &family, const QStringList &menu) {
  // The exact search is enough because canonicalFamily has already taken the menu's spelling. A
  // family not listed selects entry 0, the system font in a list from menuFamilies.
  const qsizetype index = menu.indexOf(canonicalFamily(family, menu));
  return index < 0 ? 0 : int(index);
}

// The size has to be above 0, as Qt refuses other point sizes; textWidthLogical checks this before
// it calls.
QFont MobileBarcodeFontPolicy::qtFont(const QString &family, double logicalSize) {
  QString name = canonicalFamily(family, knownFamilies());
  if (name == systemFamily()) {
    name = QStringLiteral("Inter");
  }
  const QtFamily *match = nullptr;
  for (const QtFamily &candidate : qtFamilies()) {
    if (name.compare(QLatin1String(candidate.name), Qt::CaseInsensitive) == 0) {
      match = &candidate;
      break;
    }
  }
  if (!match) {
    match = &qtFamilies()[4];
    Q_ASSERT(kFallbackFamily == QLatin1String(match->name));
  }
  QFont font(match->family);
  font.setWeight(match->weight);
  font.setPointSizeF(logicalSize);
  return font;
}

double MobileBarcodeFontPolicy::textWidthLogical(const QString &text, const QString &family,
                                                 double logicalSize) {
  // Written as a negated comparison so that NaN gives 0 too; a NaN key would never equal itself
  // and so never be found again.
  if (text.isEmpty() || !(logicalSize > 0)) {
    return 0;
  }
  // The canvas measures every barcode's text on every layout pass; the font lookup costs
  // far more than the encoder, so widths are remembered (per thread, bounded).
  thread_local QHash<MeasureKey, double> measured;
  // The family is keyed as given, so two spellings of one family are measured and kept separately.
  const MeasureKey key{family, logicalSize, text};
  const auto found = measured.constFind(key);
  if (found != measured.constEnd()) {
    return *found;
  }
  // The whole table is dropped at 4096 widths; those still in use are measured again on their next
  // request.
  if (measured.size() >= 4096) {
    measured.clear();
  }
  const QFontMetricsF metrics(qtFont(family, logicalSize), &logicalDevice());
  const double width = metrics.horizontalAdvance(text);
  measured.insert(key, width);
  return width;
}
