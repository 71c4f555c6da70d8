#pragma once

// The cloud account's part of the start-up: its controller row, and the restore of
// the stored session once every controller is registered.
namespace cloud_account_startup {

// Provides the "AuthController" row (a permanent controller).
void provideController();
// Queues the start-up restore: it starts once the start-up's own work is done, and
// nothing waits for it.
void startAfterControllers();

}  // namespace cloud_account_startup
