#pragma once

namespace qvmessage {

// The library's own waits, in milliseconds. They are real I/O waits (poll).
struct Timeouts {
  int usbWriteStallMs = 7000;  // a USB write that accepts no byte for this long fails
  int usbReadMs = 5000;        // a USB read (QV_ReadData and the end-answer reads)
  int usbStatusMs = 5000;      // the status byte of a simulated printer
  int netWriteMs = 10000;      // a network port becoming writable
  int netReadMs = 10000;       // a network port becoming readable
};

// The waits in force. For tests only, the environment variable
// QVMESSAGE_TEST_TIMEOUT_DIVISOR (a whole number above 1, read once at first use)
// divides every one of them, down to 1 ms; users never set it.
const Timeouts &timeouts();

// Tests that link the library's objects set the waits directly.
void setTimeoutsForTests(const Timeouts &values);

}  // namespace qvmessage
