#pragma once
// Marks a function of libridgelop.so's exported C interface; everything else stays hidden.
#ifdef __cplusplus
#define RIDGELOP_EXTERN_C extern "C"
#else
#define RIDGELOP_EXTERN_C
#endif

#define RIDGELOP_API RIDGELOP_EXTERN_C __attribute__((visibility("default")))
