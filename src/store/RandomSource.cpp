/*
 * Keeps one shared 64-bit Mersenne Twister, created on first use and reseedable for repeatable
 * runs.
 */
#include "store/RandomSource.h"

namespace {
std::mt19937_64 seededFromEntropy()
{
    std::random_device entropy;
    // Eight entropy draws fill more state than a single 32-bit seed would.
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy()};
    return std::mt19937_64(seed);
}
} // namespace

std::mt19937_64 &randomGenerator()
{
    static std::mt19937_64 generator = seededFromEntropy();
    return generator;
}

void seedRandomGenerator(quint64 seed)
{
    randomGenerator().seed(seed);
}
