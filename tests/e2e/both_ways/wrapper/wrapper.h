// The C++ API of the upstream package, implemented in Rust.
#pragma once

namespace wrapper {

// a * b, by way of the Rust library mathlink and the C library it calls.
int product(int a, int b);

// a + b, by way of the Rust library sharedlink and the shared C library it calls.
int sum(int a, int b);

}  // namespace wrapper
