/*
 * Turns the JSON of one camera label into a SimLabel and holds the wire order of the category
 * counters. fromJson() reads the keys one after another, the lists through small helpers, and
 * rethrows JSON type errors as std::invalid_argument. The category names it accepts are those of
 * simCategoryWireOrder().
 */
#include "printer_sim/sim_label.h"

#include <algorithm>
#include <stdexcept>

namespace printer_sim {

namespace {

QRect rectOf(const Json &value, const char *key) {
  if (!value.is_array() || value.size() != 4)
    throw std::invalid_argument(std::string("camera label: ") + key + " needs [x, y, w, h] entries");
  return QRect(value[0].get<int>(), value[1].get<int>(), value[2].get<int>(), value[3].get<int>());
}

// A missing key gives an empty list, while a value that is no list is refused.
QList<QRect> rectsOf(const Json &json, const char *key) {
  QList<QRect> rects;
  if (const auto it = json.find(key); it != json.end()) {
    if (!it->is_array())
      throw std::invalid_argument(std::string("camera label: ") + key + " must be a list");
    for (const Json &entry : *it)
      rects.append(rectOf(entry, key));
  }
  return rects;
}

// N is part of the type, so details with four numbers and error groups with five share this code,
// and an entry of another length is refused.
template <size_t N>
QList<std::array<int, N>> tuplesOf(const Json &json, const char *key) {
  QList<std::array<int, N>> out;
  if (const auto it = json.find(key); it != json.end()) {
    for (const Json &entry : *it) {
      if (!entry.is_array() || entry.size() != N)
        throw std::invalid_argument(std::string("camera label: ") + key + " entries need " +
                                    std::to_string(N) + " numbers");
      std::array<int, N> tuple{};
      for (size_t i = 0; i < N; ++i)
        tuple[i] = entry[i].get<int>();
      out.append(tuple);
    }
  }
  return out;
}

}  // namespace

// A counter's place in this list is its place on the wire, so the empty names hold their slots:
// textMissing sits at index 12 because the three empty names before it count too.
const std::vector<std::string> &simCategoryWireOrder() {
  static const std::vector<std::string> order = {
      "",
      "barcode1dMissing",
      "barcode1dStained",
      "barcode1dReadable",
      "barcode1dUnreadable",
      "",
      "code2dMissing",
      "code2dStained",
      "code2dReadable",
      "code2dUnreadable",
      "lineMissing",
      "",
      "textMissing",
      "textStained",
      "labelStained",
      "",
      "prePrintMissing",
      "prePrintStained",
      "ocrMismatch",
      "ocrMissing",
      "ocrExtra",
      "ocrUnrecognizable",
      "offsetExceeded",
      "offsetX",
      "offsetY",
      "offsetTolX",
      "offsetTolY",
      "contentMissingExceeded",
      "contentMissingPctX100",
      "contentMissingThresholdPctX100",
  };
  return order;
}

// Keys that are absent keep their defaults, so an empty object gives a passing label without
// defects.
SimLabel SimLabel::fromJson(const Json &json) {
  if (!json.is_object())
    throw std::invalid_argument("camera label: not an object");
  try {
    SimLabel label;
    label.pass = json.value("pass", true);
    label.adhesion = rectsOf(json, "adhesion");
    label.printErrors = rectsOf(json, "printError");
    label.templateErrors = rectsOf(json, "templateError");
    label.barcodes = rectsOf(json, "barcode");
    label.details = tuplesOf<4>(json, "details");
    label.errorGroups = tuplesOf<5>(json, "errorGroups");
    for (const Json &text : json.value("barcodeTexts", Json::array()))
      label.barcodeTexts.append(QString::fromStdString(text.get<std::string>()));
    // Kept in a named variable because items() only refers to the object, and a temporary would be
    // gone before the loop ran.
    const Json categories = json.value("categories", Json::object());
    for (const auto &[name, count] : categories.items()) {
      const auto &order = simCategoryWireOrder();
      // The empty name is tested by itself, since the search would find it among the reserved
      // words.
      if (name.empty() || std::find(order.begin(), order.end(), name) == order.end())
        throw std::invalid_argument("camera label: unknown category " + name);
      label.categories[name] = count.get<int>();
    }
    const Json ocrTexts = json.value("ocrTexts", Json::object());
    for (const auto &[id, text] : ocrTexts.items())
      label.ocrTexts[std::stoi(id)] = QString::fromStdString(text.get<std::string>());
    label.contentShift = json.value("contentShift", Json::object());
    label.printCheck = json.value("printCheck", Json::object());
    return label;
  } catch (const Json::exception &e) {
    throw std::invalid_argument(std::string("camera label: ") + e.what());
  }
}

}  // namespace printer_sim
