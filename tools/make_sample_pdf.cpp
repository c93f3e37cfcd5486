// Writes a small one-page PDF: a title and a large block of one colour that
// nothing else on the screen has, so a screenshot shows whether it was drawn.
//
//   make_sample_pdf <output.pdf> [pages] [--links]
//
// With --links, page 1 carries three links over its block, in bands from the
// top: to http://example.test/belge?sayfa=1, to file:///etc/hostname and to
// javascript:alert(1).

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// rgb(204, 51, 153), as PDF colour components.
constexpr const char* kBlockColour = "0.8 0.2 0.6";

std::string page_content(int number) {
  return std::string(kBlockColour) + " rg 72 300 468 380 re f\n" +
         "0 g BT /F1 28 Tf 72 720 Td (Vellix sample document) Tj ET\n" +
         "BT /F1 14 Tf 72 260 Td (Page " + std::to_string(number) + ") Tj ET\n";
}

// Link annotations over the block of page 1, one band each.
std::string link_annotations() {
  const char* targets[] = {"/S /URI /URI (http://example.test/belge?sayfa=1)", "/S /URI /URI (file:///etc/hostname)",
                           "/S /JavaScript /JS (app.alert(1))"};
  std::string annots = " /Annots [";
  for (int band = 0; band < 3; ++band) {
    const int top = 680 - band * 127;
    annots += " << /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [72 " + std::to_string(top - 127) + " 540 " +
              std::to_string(top) + "] /A << " + targets[band] + " >> >>";
  }
  return annots + " ]";
}

std::string build_pdf(int pages, bool links) {
  std::vector<std::string> objects;
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < pages; ++i) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents " + std::to_string(5 + 2 * i) + " 0 R" + (links && i == 0 ? link_annotations() : "") +
                      " >>");
    std::string content = page_content(i + 1);
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }

  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[21];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: make_sample_pdf <output.pdf> [pages] [--links]\n";
    return 2;
  }
  const int pages = argc >= 3 && std::string(argv[2]) != "--links" ? std::stoi(argv[2]) : 1;
  const bool links = std::string(argv[argc - 1]) == "--links";
  std::ofstream out(argv[1], std::ios::binary);
  out << build_pdf(pages < 1 ? 1 : pages, links);
  return out ? 0 : 1;
}
