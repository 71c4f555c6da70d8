#pragma once
// Whether a driver an undo put back is whole again: its registration is there and none of
// its files is among those the put-back could not write. Only such a driver is reported
// as put back.

#include "engine/removed_items.h"
#include "foundation/ostring.h"

bool DriverCameBackWhole(const OString &name, const RemovedItems::Failures &notPutBack);
