#pragma once
// The run of a generator, the same for the fixed-order months and the months whose order is
// drawn: the ctest run takes a fixed seed and a number of cases per backend, RC_PARAMS runs what
// it asks; the seed is printed so that a run can be made again, and a failure fails the test
// with the case rapidcheck shrank it to.

#include "DbFixture.h"

#include <rapidcheck.h>

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qt_test::generated {

// The run's parameters: `fixedSeed` and the backend's number of cases, or RC_PARAMS's.
inline rc::detail::TestParams runParameters(uint64_t fixedSeed, int casesOnSqlite, int casesOnPostgres)
{
    rc::detail::TestParams p;
    if (std::getenv("RC_PARAMS") != nullptr) {
        p = rc::detail::configuration().testParams;
    } else {
        p.seed = fixedSeed;
        p.maxSuccess = usingPostgres() ? casesOnPostgres : casesOnSqlite;
    }
    return p;
}

// Prints the seed and the RC_PARAMS that runs the same cases again.
inline void announceRun(const char* what, const rc::detail::TestParams& params)
{
    std::cout << what << ": seed=" << params.seed << " max_success=" << params.maxSuccess
              << " (rerun with RC_PARAMS=\"seed=" << params.seed << " max_success=" << params.maxSuccess << "\")"
              << std::endl;
}

// Checks `property` over the run's cases; a failure fails the test with the shrunk case and the seed.
template <typename Property>
void checkGenerated(const char* id, const char* description, const rc::detail::TestParams& params,
                    Property&& property)
{
    rc::detail::TestMetadata metadata;
    metadata.id = id;
    metadata.description = description;
    const auto result = rc::detail::checkTestable(std::forward<Property>(property), metadata, params);
    if (!result.template is<rc::detail::SuccessResult>()) {
        std::ostringstream ss;
        rc::detail::printResultMessage(result, ss);
        FAIL() << ss.str() << "\nseed=" << params.seed;
    }
    // How the cases fell among their tags.
    rc::detail::printResultMessage(result, std::cout);
    std::cout << std::endl;
}

// A case's failures, one an indented line, for its failure text.
inline std::string failureLines(const std::vector<std::string>& failures)
{
    std::string all;
    for (const std::string& f : failures)
        all += "  " + f + "\n";
    return all;
}

} // namespace qt_test::generated
