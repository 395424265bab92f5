#pragma once

#include <optional>
#include <string_view>

namespace arcroll {

// Names of an enumeration for table cells and JSON members. Each enumeration
// a row type uses specialises it with `kTypeName` and `FromName`.
template <typename E>
struct EnumTraits;

}  // namespace arcroll
