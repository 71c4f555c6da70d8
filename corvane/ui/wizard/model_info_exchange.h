#pragma once
// The chosen model's information for the configuration of a port done with the port
// page's window (the monitor's dialog or the port helper): on request a thread publishes
// the block in the named shared memory "ShareMemory" and holds it until the sender says
// it has read it.
//
// Block (524 bytes): the model name as UTF-16 with its terminator at offset 0 (at most
// 260 characters), at offset 522 1 when the model supports TLS, else 0.

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/ostring.h"
#include "platform/win_types.h"
#include "platform/win_user.h"

class ModelInfoExchange {
 public:
  static constexpr win::UINT WM_MODELINFO_REQUEST = 0xBE04;
  static constexpr win::UINT WM_MODELINFO_RELEASE = 0xBE05;
  static constexpr std::size_t kBlockBytes = 524;
  static constexpr std::size_t kTlsOffset = 522;
  static constexpr std::size_t kMaxNameChars = 260;
  // How long a request waits for the block to be published (on the system's clock).
  static constexpr win::ULONGLONG kPublishWaitMs = 5000;

  ModelInfoExchange() = default;
  ~ModelInfoExchange();
  ModelInfoExchange(const ModelInfoExchange &) = delete;
  ModelInfoExchange &operator=(const ModelInfoExchange &) = delete;

  // Publishes the block; 1 once it is there, 0 when the memory could not be made or it
  // did not come in time.
  win::LRESULT Request(const OString &modelName, bool supportsTls);
  // The sender has read the block: the memory is let go.
  void Release();

 private:
  void Publish(std::vector<win::BYTE> block);
  void EndThread();

  std::mutex mutex_;
  std::condition_variable changed_;
  bool published_ = false;
  bool failed_ = false;
  bool released_ = false;
  std::thread thread_;
};
