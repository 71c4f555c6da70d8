/*
 * Turns golden images into JSON and back, and decides from the result of a push whether a template
 * may be set. A snapshot ties PNG bytes to their SHA-256, and reading one back recomputes that
 * digest. parseGoldenArchiveSection picks by formatVersion between a bundle with embedded images
 * and a manifest of side files; one bad item throws and refuses the whole section. For pushes,
 * status numbers pass through goldenOutcomeFromStatus into classifyGoldenPush, and its kind of
 * outcome is what the two gate functions take, one before the set and one after it. No state is
 * kept between calls.
 */
#include "visual_check/golden_baseline.h"

#include "i18n/app_localization.h"
#include "visual_check/json_fields.h"

#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include <QStringList>

#include <cmath>

namespace golden_baseline {

// The last enumerator breaks to the final return, so a value outside the enumerators also yields a
// name; the other switches over these enums work the same way.
QString goldenFeatureName(GoldenFeature feature) {
  switch (feature) {
    case GoldenFeature::contentShift:
      return QStringLiteral("contentShift");
    case GoldenFeature::pixelDiff:
      return QStringLiteral("pixelDiff");
    case GoldenFeature::ocr:
      break;
  }
  return QStringLiteral("ocr");
}

QString goldenFeatureLabelKey(GoldenFeature feature) {
  switch (feature) {
    case GoldenFeature::contentShift:
      return QStringLiteral("visualCheckFeatureContentShift");
    case GoldenFeature::pixelDiff:
      return QStringLiteral("visualCheckFeaturePixelDiff");
    case GoldenFeature::ocr:
      break;
  }
  return QStringLiteral("visualCheckFeatureOcr");
}

// An empty list gives an empty string. Names are looked up on each call, so the text should not be
// kept across a language change.
QString goldenFeatureDisplayNames(const QList<GoldenFeature> &features) {
  QStringList names;
  for (GoldenFeature feature : features)
    names << i18n::tr(goldenFeatureLabelKey(feature));
  return names.join(QStringLiteral("、"));
}

QString goldenOutcomeName(GoldenPushOutcome outcome) {
  switch (outcome) {
    case GoldenPushOutcome::verified:
      return QStringLiteral("verified");
    case GoldenPushOutcome::hashMismatch:
      return QStringLiteral("hashMismatch");
    case GoldenPushOutcome::noGolden:
      return QStringLiteral("noGolden");
    case GoldenPushOutcome::rejected:
      return QStringLiteral("rejected");
    case GoldenPushOutcome::persistFailed:
      return QStringLiteral("persistFailed");
    case GoldenPushOutcome::unsupported:
      return QStringLiteral("unsupported");
    case GoldenPushOutcome::pushFailed:
      break;
  }
  return QStringLiteral("pushFailed");
}

// The range is checked before the cast because the enum would take any int without complaint: 0 or
// 4 would become a GoldenFeature that no switch handles by name.
std::optional<GoldenFeature> goldenFeatureFromNumber(qint64 number) {
  if (number >= 1 && number <= 3)
    return GoldenFeature(int(number));
  return std::nullopt;
}

// The 32 digest bytes become 64 lower-case digits. Comparisons with this text are exact, so a
// digest from elsewhere has to be lower-cased first, as the two fromJson readers do.
QString goldenSha256Hex(const QByteArray &bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 digest failed");
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

namespace {

// Gives 0 to 15, or -1 for any other character; 'c' is 99 - 97 + 10 = 12. Comparing code units
// keeps out the decimal digits of other scripts.
int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9')
    return u - '0';
  if (u >= 'a' && u <= 'f')
    return u - 'a' + 10;
  if (u >= 'A' && u <= 'F')
    return u - 'A' + 10;
  return -1;
}

}  // namespace

QByteArray hexToBytes(const QString &text) {
  // The loop reads text[i + 1], so an odd length would run past the end on its last pass. Empty
  // text is even and gives an empty array.
  if (text.size() % 2 != 0)
    throw GoldenFormatError("hex length must be even: " + std::to_string(text.size()));
  QByteArray out;
  out.reserve(text.size() / 2);
  for (qsizetype i = 0; i < text.size(); i += 2) {
    // Only two hex digits make a byte: a sign or blank ("+f", "-1", " f") is refused.
    const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0)
      throw GoldenFormatError("invalid hex pair \"" + text.mid(i, 2).toStdString() + "\" at " +
                              std::to_string(i));
    // "1f" gives hi 1 and lo 15, so 1 * 16 + 15 = 31.
    out.append(char(hi * 16 + lo));
  }
  return out;
}

}  // namespace golden_baseline

