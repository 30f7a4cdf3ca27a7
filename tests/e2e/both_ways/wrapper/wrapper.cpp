/*
 * Forwards the two functions of wrapper.h to functions with C linkage, arguments and results
 * unchanged.
 */
#include "wrapper.h"

extern "C" int mathlink_product(int a, int b);
extern "C" int sharedlink_sum(int a, int b);

namespace wrapper {

int product(int a, int b) {
    return mathlink_product(a, b);
}

int sum(int a, int b) {
    return sharedlink_sum(a, b);
}

}  // namespace wrapper
