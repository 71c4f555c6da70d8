#pragma once

// Where the print preview's preparation of the print data stands.
enum class PrintPreparationStatus { idle, preparing, ready, failed, disposed };

// What a print request gets: printed now, told to wait, told the preparation failed,
// or nothing (the screen is gone).
enum class PrintRequestDecision { ready, processing, failed, disposed };

// The status and generation of the print data preparation: a result of an older
// generation is stale and changes nothing, and once disposed nothing changes.
class PrintPreparationCoordinator {
 public:
  PrintPreparationStatus status() const { return _status; }
  int generation() const { return _generation; }

  // The generation of the preparation now starting; disposed: the current one, unchanged.
  int begin();
  void succeed(int generation);
  void fail(int generation);
  void dispose();
  PrintRequestDecision decision() const;

 private:
  PrintPreparationStatus _status = PrintPreparationStatus::idle;
  int _generation = 0;
};
