/*
 * Calls the zint functions through addresses found by name on first use. Each wrapper passes its
 * own atomic slot to resolved, which returns the cached address or asks the lookup and stores the
 * answer, and then calls through the typed pointer.
 */
#include "zint/zint_bindings_generated.h"

#include <utility>

namespace zint {

ZintBindings::ZintBindings(Lookup lookup) : _lookup(std::move(lookup)) {}

template <class Fn>
Fn ZintBindings::resolved(std::atomic<void *> &slot, const char *name) {
  // No lock is taken: two threads may both find the slot empty and both look the name up, each
  // storing the address it got. A throwing lookup leaves the slot null.
  void *address = slot.load(std::memory_order_acquire);
  if (!address) {
    address = _lookup(name);
    slot.store(address, std::memory_order_release);
  }
  return reinterpret_cast<Fn>(address);
}

native::zint_symbol *ZintBindings::ZBarcode_Create() {
  return resolved<decltype(ZintFunctions::create)>(_create, "ZBarcode_Create")();
}

int ZintBindings::ZBarcode_Encode_and_Buffer_Vector(native::zint_symbol *symbol, const unsigned char *source,
                                                    int length, int rotateAngle) {
  return resolved<decltype(ZintFunctions::encodeAndBufferVector)>(
      _encode, "ZBarcode_Encode_and_Buffer_Vector")(symbol, source, length, rotateAngle);
}

void ZintBindings::ZBarcode_Delete(native::zint_symbol *symbol) {
  resolved<decltype(ZintFunctions::deleteSymbol)>(_delete, "ZBarcode_Delete")(symbol);
}

int ZintBindings::ZBarcode_Version() {
  return resolved<decltype(ZintFunctions::version)>(_version, "ZBarcode_Version")();
}

// Any missing function throws here, so the caller never receives a partly filled table.
ZintFunctions ZintBindings::functions() {
  return {
      .create = resolved<decltype(ZintFunctions::create)>(_create, "ZBarcode_Create"),
      .encodeAndBufferVector = resolved<decltype(ZintFunctions::encodeAndBufferVector)>(
          _encode, "ZBarcode_Encode_and_Buffer_Vector"),
      .deleteSymbol = resolved<decltype(ZintFunctions::deleteSymbol)>(_delete, "ZBarcode_Delete"),
      .version = resolved<decltype(ZintFunctions::version)>(_version, "ZBarcode_Version"),
  };
}

}  // namespace zint
