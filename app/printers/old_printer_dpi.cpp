#include "printers/old_printer_dpi.h"

#include "core/preferences.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "printers/old_printer_table.h"
#include "printers/old_printers.h"
#include "printers/printer_page_hooks.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace old_printer_dpi {

namespace {

const QString kPrefix = QStringLiteral("ZANTOR ");
constexpr std::array<int, 3> kResolutions{203, 300, 600};

struct NormalizedTable {
  QHash<QString, int> exact;
  QList<QPair<QString, int>> ordered;  // normalised keys in table order, later rows win
};

const NormalizedTable &_normalizedDpiTable() {
  static const NormalizedTable table = [] {
    NormalizedTable t;
    for (const auto &[key, dpi] : dpiTable()) {
      const QString normal = OldPrinters::normalize(key);
      t.exact.insert(normal, dpi);
    }
    for (const auto &[key, dpi] : dpiTable()) {
      const QString normal = OldPrinters::normalize(key);
      bool seen = false;
      for (const auto &row : t.ordered) {
        seen = seen || row.first == normal;
      }
      if (!seen) {
        t.ordered.append({normal, t.exact.value(normal)});
      }
    }
    return t;
  }();
  return table;
}

std::optional<int> resolveOne(const std::optional<QString> &candidate) {
  if (!candidate) {
    return std::nullopt;
  }
  const QString text = OldPrinters::normalize(*candidate);
  if (text.isEmpty() || text == QStringLiteral("NOTHING")) {
    return std::nullopt;
  }
  const NormalizedTable &table = _normalizedDpiTable();
  if (auto it = table.exact.constFind(text); it != table.exact.constEnd()) {
    return it.value();
  }
  if (!text.startsWith(kPrefix.toUpper())) {
    if (auto it = table.exact.constFind(kPrefix.toUpper() + text); it != table.exact.constEnd()) {
      return it.value();
    }
  }
  const QPair<QString, int> *best = nullptr;
  for (const auto &row : table.ordered) {
    if (text.startsWith(row.first) && (!best || row.first.size() > best->first.size())) {
      best = &row;
    }
  }
  return best ? std::optional<int>(best->second) : std::nullopt;
}

std::optional<QString> textOf(const PrinterEntry &entry, const char *key) {
  return entry.contains(key) && !entry.value(key).is_null() ? std::optional(entry.text(key)) : std::nullopt;
}

}  // namespace

const QList<QPair<QString, int>> &dpiTable() {
  static const QList<QPair<QString, int>> rows = [] {
    QList<QPair<QString, int>> out;
    for (const OldSeries &series : old_printer_table::series()) {
      if (series.dpis.size() == 1) {
        out.append({kPrefix + series.name + QStringLiteral(" Series"), series.dpis.front()});
        continue;
      }
      for (int dpi : series.dpis) {
        out.append({kPrefix + series.name + QStringLiteral(" Series (%1 dpi)").arg(dpi), dpi});
      }
    }
    for (const OldModel &model : old_printer_table::models()) {
      out.append({kPrefix + model.name, model.dpi});
    }
    return out;
  }();
  return rows;
}

int scaledModuleWidth(int newDpi, int oldDpi, double xDimension) {
  return static_cast<int>(std::ceil(static_cast<double>(newDpi) / oldDpi * xDimension));
}

std::optional<int> resolveOldPrinterDpi(const std::optional<QString> &driverName,
                                        const std::optional<QString> &model,
                                        const std::optional<QString> &name) {
  for (const auto *candidate : {&driverName, &name, &model}) {
    if (auto dpi = resolveOne(*candidate)) {
      return dpi;
    }
  }
  return std::nullopt;
}

QCoro::Task<bool> applyOldPrinterDpiFor(PrinterEntry entry) {
  const std::optional<QString> driverName = textOf(entry, "driverName");
  const std::optional<QString> name = textOf(entry, "name");
  const std::optional<QString> model = textOf(entry, "model");
  const std::optional<int> dpi = resolveOldPrinterDpi(driverName, model, name);
  if (!dpi) {
    sdk_func::printConsole(QStringLiteral("[OldPrinterDpi] 未匹配到型号分辨率: name=") +
                           name.value_or(QString()) + QStringLiteral(" driver=") +
                           driverName.value_or(QString()) + QStringLiteral(" model=") +
                           model.value_or(QString()) + QStringLiteral("，保持当前 DPI 设置"));
    co_return false;
  }
  const auto *found = std::find(kResolutions.begin(), kResolutions.end(), *dpi);
  if (found == kResolutions.end()) {
    co_return false;
  }
  const int newIndex = static_cast<int>(found - kResolutions.begin());
  const int currentIndex = std::clamp(globals::compatPrinterDpiIndex, 0, 2);
  const QString label = name.value_or(QString());
  if (currentIndex == newIndex) {
    sdk_func::printConsole(QStringLiteral("[OldPrinterDpi] ") + label + QStringLiteral(" 匹配 ") +
                           QString::number(*dpi) + QStringLiteral("dpi，与当前一致"));
    co_return true;
  }
  const int oldDpi = kResolutions[static_cast<size_t>(currentIndex)];
  globals::compatPrinterDpiIndex = newIndex;
  globals::printerSeries["tphDpi"] = newIndex;
  core::Preferences &store = core::preferences();
  co_await store.whenOpen();
  store.setInt(QStringLiteral("compat_printer_dpi_index"), newIndex);
  printer_hooks::rescaleBarcodes(*dpi, oldDpi);
  sdk_func::printConsole(QStringLiteral("[OldPrinterDpi] ") + label + QStringLiteral(" 匹配 ") +
                         QString::number(*dpi) + QStringLiteral("dpi（原 ") + QString::number(oldDpi) +
                         QStringLiteral("dpi），已更新标签编辑器分辨率设置"));
  co_return true;
}

}  // namespace old_printer_dpi
