#pragma once

#include "InputFile.h"
#include "Options.h"

#include <ostream>

namespace Tandor::Cli {

constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

// Compares the two files the options name and writes what they ask for to out, messages to
// err. Returns diff's exit status: kSame, kDifferent or kTrouble. Colour is written when
// options.color is Always (Auto must have been settled by the caller). Running out of memory
// throws std::bad_alloc.
int compareFiles(const Options &options, std::ostream &out, std::ostream &err);

// The same for two files already read whole (operands are not looked at); a file is binary when
// its binaryStart is set.
int compareInputs(const Options &options, const InputFile &a, const InputFile &b, std::ostream &out,
                  std::ostream &err);

} // namespace Tandor::Cli
