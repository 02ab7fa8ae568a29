#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tandor::Cli {

// What --color writes around each coloured part: a sequence left + code + right to start a
// colour and left + reset + right to end it. The defaults are diff's: bold headers, cyan line
// numbers, red deleted lines and green added ones.
struct ColorPalette
{
    std::string left = "\33[";
    std::string right = "m";
    std::string reset = "0";
    std::string header = "1";
    std::string add = "32";
    std::string remove = "31";
    std::string lineNumber = "36";

    // Reads a --palette value as diff does: colon-separated entries NAME=VALUE, NAME being lc,
    // rc, ec, rs, hd, ad, de or ln, VALUE with the escapes of dircolors (\e, \033, \x1b, ^[, ...);
    // entries *EXT=VALUE are read and ignored. Unset names keep the defaults. A value that cannot
    // be read gives nothing, with the messages to print in `messages`.
    static std::optional<ColorPalette> parse(std::string_view text,
                                             std::vector<std::string> &messages);
};

} // namespace Tandor::Cli
