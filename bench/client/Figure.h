#pragma once
// One figure of a bench of the whole client, a value per run, printed as min / median of the runs beside
// its target.

#include <algorithm>
#include <cstdio>
#include <vector>

struct Figure {
    std::vector<double> runs;

    void Add(double value) { runs.push_back(value); }
    double Min() const { return runs.empty() ? 0 : *std::min_element(runs.begin(), runs.end()); }
    double Max() const { return runs.empty() ? 0 : *std::max_element(runs.begin(), runs.end()); }
    double Median() const
    {
        std::vector<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }

    void Print(FILE* out, const char* what, const char* unit, const char* target, bool met) const
    {
        std::fprintf(out, "%-66s %9.3f / %9.3f %-4s  target %-10s %s\n", what, Min(), Median(), unit, target,
                     met ? "met" : "OVER");
    }
    // Printed for reference, without a target.
    void PrintReference(FILE* out, const char* what, const char* unit) const
    {
        std::fprintf(out, "%-66s %9.3f / %9.3f %-4s\n", what, Min(), Median(), unit);
    }
};
