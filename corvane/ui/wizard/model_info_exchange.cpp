/*
 * Publishes a model's name and TLS flag in named shared memory that a worker thread holds. Request
 * ends any earlier thread, builds the block, starts Publish and waits for it to report success or
 * failure. The thread then keeps the memory until Release or EndThread sets released_. mutex_
 * guards the three flags, and changed_ carries the signals both ways.
 */
#include "ui/wizard/model_info_exchange.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/win_kernel.h"
#include "platform/win_system.h"

ModelInfoExchange::~ModelInfoExchange() {
  EndThread();
}

void ModelInfoExchange::EndThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

win::LRESULT ModelInfoExchange::Request(const OString &modelName, bool supportsTls) {
  // The earlier thread must be joined first: assigning to a std::thread that is still joinable
  // ends the program.
  EndThread();
  std::vector<win::BYTE> block(kBlockBytes, 0);
  // 260 characters fill bytes 0 to 519; the zeroed block leaves 520 and 521 as the terminator,
  // ahead of the flag at 522.
  const std::size_t chars =
      std::min<std::size_t>(static_cast<std::size_t>(modelName.GetLength()), kMaxNameChars);
  std::memcpy(block.data(), modelName.GetWide(), chars * sizeof(char16_t));
  block[kTlsOffset] = supportsTls ? 1 : 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // EndThread left released_ true; uncleared, it would make the new thread drop its memory at
    // once.
    published_ = failed_ = released_ = false;
  }
  thread_ = std::thread(&ModelInfoExchange::Publish, this, std::move(block));
  // The sender finds the memory filled when its call returns, or is told no.
  win::IClock &clock = win::clock();
  const win::ULONGLONG start = clock.GetTickCount64();
  win::DWORD step = 1;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!published_ && !failed_) {
    const win::ULONGLONG waited = clock.GetTickCount64() - start;
    if (waited >= kPublishWaitMs) {
      break;
    }
    const win::DWORD left = static_cast<win::DWORD>(kPublishWaitMs - waited);
    clock.WaitPause(std::min(step, left), [&](win::DWORD ms) {
      changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return published_ || failed_; });
    });
    // The pauses double from 1 ms up to 1000 ms, and the last is cut to the time left.
    step = std::min<win::DWORD>(step * 2, 1000);
  }
  return published_ ? 1 : 0;
}

void ModelInfoExchange::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

void ModelInfoExchange::Publish(std::vector<win::BYTE> block) {
  win::IKernel &kernel = win::kernel();
  win::HANDLE mapping = kernel.CreateFileMappingW(win::INVALID_HANDLE_VALUE, nullptr, win::PAGE_READWRITE, 0,
                                                  static_cast<win::DWORD>(kBlockBytes), u"ShareMemory");
  void *view = mapping ? kernel.MapViewOfFile(mapping, win::FILE_MAP_ALL_ACCESS, 0, 0, kBlockBytes) : nullptr;
  if (!view) {
    if (mapping) {
      kernel.CloseHandle(mapping);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      failed_ = true;
    }
    changed_.notify_all();
    return;
  }
  std::memcpy(view, block.data(), kBlockBytes);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    published_ = true;
    changed_.notify_all();
    // The named memory exists only while a handle or view is open, so the thread waits here before
    // closing them.
    changed_.wait(lock, [&] { return released_; });
  }
  kernel.UnmapViewOfFile(view);
  kernel.CloseHandle(mapping);
}
