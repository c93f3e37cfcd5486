#pragma once

#include <string>

namespace support {

// Documents that cost the viewer far more than their size, written straight
// to `path` as they are made, never whole in memory. Both give an error text
// on failure, empty on success.

// One page whose one content stream is `spaces` blanks, deflated at zlib's
// level 9 (/FlateDecode): 2^31 of them make a file of about 2 MB.
std::string write_inflation_bomb(const std::string& path, long long spaces = 1LL << 31);

// `pages` /Page objects in one flat /Kids array, all sharing one content
// stream, which shows a block of kSampleColour (paths.hpp), and one font:
// 100 000 of them make about 16 MB.
std::string write_many_pages(const std::string& path, int pages = 100000);

}  // namespace support
