#include "heavy_pdfs.hpp"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace support {
namespace {

// A PDF written object by object, its cross-reference table kept as it goes.
class PdfWriter {
 public:
  explicit PdfWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb"), &std::fclose) {
    if (!file_) error_ = path + ": " + std::strerror(errno);
    else write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
  }

  // Objects are numbered from 1 in the order they are begun.
  void begin_object() {
    offsets_.push_back(position());
    write(std::to_string(offsets_.size()) + " 0 obj\n");
  }
  void end_object() { write("\nendobj\n"); }
  void object(const std::string& body) {
    begin_object();
    write(body);
    end_object();
  }

  void write(const std::string& text) { write(text.data(), text.size()); }
  void write(const void* data, std::size_t size) {
    if (error_.empty() && std::fwrite(data, 1, size, file_.get()) != size) error_ = std::strerror(errno);
  }
  long position() const { return file_ ? std::ftell(file_.get()) : 0; }

  // The cross-reference table and the trailer; object 1 is the catalog.
  std::string finish() {
    const long xref = position();
    write("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
    for (long offset : offsets_) {
      char line[21];
      std::snprintf(line, sizeof line, "%010ld 00000 n \n", offset);
      write(line, 20);
    }
    write("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n");
    if (error_.empty() && std::fflush(file_.get()) != 0) error_ = std::strerror(errno);
    return error_;
  }

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
  std::vector<long> offsets_;
  std::string error_;
};

// Deflates `count` blanks into `pdf` a chunk at a time; gives the
// compressed length.
long deflate_blanks(PdfWriter& pdf, long long count) {
  z_stream zs{};
  if (deflateInit(&zs, 9) != Z_OK) return -1;
  std::vector<unsigned char> blanks(1 << 20, ' ');
  std::vector<unsigned char> out(1 << 16);
  long written = 0;
  int flush = Z_NO_FLUSH;
  do {
    const long long chunk = std::min<long long>(count, static_cast<long long>(blanks.size()));
    count -= chunk;
    flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
    zs.next_in = blanks.data();
    zs.avail_in = static_cast<uInt>(chunk);
    do {
      zs.next_out = out.data();
      zs.avail_out = static_cast<uInt>(out.size());
      deflate(&zs, flush);
      const std::size_t have = out.size() - zs.avail_out;
      pdf.write(out.data(), have);
      written += static_cast<long>(have);
    } while (zs.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&zs);
  return written;
}

}  // namespace

std::string write_inflation_bomb(const std::string& path, long long spaces) {
  PdfWriter pdf(path);
  pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
  // The stream's length is only known once it is written: object 5.
  pdf.begin_object();
  pdf.write("<< /Length 5 0 R /Filter /FlateDecode >>\nstream\n");
  const long length = deflate_blanks(pdf, spaces);
  if (length < 0) return "zlib could not be set up";
  pdf.write("\nendstream");
  pdf.end_object();
  pdf.object(std::to_string(length));
  return pdf.finish();
}

std::string write_many_pages(const std::string& path, int pages) {
  PdfWriter pdf(path);
  pdf.object("<< /Type /Catalog /Pages 2 0 R >>");
  // The pages are objects 5 on.
  std::string kids;
  kids.reserve(static_cast<std::size_t>(pages) * 10);
  for (int i = 0; i < pages; ++i) kids += std::to_string(i + 5) + " 0 R ";
  pdf.object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  const std::string content = "0.8 0.2 0.6 rg 72 300 468 380 re f\nBT /F1 24 Tf 72 720 Td (Sayfa) Tj ET\n";
  pdf.object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const std::string page =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R /Resources << /Font << /F1 4 0 R >> >> >>";
  for (int i = 0; i < pages; ++i) pdf.object(page);
  return pdf.finish();
}

}  // namespace support
