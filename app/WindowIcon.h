#pragma once

#include <cstdint>
#include <vector>

namespace arcroll::app {

// The window's icon, painted like the installed arcroll.svg: the glowing ball inside
// a pink and a yellow arch on the night sky. RGBA rows, top row first.
std::vector<std::uint8_t> paintWindowIcon(int size);

}  // namespace arcroll::app
