#pragma once
// The name GoogleTest gives a case of a parameterised test: the case's
// `what`, every character that may not stand in a test name made '_'.

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace arms {

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char ch : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

} // namespace arms
