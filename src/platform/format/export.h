#pragma once
// Symbol visibility for the platform's shared libraries. The build hides every symbol by
// default; the public API of a shared platform library is marked with KELDO_EXPORT.
#define KELDO_EXPORT __attribute__((visibility("default")))
