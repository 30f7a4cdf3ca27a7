/* The C interface of the Rust library cinclude. */
#pragma once

#include "cinclude/generated.h"

#ifdef __cplusplus
extern "C" {
#endif

int cinclude_answer(void);

#ifdef __cplusplus
}
#endif
