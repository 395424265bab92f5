#pragma once

#include <stdexcept>

// What a reference (engine::Ref, a smart pointer) or a plain pointer that a test expects
// to be set points at: an empty one, or one whose object was destroyed, throws, which
// fails the test at that line instead of crashing every test after it.
template <class T>
T& live(T* target) {
    if (!target) {
        throw std::logic_error("a pointer the test expects to be set is null");
    }
    return *target;
}

template <class Reference>
auto& live(const Reference& reference) {
    return live(reference.get());
}
