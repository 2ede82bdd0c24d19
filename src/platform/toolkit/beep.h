#pragma once
// The system's default beep, as controls sound it for a refused key. Tests may install their own
// handler to hear it.

#include <functional>

namespace keldo::toolkit {

void Beep();
// Installs a handler (null: the system beep) and returns the previous one.
std::function<void()> setBeepHandler(std::function<void()> handler);

} // namespace keldo::toolkit
