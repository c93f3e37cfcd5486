// Writes a sample PDF: on every page a title and a large block of one colour
// that nothing else on the screen has, so a screenshot shows whether it was
// drawn.
//
//   make_sample_pdf <output.pdf> [pages] [--links] [--images]
//
// With --links, page 1 carries four links over the top of its block, in bands
// 60 units high from the block's top: to http://example.test/belge?sayfa=1,
// to file:///etc/hostname, to javascript:alert(1) and to a mail address with
// a file to attach.
//
// With --images, every page also shows, below its block, an image of noise
// stored uncompressed: 192 KiB that no filter can shrink, so that a document
// of 1000 pages weighs about 190 MiB, as a large scanned one does.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// rgb(204, 51, 153), as PDF colour components.
constexpr const char* kBlockColour = "0.8 0.2 0.6";

constexpr int kImageSide = 256;

std::string page_content(int number, bool image) {
  return std::string(kBlockColour) + " rg 72 300 468 380 re f\n" +
         "0 g BT /F1 28 Tf 72 720 Td (Vellix sample document) Tj ET\n" +
         "BT /F1 14 Tf 72 260 Td (Page " + std::to_string(number) + ") Tj ET\n" +
         (image ? "q 180 0 0 180 72 40 cm /Im1 Do Q\n" : "");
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

void write_pdf(std::ostream& out, int pages, bool links, bool images) {
  // Objects 1 to 3 are shared; then each page, its content and its image.
  const int per_page = images ? 3 : 2;
  auto page_object = [per_page](int index) { return 4 + per_page * index; };
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(page_object(i)) + " 0 R ";
  PdfWriter pdf(out);
  pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < pages; ++i) {
    const std::string image =
        images ? " /XObject << /Im1 " + std::to_string(page_object(i) + 2) + " 0 R >>" : std::string();
    pdf.object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >>" + image +
               " >> /Contents " + std::to_string(page_object(i) + 1) + " 0 R" +
               (links && i == 0 ? link_annotations() : "") + " >>");
    pdf.stream("", page_content(i + 1, images));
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
    std::cerr << "usage: make_sample_pdf <output.pdf> [pages] [--links] [--images]\n";
    return 2;
  };
  if (argc < 2) return usage();
  int pages = 1;
  bool links = false;
  bool images = false;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--links") {
      links = true;
    } else if (argument == "--images") {
      images = true;
    } else if (!argument.empty() && argument.find_first_not_of("0123456789") == std::string::npos &&
               argument.size() < 7) {
      pages = std::max(1, std::stoi(argument));
    } else {
      return usage();
    }
  }
  std::ofstream out(argv[1], std::ios::binary);
  write_pdf(out, pages, links, images);
  out.close();
  return out ? 0 : 1;
}
