// Writes a sample PDF: on every page a title and a large block of one colour
// that nothing else on the screen has, so a screenshot shows whether it was
// drawn.
//
//   make_sample_pdf <output.pdf> [pages] [--links] [--images] [--flat] [--green-last]
//                   [--page-colours] [--word-on <page> <word>]
//
// With --links, page 1 carries four links over the top of its block, in bands
// 60 units high from the block's top: to http://example.test/belge?sayfa=1,
// to file:///etc/hostname, to javascript:alert(1) and to a mail address with
// a file to attach.
//
// With --images, every page also shows, below its block, an image of noise
// stored uncompressed: 192 KiB that no filter can shrink, so that a document
// of 1000 pages weighs about 190 MiB, as a large scanned one does.
//
// Each page's objects are written together, as most programs write them, and
// the pages hang from a tree of nodes of ten, whose counts let a reader find
// a page without reading the others. With --flat, every page hangs from the
// tree's root, so that a reader who wants the last page reads every page
// object before it, each in its own part of the file. With --green-last, the
// last page's block is green, so that a screenshot tells it from page 1, or a
// document of one page from one made without it. With --page-colours, each
// page's block has a colour of its own instead (kPageColours, in turn), so
// that a screenshot tells which page is in view; with --word-on, one page's
// title also carries a word that no other page has, for a search to find.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// rgb(204, 51, 153), as PDF colour components; and rgb(26, 179, 51), the
// last page's block with --green-last.
constexpr const char* kBlockColour = "0.8 0.2 0.6";
constexpr const char* kLastBlockColour = "0.1 0.7 0.2";

// With --page-colours, page 1 and on: rgb(204, 51, 153), rgb(230, 128, 26),
// rgb(51, 102, 204), rgb(153, 153, 26) and rgb(128, 51, 179), then again.
constexpr const char* kPageColours[] = {"0.8 0.2 0.6", "0.9 0.5 0.1", "0.2 0.4 0.8", "0.6 0.6 0.1", "0.5 0.2 0.7"};

constexpr int kImageSide = 256;

struct Look {
  bool images = false;
  bool green_last = false;
  bool page_colours = false;
  int word_page = 0;  // none
  std::string word;
};

std::string page_content(int number, int pages, const Look& look) {
  const char* colour = look.page_colours ? kPageColours[static_cast<std::size_t>(number - 1) % std::size(kPageColours)]
                       : look.green_last && number == pages ? kLastBlockColour
                                                            : kBlockColour;
  // Above the block, so that a search that finds the word shows the block too.
  const std::string title = "Vellix sample document" + (number == look.word_page ? " " + look.word : "");
  return std::string(colour) + " rg 72 300 468 380 re f\n" +
         "0 g BT /F1 28 Tf 72 720 Td (" + title + ") Tj ET\n" +
         "BT /F1 14 Tf 72 260 Td (Page " + std::to_string(number) + ") Tj ET\n" +
         (look.images ? "q 180 0 0 180 72 40 cm /Im1 Do Q\n" : "");
}

// Noise of its own on every page, the same on every run.
std::string noise(int seed) {
  std::uint64_t state = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(seed + 1);
  std::string bytes(static_cast<std::size_t>(kImageSide * kImageSide * 3), '\0');
  for (std::size_t i = 0; i < bytes.size(); i += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    for (std::size_t b = 0; b < 8 && i + b < bytes.size(); ++b) bytes[i + b] = static_cast<char>(state >> (8 * b));
  }
  return bytes;
}

// Link annotations over the block of page 1, one band each.
std::string link_annotations() {
  const char* targets[] = {"/S /URI /URI (http://example.test/belge?sayfa=1)", "/S /URI /URI (file:///etc/hostname)",
                           "/S /JavaScript /JS (app.alert(1))",
                           "/S /URI /URI (mailto:iletisim@example.test?subject=Merhaba&attach=/etc/passwd)"};
  std::string annots = " /Annots [";
  for (int band = 0; band < 4; ++band) {
    const int top = 680 - band * 60;
    annots += " << /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [72 " + std::to_string(top - 60) + " 540 " +
              std::to_string(top) + "] /A << " + targets[band] + " >> >>";
  }
  return annots + " ]";
}

