// Log capture (the engine's test helper) and a hex-bytes helper for the save-format tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/testing/support/log_capture.h"

using engine::testing::LogCapture;

// The captured lines' texts, in order.
inline std::vector<std::string> texts(const LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& l : log.lines()) out.push_back(l.text);
  return out;
}

inline std::vector<uint8_t> hexBytes(const std::string& hex) {
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : hex)
    if (c != ' ') digits.push_back(c);
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}
