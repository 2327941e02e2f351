#pragma once
#include <QtGlobal>
#include <random>

// The program's one random generator, seeded from the operating system's entropy
// the first time it is used. Tests seed it to make a run repeatable.
std::mt19937_64 &randomGenerator();
void seedRandomGenerator(quint64 seed);
