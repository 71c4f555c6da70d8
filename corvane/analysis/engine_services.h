#pragma once
// What the analysis and the removal elements may ask of the script engine that runs
// them; the engine implements it, so the analysis never links the engine.

class EngineServices {
 public:
  virtual ~EngineServices() = default;

  // Stops and starts the spooler once per run (later calls do nothing once it worked);
  // true when the spooler has been restarted in this run.
  virtual bool RestartSpoolerOnce() = 0;
};