namespace {

using golden_baseline::GoldenFormatError;
using nlohmann::ordered_json;

// "feature": a number (fraction dropped) of 1..3; absent reads "null". Another kind of
// value is a type error; an unknown number the format error "<prefix> <value>".
GoldenFeature featureOf(const ordered_json &map, const std::string &prefix) {
  // An absent key and an explicit JSON null are reported alike, as a format error and not as a
  // type error.
  if (!visual_json::has(map, "feature") || map.at("feature").is_null())
    throw GoldenFormatError(prefix + " null");
  const ordered_json &v = map.at("feature");
  if (!v.is_number())
    throw visual_json::JsonTypeError("\"feature\" must be a number");
  // 2.9 truncates to 2 and reads as contentShift, while 0.9 truncates to 0 and is refused.
  const double d = v.get<double>();
  const std::optional<GoldenFeature> feature =
      std::isfinite(d) ? golden_baseline::goldenFeatureFromNumber(qint64(std::trunc(d))) : std::nullopt;
  if (!feature || std::abs(d) > 1e9)
    throw GoldenFormatError(prefix + " " + v.dump());
  return *feature;
}

// A number or absent (0), fraction dropped.
qint64 optionalNumber(const ordered_json &map, const char *key) {
  // A JSON null counts as absent too. A value of another kind is not forgiven: truncatedInt raises
  // JsonTypeError for it.
  if (!visual_json::has(map, key) || map.at(key).is_null())
    return 0;
  return visual_json::truncatedInt(map, key);
}

// A text or absent (empty).
QString optionalText(const ordered_json &map, const char *key) {
  if (!visual_json::has(map, key) || map.at(key).is_null())
    return {};
  return visual_json::text(map, key);
}

// "formatVersion" as a number; anything else counts as 1.
double formatVersionOf(const ordered_json &map) {
  // A version written as the text "2" is not a number and so counts as 1, which sends the section
  // to the bundle reader.
  const auto it = map.find("formatVersion");
  if (it == map.end() || !it->is_number())
    return 1;
  return it->get<double>();
}

// Drops a bare ".0" for error messages: 3.0 becomes "3", 2.5 stays "2.5". A value such as 1e300 is
// dumped with an exponent, so it never reaches the integer cast.
std::string numberText(double v) {
  return ordered_json(v).dump().ends_with(".0") ? std::to_string(qint64(v)) : ordered_json(v).dump();
}

// Needs the key to be present. Callers get here only after formatVersionOf returned more than 1,
// which takes a real number in the map.
std::string versionText(const ordered_json &map) {
  const ordered_json &v = map.at("formatVersion");
  return v.is_number_float() ? numberText(v.get<double>()) : v.dump();
}

}  // namespace

GoldenSnapshot GoldenSnapshot::fromPng(GoldenFeature feature, int width, int height, QByteArray png) {
  GoldenSnapshot s;
  s.feature = feature;
  s.width = width;
  s.height = height;
  // The digest must be taken before the next statement moves png away; afterwards it would no
  // longer cover the image.
  s.sha256 = golden_baseline::goldenSha256Hex(png);
  s.pngBytes = std::move(png);
  return s;
}

// Gives the raw digest, 32 bytes for a snapshot made by fromPng. A default-constructed snapshot
// gives an empty array, and text that is not hex throws GoldenFormatError.
QByteArray GoldenSnapshot::sha256Bytes() const {
  return golden_baseline::hexToBytes(sha256);
}

