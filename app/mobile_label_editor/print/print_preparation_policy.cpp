/*
 * Guards the print action with a status and a generation counter: begin hands out a number, and
 * succeed or fail takes effect only with the latest one. After two begins returning 1 and 2,
 * succeed(1) is ignored and decision stays processing until succeed(2) or fail(2) arrives.
 */
#include "mobile_label_editor/print/print_preparation_policy.h"

int PrintPreparationCoordinator::begin() {
  if (_status == PrintPreparationStatus::disposed)
    return _generation;
  _status = PrintPreparationStatus::preparing;
  return ++_generation;
}

void PrintPreparationCoordinator::succeed(int generation) {
  if (_status != PrintPreparationStatus::disposed && generation == _generation)
    _status = PrintPreparationStatus::ready;
}

void PrintPreparationCoordinator::fail(int generation) {
  if (_status != PrintPreparationStatus::disposed && generation == _generation)
    _status = PrintPreparationStatus::failed;
}

void PrintPreparationCoordinator::dispose() {
  ++_generation;
  _status = PrintPreparationStatus::disposed;
}

PrintRequestDecision PrintPreparationCoordinator::decision() const {
  switch (_status) {
    case PrintPreparationStatus::ready:
      return PrintRequestDecision::ready;
    case PrintPreparationStatus::failed:
      return PrintRequestDecision::failed;
    case PrintPreparationStatus::disposed:
      return PrintRequestDecision::disposed;
    // idle and preparing both end here, so a request made before the first begin is told to wait.
    default:
      return PrintRequestDecision::processing;
  }
}
