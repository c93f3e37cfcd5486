#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace support {

// PDFs of the tests' own, written whole in memory. Page 1 of each shows a
// block of kSampleColour (paths.hpp), so a screenshot tells that it drew.

// A PDF of `objects`, numbered from 1 in order; object 1 is the catalog.
std::string pdf_of(const std::vector<std::string>& objects);

// A PDF stream object of `data` with the entries `dictionary`.
std::string pdf_stream(const std::string& dictionary, std::string_view data);

// `text` as a PDF literal string, parentheses and backslashes escaped.
std::string pdf_string(std::string_view text);

// A one-page document whose catalog carries `catalog_entries` (such as an
// /OpenAction) and whose page carries `page_entries` (such as /Annots).
std::string action_pdf(const std::string& catalog_entries, const std::string& page_entries = "");

}  // namespace support