ordered_json GoldenSnapshot::toMetaJson() const {
  return ordered_json{
      {"feature", int(feature)}, {"w", width}, {"h", height}, {"sha256", sha256.toStdString()}};
}

// Writes sha256 as stored, without recomputing it. A snapshot whose fields were set by hand to a
// wrong digest, or that has no PNG bytes, can be written but is refused by fromJson.
ordered_json GoldenSnapshot::toJson() const {
  ordered_json j = toMetaJson();
  j["pngBase64"] = pngBytes.toBase64().toStdString();
  return j;
}

GoldenSnapshot GoldenSnapshot::fromJson(const ordered_json &map) {
  visual_json::object(map, "golden");
  const GoldenFeature feature = featureOf(map, "golden: unknown feature");
  const QString base64 = optionalText(map, "pngBase64");
  if (base64.isEmpty())
    throw GoldenFormatError("golden: pngBase64 missing/empty");
  // Without the abort option Qt skips characters that are not Base64 and decodes the rest, which
  // would hide a damaged text until the digest check.
  const auto decoded =
      QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || base64.toLatin1().size() != base64.size())
    throw GoldenFormatError("golden: pngBase64 not decodable (invalid Base64 text)");
  // Upper-case digests are accepted. A missing sha256 reads as empty and so fails the comparison:
  // the digest is required.
  const QString declared = optionalText(map, "sha256").toLower();
  const QString actual = golden_baseline::goldenSha256Hex(*decoded);
  if (declared != actual)
    throw GoldenFormatError("golden: sha256 mismatch (declared=" + declared.toStdString() +
                            " actual=" + actual.toStdString() + ")");
  // fromPng hashes the bytes once more. The int casts lose nothing since optionalNumber stays
  // within int's range; an absent size becomes 0, and neither size is compared with the PNG.
  return fromPng(feature, int(optionalNumber(map, "w")), int(optionalNumber(map, "h")), *decoded);
}

// tryFromJson adds through here as well, so when a file lists a feature twice the last item wins
// but keeps the first one's position.
void GoldenBundle::insert(GoldenSnapshot snapshot) {
  for (GoldenSnapshot &s : _items)
    if (s.feature == snapshot.feature) {
      s = std::move(snapshot);
      return;
    }
  _items.append(std::move(snapshot));
}

// Returns a copy; changing it leaves the bundle as it was.
std::optional<GoldenSnapshot> GoldenBundle::operator[](GoldenFeature feature) const {
  for (const GoldenSnapshot &s : _items)
    if (s.feature == feature)
      return s;
  return std::nullopt;
}

ordered_json GoldenBundle::toJson() const {
  ordered_json items = ordered_json::array();
  for (const GoldenSnapshot &s : _items)
    items.push_back(s.toJson());
  // This version number and the manifest's 2 are what parseGoldenArchiveSection chooses the reader
  // by, so writer and parser must change together.
  return ordered_json{{"formatVersion", 1}, {"items", std::move(items)}};
}

std::optional<GoldenBundle> GoldenBundle::tryFromJson(const ordered_json &value) {
  // Null means there is no bundle, unlike an empty "items" array, which gives a bundle without
  // snapshots.
  if (value.is_null())
    return std::nullopt;
  if (!value.is_object())
    throw GoldenFormatError("golden bundle: not a JSON object");
  const double version = formatVersionOf(value);
  if (version > 1)
    throw GoldenFormatError("golden bundle: formatVersion " + versionText(value) +
                            " is newer than supported 1");
  const auto items = value.find("items");
  if (items == value.end() || !items->is_array())
    throw GoldenFormatError("golden bundle: items missing");
  GoldenBundle bundle;
  for (const ordered_json &item : *items) {
    if (!item.is_object())
      throw GoldenFormatError("golden bundle: item is not an object");
    bundle.insert(GoldenSnapshot::fromJson(item));
  }
  return bundle;
}

ordered_json GoldenSidecarEntry::toJson() const {
  return ordered_json{
      {"feature", int(feature)},    {"w", width},    {"h", height}, {"sha256", sha256.toStdString()},
      {"file", file.toStdString()}, {"bytes", bytes}};
}

