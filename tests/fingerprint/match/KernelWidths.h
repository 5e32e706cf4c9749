#pragma once
// Runs each case of a suite with the four-lane kernels and with the eight-lane ones (where the
// processor has AVX2): a suite derives from EachKernelWidth and is instantiated with
// INSTANTIATE_TEST_SUITE_P(Kernels, Suite, ::testing::Values(false, true), matchtest::KernelWidthName).
#include <gtest/gtest.h>

#include <string>

#include "MatchKernels.h"

namespace matchtest {

class EachKernelWidth : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ridgelop::match::UseWideKernels(GetParam());
        if (GetParam() && !ridgelop::match::WideKernels())
            GTEST_SKIP() << "no AVX2 here";
    }
    void TearDown() override { ridgelop::match::UseWideKernels(true); }
};

inline std::string KernelWidthName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "EightLanes" : "FourLanes";
}

} // namespace matchtest
