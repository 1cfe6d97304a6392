// Atomic access to the fields of a display's header that several parties change at once (the
// program, the monitor, `ega`, the page): its counters and process ids. The header is plain
// memory shared between processes (or between the module and its page), so its fields are not
// std::atomic objects; these use the compiler's atomic operations on them directly, which every
// compiler of the project offers on every host.
#pragma once

#include <type_traits>

namespace ega {

template <typename T>
concept SharedField = std::is_integral_v<T> &&(sizeof(T) == 4 || sizeof(T) == 8);

// The field's value, with every write made before the matching store visible.
template <SharedField T>
T load_shared(const T& field) {
  return __atomic_load_n(&field, __ATOMIC_ACQUIRE);
}

template <SharedField T>
void store_shared(T& field, T value) {
  __atomic_store_n(&field, value, __ATOMIC_RELEASE);
}

// Adds `amount` and gives the value from before.
template <SharedField T>
T add_shared(T& field, T amount) {
  return __atomic_fetch_add(&field, amount, __ATOMIC_ACQ_REL);
}

// Sets the field to `wanted` if it still holds `expected`; true when it did.
template <SharedField T>
bool replace_shared(T& field, T expected, T wanted) {
  return __atomic_compare_exchange_n(&field, &expected, wanted, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE);
}

}  // namespace ega
