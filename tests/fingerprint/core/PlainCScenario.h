#pragma once
#ifdef __cplusplus
extern "C" {
#endif
/* 0 when every step passed, else a description of the first failed step. */
const char* RunPlainCScenario(const char* libraryPath, int expectedKey);
#ifdef __cplusplus
}
#endif
