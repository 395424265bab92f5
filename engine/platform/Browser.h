#pragma once

#include <string>
#include <string_view>

namespace engine {

// Opens web pages in the platform browser (xdg-open on the desktop).
namespace Browser {

// True when `url` is an http or https address without spaces or control characters.
bool isOpenableUrl(std::string_view url);
// Hands an http/https `url` to the opener program as one argument, never
// through a shell. False (logged) when the URL is refused or the program cannot start.
bool openUrl(std::string_view url);
// Replaces the opener program (tests); an empty name restores "xdg-open".
void setOpenerProgram(std::string program);

}  // namespace Browser
}  // namespace engine
