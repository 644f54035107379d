// The lines Bench/run.sh reads, one measurement each, fields separated by tabs:
//   result  <key>  <value>  <unit>  <note>
//   skipped <key>  <reason>
#pragma once

#include <string>

namespace AmbrelBench {

void PrintResult(const std::string& key, double value, const std::string& unit, const std::string& note = {});
void PrintSkipped(const std::string& key, const std::string& reason);

} // namespace AmbrelBench
