#pragma once

class OmiChatController;

// The contact report of the assistant. So far only its place beside the controller.
class UserReportViewModel {
 public:
  explicit UserReportViewModel(OmiChatController &controller) : controller(controller) {}

  OmiChatController &controller;
};
