#include <Kovra/Map.h>

#include <cstdint>

namespace Kovra {

namespace {

bool isPrime(int64_t n)
{
    if (n < 2) {
        return false;
    }
    for (int64_t divisor = 2; divisor * divisor <= n; divisor++) {
        if (n % divisor == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

int UpperPrimeNumber(int n)
{
    // 2^31 - 1 is prime, so the search always ends within the int range.
    int64_t candidate = n < 2 ? 2 : n;
    while (!isPrime(candidate)) {
        candidate++;
    }
    return static_cast<int>(candidate);
}

} // namespace Kovra
