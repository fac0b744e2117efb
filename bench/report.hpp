// The benchmark table: one row per figure, with what it was measured against in the same run, the
// ratio of the two where they compare, the goal and whether it is met.
#pragma once
#include <string>
#include <vector>

#include "platform/base/printf_text.hpp"

namespace krx::bench {

enum class Verdict { Met, NotMet, Info, NotMeasured };

struct Row {
    std::string figure;
    std::string measured;
    std::string reference;
    std::string ratio;
    std::string goal;
    Verdict verdict = Verdict::Info;
    // Why a goal is not met or a figure not measured, or what the figure leaves out.
    std::string note;
};

// A figure that could not be measured (yet), with the reason.
Row NotMeasured(std::string figure, std::string goal, std::string why);

// The median of the values (0 for none).
double Median(std::vector<double> values);

// Prints the table to standard output; the notes follow it, numbered.
void PrintTable(const std::vector<Row>& rows);

}  // namespace krx::bench