// Writes numbered objects in order straight to the file, so that a large
// document is never held in memory whole, and ends with their table.
class PdfWriter {
 public:
  explicit PdfWriter(std::ostream& out) : out_(out) { put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); }

  void object(const std::string& body) {
    offsets_.push_back(written_);
    put(std::to_string(offsets_.size()) + " 0 obj\n" + body + "\nendobj\n");
  }

  void stream(const std::string& dictionary, const std::string& data) {
    // The end of line before "endstream" is not part of the data.
    object("<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
  }

  void finish() {
    const std::size_t xref = written_;
    put("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
    for (std::size_t offset : offsets_) {
      char line[21];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      put(line);
    }
    put("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
        std::to_string(xref) + "\n%%EOF\n");
  }

 private:
  void put(const std::string& text) {
    out_ << text;
    written_ += text.size();
  }

  std::ostream& out_;
  std::size_t written_ = 0;
  std::vector<std::size_t> offsets_;
};

constexpr int kFanOut = 10;

// The page tree's nodes below its root, level by level from the pages up:
// each level's nodes hold up to kFanOut of the level below. Objects 1 to 3
// are shared, so the nodes are objects 4 on.
struct PageTree {
  std::vector<std::vector<int>> levels;  // each node's count of pages
  int node_count = 0;

  PageTree(int pages, bool flat) {
    std::vector<int> counts(static_cast<std::size_t>(pages), 1);
    while (!flat && counts.size() > kFanOut) {
      std::vector<int> up;
      for (std::size_t i = 0; i < counts.size(); i += kFanOut) {
        int sum = 0;
        for (std::size_t j = i; j < std::min(counts.size(), i + kFanOut); ++j) sum += counts[j];
        up.push_back(sum);
      }
      levels.push_back(up);
      node_count += static_cast<int>(up.size());
      counts = up;
    }
  }

  // Level 0 holds the pages; above the last level is the root, object 2.
  int object_of(std::size_t level, std::size_t index, int first_page_object, int per_page) const {
    if (level == 0) return first_page_object + per_page * static_cast<int>(index);
    if (level > levels.size()) return 2;
    int object = 4;
    for (std::size_t below = 0; below + 1 < level; ++below) object += static_cast<int>(levels[below].size());
    return object + static_cast<int>(index);
  }
};

std::string references(const std::vector<int>& objects) {
  std::string text;
  for (int object : objects) text += std::to_string(object) + " 0 R ";
  return text;
}

void write_pdf(std::ostream& out, int pages, bool links, bool flat, const Look& look) {
  const bool images = look.images;
  // Objects 1 to 3 are shared, then come the tree's nodes, then each page,
  // its content and its image.
  const PageTree tree(pages, flat);
  const int per_page = images ? 3 : 2;
  const int first_page = 4 + tree.node_count;
  auto object_of = [&](std::size_t level, std::size_t index) {
    return tree.object_of(level, index, first_page, per_page);
  };
  auto children_of = [&](std::size_t level, std::size_t index) {
    const std::size_t below = level == 0 ? 0 : level - 1;
    const std::size_t count = below == 0 ? static_cast<std::size_t>(pages) : tree.levels[below - 1].size();
    const std::size_t first = level > tree.levels.size() ? 0 : index * kFanOut;
    const std::size_t last = level > tree.levels.size() ? count : std::min(count, first + kFanOut);
    std::vector<int> objects;
    for (std::size_t i = first; i < last; ++i) objects.push_back(object_of(below, i));
    return objects;
  };
  const std::size_t top = tree.levels.size() + 1;
  PdfWriter pdf(out);
  pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object("<< /Type /Pages /Kids [" + references(children_of(top, 0)) + "] /Count " + std::to_string(pages) +
             " >>");
  pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (std::size_t level = 1; level <= tree.levels.size(); ++level) {
    for (std::size_t i = 0; i < tree.levels[level - 1].size(); ++i) {
      const int parent = level == tree.levels.size() ? 2 : object_of(level + 1, i / kFanOut);
      pdf.object("<< /Type /Pages /Parent " + std::to_string(parent) + " 0 R /Kids [" +
                 references(children_of(level, i)) + "] /Count " + std::to_string(tree.levels[level - 1][i]) + " >>");
    }
  }
  for (int i = 0; i < pages; ++i) {
    const std::string image =
        images ? " /XObject << /Im1 " + std::to_string(object_of(0, i) + 2) + " 0 R >>" : std::string();
    const int parent = tree.levels.empty() ? 2 : object_of(1, static_cast<std::size_t>(i) / kFanOut);
    pdf.object("<< /Type /Page /Parent " + std::to_string(parent) +
               " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >>" + image +
               " >> /Contents " + std::to_string(object_of(0, i) + 1) + " 0 R" +
               (links && i == 0 ? link_annotations() : "") + " >>");
    pdf.stream("", page_content(i + 1, pages, look));
    if (images) {
      pdf.stream("/Type /XObject /Subtype /Image /Width " + std::to_string(kImageSide) + " /Height " +
                     std::to_string(kImageSide) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                 noise(i));
    }
  }
  pdf.finish();
}

}  // namespace

int main(int argc, char** argv) {
  auto usage = [] {
    std::cerr << "usage: make_sample_pdf <output.pdf> [pages] [--links] [--images] [--flat] [--green-last]"
                 " [--page-colours] [--word-on <page> <word>]\n";
    return 2;
  };
  if (argc < 2) return usage();
  int pages = 1;
  bool links = false;
  bool flat = false;
  Look look;
  auto is_number = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 7;
  };
  // A word of letters only, which a PDF string takes as it is.
  auto is_word = [](const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
  };
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--links") {
      links = true;
    } else if (argument == "--images") {
      look.images = true;
    } else if (argument == "--flat") {
      flat = true;
    } else if (argument == "--green-last") {
      look.green_last = true;
    } else if (argument == "--page-colours") {
      look.page_colours = true;
    } else if (argument == "--word-on" && i + 2 < argc && is_number(argv[i + 1]) && is_word(argv[i + 2])) {
      look.word_page = std::stoi(argv[i + 1]);
      look.word = argv[i + 2];
      i += 2;
    } else if (is_number(argument)) {
      pages = std::max(1, std::stoi(argument));
    } else {
      return usage();
    }
  }
  std::ofstream out(argv[1], std::ios::binary);
  write_pdf(out, pages, links, flat, look);
  out.close();
  return out ? 0 : 1;
}