GoldenSidecarEntry GoldenSidecarEntry::fromJson(const ordered_json &map) {
  visual_json::object(map, "golden sidecar");
  GoldenSidecarEntry e;
  e.feature = featureOf(map, "golden sidecar: unknown feature");
  e.file = optionalText(map, "file");
  if (e.file.isEmpty())
    throw GoldenFormatError("golden sidecar: file missing/empty");
  // The name is joined to the archive's folder: a path would reach outside it.
  if (e.file.contains(u'/') || e.file.contains(u'\\'))
    throw GoldenFormatError("golden sidecar: file must be a bare name (" + e.file.toStdString() + ")");
  e.sha256 = optionalText(map, "sha256").toLower();
  // A SHA-256 is 32 bytes, hence 64 digits. Only the length is checked here; the side file is not
  // opened.
  if (e.sha256.size() != 64)
    throw GoldenFormatError("golden sidecar: bad sha256 (len=" + std::to_string(e.sha256.size()) + ")");
  e.width = int(optionalNumber(map, "w"));
  e.height = int(optionalNumber(map, "h"));
  // Although the field is a qint64, the value comes through truncatedInt, so a number beyond
  // 2147483647 raises JsonTypeError.
  e.bytes = optionalNumber(map, "bytes");
  return e;
}

void GoldenSidecarManifest::insert(GoldenSidecarEntry entry) {
  for (GoldenSidecarEntry &e : _entries)
    if (e.feature == entry.feature) {
      e = std::move(entry);
      return;
    }
  _entries.append(std::move(entry));
}

std::optional<GoldenSidecarEntry> GoldenSidecarManifest::operator[](GoldenFeature feature) const {
  for (const GoldenSidecarEntry &e : _entries)
    if (e.feature == feature)
      return e;
  return std::nullopt;
}

ordered_json GoldenSidecarManifest::toJson() const {
  ordered_json items = ordered_json::array();
  for (const GoldenSidecarEntry &e : _entries)
    items.push_back(e.toJson());
  return ordered_json{{"formatVersion", 2}, {"storage", "sidecar"}, {"items", std::move(items)}};
}

// Does not look at formatVersion itself; parseGoldenArchiveSection has already established that it
// is 2.
GoldenSidecarManifest GoldenSidecarManifest::fromJson(const ordered_json &map) {
  const auto items = map.is_object() ? map.find("items") : map.end();
  if (!map.is_object() || items == map.end() || !items->is_array())
    throw GoldenFormatError("golden sidecar: items missing");
  GoldenSidecarManifest manifest;
  for (const ordered_json &item : *items) {
    if (!item.is_object())
      throw GoldenFormatError("golden sidecar: item is not an object");
    manifest.insert(GoldenSidecarEntry::fromJson(item));
  }
  return manifest;
}

