#include "RandomSource.h"

namespace {
std::mt19937_64 seededFromEntropy()
{
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy()};
    return std::mt19937_64(seed);
}
} // namespace

std::mt19937_64 &RandomGenerator()
{
    static std::mt19937_64 generator = seededFromEntropy();
    return generator;
}

void SeedRandomGenerator(quint64 seed)
{
    RandomGenerator().seed(seed);
}
