// Small text helpers of the portal library: parameter splitting, tag tests, parameter files.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/text/TextLines.h"
#include "platform/AsciiCase.h"

namespace portalauth {

// Parameters are numbered 1 to kMaxParams; slot 0 is unused.
inline constexpr int kMaxParams = 254;
using ParamList = std::vector<std::string>;  // kMaxParams + 1 entries

ParamList EmptyParams();
// Splits at single blanks: each parameter is the text up to the next blank (two blanks in a row
// give an empty parameter); what is left over after the last slot is dropped.
ParamList SplitParams(std::string_view text);
// The parameter at `index`, empty outside 1..kMaxParams.
const std::string& ParamAt(const ParamList& params, long long index);

bool StartsWith(std::string_view text, std::string_view prefix);
using plat::SameText;  // equal ignoring the case of ASCII letters

// The lines of a text file (CR LF, LF or CR end a line; a last line without an end counts);
// nothing when the file cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);
using client::SplitLines;  // the same line rule as the client's text files

}  // namespace portalauth
