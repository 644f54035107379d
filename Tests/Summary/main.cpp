// test_summary RESULTS: prints the cases each test binary of the last ctest run passed and failed.
#include "Summary.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: test_summary RESULTS_DIRECTORY\n";
        return 2;
    }
    try {
        TestSummary::PrintSummary(std::cout, TestSummary::SummarizeResults(argv[1]));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "test_summary: " << error.what() << "\n";
        return 1;
    }
}
