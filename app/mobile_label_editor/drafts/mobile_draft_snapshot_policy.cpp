/*
 * Compares two JSON snapshots by value and uses the result to decide whether leaving needs a
 * question. snapshotsEquivalent settles the null cases, then _valuesEquivalent recurses through
 * objects and arrays. Pairs of numbers go to numbersEqual, which picks a comparison by how each
 * one is stored.
 */
#include "mobile_label_editor/drafts/mobile_draft_snapshot_policy.h"

#include "mobile_label_editor/drafts/mobile_draft_content_policy.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

namespace {
using Json = nlohmann::ordered_json;

bool isNone(const Json *value) {
  return !value || value->is_null();
}

// A real equals a whole number only when it is that whole number exactly; comparing
// through double would make 2^53 + 1 equal to 2^53.
bool realEqualsWhole(double real, const Json &whole) {
  // NaN, infinities and fractions such as 2.5 equal no whole number and leave here, before the
  // casts below.
  if (!std::isfinite(real) || std::trunc(real) != real) {
    return false;
  }
  if (whole.is_number_unsigned()) {
    const auto value = whole.get<std::uint64_t>();
    // The range test must precede the cast, since converting an out-of-range double is undefined.
    // The upper bound is 2^64 and exclusive.
    return real >= 0 && real < 18446744073709551616.0 && static_cast<std::uint64_t>(real) == value;
  }
  const auto value = whole.get<std::int64_t>();
  // -2^63 is a valid int64 and is let in; 2^63 is one past the maximum and is not.
  return real >= -9223372036854775808.0 && real < 9223372036854775808.0 &&
         static_cast<std::int64_t>(real) == value;
}

bool numbersEqual(const Json &x, const Json &y) {
  if (x.is_number_float() && y.is_number_float()) {
    return x.get<double>() == y.get<double>();
  }
  if (x.is_number_float()) {
    return realEqualsWhole(x.get<double>(), y);
  }
  if (y.is_number_float()) {
    return realEqualsWhole(y.get<double>(), x);
  }
  if (x.is_number_unsigned() != y.is_number_unsigned()) {
    const Json &unsignedOne = x.is_number_unsigned() ? x : y;
    const Json &signedOne = x.is_number_unsigned() ? y : x;
    const auto s = signedOne.get<std::int64_t>();
    // The sign test comes first: cast to unsigned, -1 would become 2^64 - 1 and match that value.
    return s >= 0 && static_cast<std::uint64_t>(s) == unsignedOne.get<std::uint64_t>();
  }
  return x == y;
}
}  // namespace

bool MobileDraftSnapshotPolicy::_valuesEquivalent(const Json &x, const Json &y) {
  if (&x == &y) {
    return true;
  }
  if (x.is_number() && y.is_number()) {
    return numbersEqual(x, y);
  }
  if (x.is_object() && y.is_object()) {
    // With equal sizes, finding each key of x in y also rules out extra keys in y.
    if (x.size() != y.size()) {
      return false;
    }
    for (auto it = x.begin(); it != x.end(); ++it) {
      const auto other = y.find(it.key());
      if (other == y.end() || !_valuesEquivalent(it.value(), *other)) {
        return false;
      }
    }
    return true;
  }
  if (x.is_array() && y.is_array()) {
    if (x.size() != y.size()) {
      return false;
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!_valuesEquivalent(x[i], y[i])) {
        return false;
      }
    }
    return true;
  }
  // Texts, booleans and null by value; values of different kinds are unequal.
  return x.type() == y.type() && x == y;
}

bool MobileDraftSnapshotPolicy::snapshotsEquivalent(const Json *a, const Json *b) {
  if (a == b || (isNone(a) && isNone(b))) {
    return true;
  }
  if (isNone(a) || isNone(b)) {
    return false;
  }
  return _valuesEquivalent(*a, *b);
}

bool MobileDraftSnapshotPolicy::requiresSaveDecision(const Json *current, bool hasUnsavedChanges,
                                                     const Json *committed) {
  if (hasUnsavedChanges) {
    return true;
  }
  // With nothing committed, a draft without content can be left unasked.
  if (isNone(committed)) {
    return MobileDraftContentPolicy::hasMeaningfulContent(current);
  }
  return !snapshotsEquivalent(committed, current);
}
