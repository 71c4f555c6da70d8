#pragma once

// The parameters of one label of a print job that the command builder takes; built by
// the editor for every label from the label settings, the print settings and the
// printer state.
struct PrintJobContext {
  int columns = 1;             // labels across the media, at least 1
  int amount = 1;              // different labels (records)
  int copies = 1;              // copies of each label
  int mediaType = 0;           // 0 gaps between labels, 1 continuous media
  int printDirection = 0;      // 0 normal, 1 reverse
  double paperWidth = 0;       // mm, whole media width
  double labelHeight = 0;      // mm, label length along the feed
  double rowGap = 0;           // mm, gap between label rows
  double speed = 4;            // 0.5 or 1..6
  double darkness = 10;        // 0..30 in steps of 0.1
  int printMode = 0;           // 0 direct thermal, 1 thermal transfer
  bool legacyPrinter = false;  // an older printer, or the compatibility mode is on
};