namespace golden_baseline {

GoldenArchiveSection parseGoldenArchiveSection(const ordered_json &value) {
  // A null section is valid and leaves both bundle and manifest unset.
  if (value.is_null())
    return {};
  if (!value.is_object())
    throw GoldenFormatError("golden section: not a JSON object");
  const double version = formatVersionOf(value);
  if (version > 2)
    throw GoldenFormatError("golden section: formatVersion " + versionText(value) +
                            " is newer than supported 2");
  GoldenArchiveSection section;
  // An absent version counts as 1 and goes to the bundle. So does 1.5, but tryFromJson then
  // refuses it as newer than 1.
  if (version == 2)
    section.manifest = GoldenSidecarManifest::fromJson(value);
  else
    section.bundle = GoldenBundle::tryFromJson(value);
  return section;
}

// None means the status alone decides nothing, as with 0 or -1; each use in classifyGoldenPush
// then applies its own fallback.
std::optional<GoldenPushOutcome> goldenOutcomeFromStatus(int status) {
  switch (status) {
    case -15:
      return GoldenPushOutcome::noGolden;
    case -14:
    case -13:
    case -12:
    case -11:
    case -3:
      return GoldenPushOutcome::rejected;
    case -10:
      return GoldenPushOutcome::unsupported;
    default:
      return std::nullopt;
  }
}

GoldenPushOutcome classifyGoldenPush(bool pushOk, const QByteArray &expectedSha256,
                                     const std::optional<GoldenInfo> &info, int infoStatus,
                                     ClassifyGoldenPushOptions options) {
  // The streak is tested before the status: a failed push with status -12 is rejected at a streak
  // of 2 but persistFailed at 3. After a successful push the streak is ignored.
  if (!pushOk && options.persistFailStreak >= 3)
    return GoldenPushOutcome::persistFailed;
  if (!pushOk)
    return goldenOutcomeFromStatus(options.pushStatus).value_or(GoldenPushOutcome::pushFailed);
  // A status with an outcome of its own wins even when info is present. Status -1 has none, so
  // without info it ends as unsupported below.
  if (const auto fromStatus = goldenOutcomeFromStatus(infoStatus))
    return *fromStatus;
  if (!info)
    return GoldenPushOutcome::unsupported;
  // The digests are compared byte for byte, so the expected one must be in raw form, as
  // sha256Bytes() gives it; the 64-digit hex text would not match a raw digest.
  if (!info->present || info->sha256 != expectedSha256)
    return GoldenPushOutcome::hashMismatch;
  return GoldenPushOutcome::verified;
}

namespace {

// The values follow the field order allowSet, blocked, reason. The reason is a message key, not
// text to show.
GoldenGateResult blockedBy(const char *reason) {
  return {false, true, QString::fromLatin1(reason)};
}

}  // namespace

GoldenGateResult decideGoldenGate(bool hasGolden, std::optional<GoldenPushOutcome> outcome) {
  // Without a golden the set is still allowed, with a warning key as reason, and the outcome is
  // not looked at. A reason therefore does not imply a block; test blocked for that.
  if (!hasGolden)
    return {true, false, QStringLiteral("visualCheckGoldenMissingWarn")};
  // A golden whose push has no outcome yet is treated as a failed push and blocks the set.
  switch (outcome.value_or(GoldenPushOutcome::pushFailed)) {
    case GoldenPushOutcome::verified:
      return {true, false, std::nullopt};
    case GoldenPushOutcome::unsupported:
      return blockedBy("visualCheckGoldenUnsupported");
    case GoldenPushOutcome::hashMismatch:
      return blockedBy("visualCheckGoldenVerifyFailed");
    case GoldenPushOutcome::rejected:
      return blockedBy("visualCheckGoldenRejected");
    case GoldenPushOutcome::noGolden:
      return blockedBy("visualCheckGoldenNoGolden");
    case GoldenPushOutcome::persistFailed:
      return blockedBy("visualCheckGoldenPersistFailed");
    case GoldenPushOutcome::pushFailed:
      break;
  }
  return blockedBy("visualCheckGoldenPushFailed");
}

std::optional<GoldenGateResult> decideGoldenPostSetGate(std::optional<GoldenPushOutcome> outcome) {
  if (!outcome)
    return std::nullopt;
  switch (*outcome) {
    case GoldenPushOutcome::verified:
      return GoldenGateResult{true, false, std::nullopt};
    // The same mismatch has another message here than before the set, where it reads as a failed
    // verification.
    case GoldenPushOutcome::hashMismatch:
      return blockedBy("visualCheckGoldenOverwritten");
    case GoldenPushOutcome::noGolden:
      return blockedBy("visualCheckGoldenNoGolden");
    case GoldenPushOutcome::rejected:
      return blockedBy("visualCheckGoldenRejected");
    case GoldenPushOutcome::persistFailed:
      return blockedBy("visualCheckGoldenPersistFailed");
    // After the set both count as a failed verification, while decideGoldenGate gives each its own
    // message.
    case GoldenPushOutcome::unsupported:
    case GoldenPushOutcome::pushFailed:
      break;
  }
  return blockedBy("visualCheckGoldenVerifyFailed");
}

}  // namespace golden_baseline
