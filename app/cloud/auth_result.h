#pragma once

#include <QString>

#include <optional>

// The result of every account operation: its messages are display texts already.
struct AuthResult {
  bool success = false;
  std::optional<QString> message;
  std::optional<QString> errorCode;
  std::optional<QString> actionToken;

  static AuthResult ok() { return AuthResult{true, std::nullopt, std::nullopt, std::nullopt}; }
  static AuthResult failed(std::optional<QString> message, std::optional<QString> errorCode = std::nullopt) {
    return AuthResult{false, std::move(message), std::move(errorCode), std::nullopt};
  }
};
