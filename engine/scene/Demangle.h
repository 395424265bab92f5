#pragma once

#include <string>

namespace engine {

// The readable C++ name of a type from typeid(...).name() ("arcroll::Timer").
std::string demangle(const char* mangled);

}  // namespace engine
