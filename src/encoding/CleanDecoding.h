#pragma once

#include "encoding/TextEncoding.h"

#include <stop_token>
#include <string_view>

namespace Tandor {

// Whether `bytes` decode in `encoding` without a byte escaped (every byte part of a character).
// The bytes are decoded a slice of about 64 KiB at a time, so that the check takes little memory
// whatever their size, and it ends at the first slice with a fault; a stop request is looked at
// between slices and makes the answer false. A slice ends after a line feed, or in a very long
// line after a byte below 0x21, where no character of the eight encodings is cut; in ISO-2022-JP
// only after a line feed where the bytes before it leave a one-byte set designated.
bool decodesCleanly(const TextEncoding &encoding, std::string_view bytes,
                    std::stop_token stop = {});

// Whether bytes are binary as diff judges them: a NUL in the first buffer it reads, that is among
// the first 4 KiB (the usual block size, which kestdiff reads first).
bool looksBinary(std::string_view bytes);

} // namespace Tandor
