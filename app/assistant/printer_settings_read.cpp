/*
 * Reads the current printer's settings through the registered phone settings controller and
 * gathers the result into one PrinterParameterContext. The two functions meet in the globals:
 * context() asks the printer for nothing and only copies what is there, so a caller who wants
 * fresh values awaits readAll() first.
 */
#include "assistant/printer_settings_read.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile_settings/utility_controller.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>

namespace printer_settings_read {

QCoro::Task<> readAll() {
  auto *settings = core::ServiceLocator::instance().tryFind<MobileUtilityController>();
  if (!settings) {
    throw std::runtime_error("no printer settings controller is registered");
  }
  // False alone does not throw: while the map still holds entries, the caller goes on and answers
  // from those.
  const bool read = co_await settings->retrieveFromPrinter();
  // A failed read that left no settings at all would answer every setting with its
  // default as if the printer had reported it.
  if (!read && (!globals::allProperty.is_object() || globals::allProperty.empty())) {
    throw std::runtime_error("the printer's settings could not be read");
  }
}

PrinterParameterContext context() {
  PrinterParameterContext c;
  // Copies, so a later read that rewrites the globals leaves a context already handed out
  // unchanged.
  c.properties = std::make_shared<const nlohmann::ordered_json>(globals::allProperty);
  c.series = std::make_shared<const nlohmann::ordered_json>(globals::printerSeries);
  const nlohmann::ordered_json &printer = globals::currentMobilePrinter;
  if (printer.is_object()) {
    const auto model = printer.find("model");
    // get<std::string>() throws on another JSON type, so such a model stays unset.
    if (model != printer.end() && model->is_string()) {
      c.model = QString::fromStdString(model->get<std::string>());
    }
  }
  auto *settings = core::ServiceLocator::instance().tryFind<MobileUtilityController>();
  if (!settings) {
    return c;
  }
  c.darknessText = settings->printDarknessText().text();
  c.speedText = settings->printSpeedText().text();
  c.backfeedSpeedText = settings->backfeedSpeedText().text();
  c.mediaTypeOptions = settings->mediaTypeOptions;
  // Indexes are copied without a check against their option lists; whoever uses them must check
  // the range.
  c.mediaTypeIndex = settings->mediaType;
  c.sensorTypeOptions = settings->sensorTypeOptions;
  c.sensorTypeIndex = settings->sensorType;
  c.powerUpActionOptions = settings->powerUpActionOptions;
  c.powerUpActionIndex = settings->powerUpAction;
  c.labelSeparateType = settings->labelSeparateType;
  c.cutAfterOptions = settings->cutAfterOptions;
  c.cutAfterIndex = settings->cutAfter;
  return c;
}

}  // namespace printer_settings_read
