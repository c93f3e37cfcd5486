#include "type1_font.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace support {
namespace {

constexpr std::uint16_t kEexecKey = 55665;
constexpr std::uint16_t kCharstringKey = 4330;
constexpr int kLenIV = 4;

// The Type 1 cipher (Adobe Type 1 Font Format, chapter 7), shared by eexec
// and charstrings; only the starting key differs.
std::string type1_encrypt(std::string_view plain, std::uint16_t key) {
  std::string out;
  out.reserve(plain.size());
  std::uint16_t r = key;
  for (char ch : plain) {
    const auto c = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ch) ^ (r >> 8));
    r = static_cast<std::uint16_t>((c + r) * 52845u + 22719u);
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// Charstring operands, in the shortest of the Type 1 number encodings.
void cs_number(std::string& out, int v) {
  if (v >= -107 && v <= 107) {
    out.push_back(static_cast<char>(v + 139));
  } else if (v >= 108 && v <= 1131) {
    out.push_back(static_cast<char>((v - 108) / 256 + 247));
    out.push_back(static_cast<char>((v - 108) % 256));
  } else if (v >= -1131 && v <= -108) {
    out.push_back(static_cast<char>((-v - 108) / 256 + 251));
    out.push_back(static_cast<char>((-v - 108) % 256));
  } else {
    const auto u = static_cast<std::uint32_t>(v);
    out.push_back(static_cast<char>(255));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((u >> shift) & 0xff));
  }
}

enum class Op : int {
  kHlineto = 6,
  kVlineto = 7,
  kClosepath = 9,
  kCallsubr = 10,
  kReturn = 11,
  kHsbw = 13,
  kEndchar = 14,
  kRmoveto = 21,
  kCallothersubr = 0x0c10,
  kPop = 0x0c11,
  kSetcurrentpoint = 0x0c21,
};

struct Charstring {
  std::string bytes;

  Charstring& n(int v) {
    cs_number(bytes, v);
    return *this;
  }
  Charstring& op(Op o) {
    const int code = static_cast<int>(o);
    if (code > 0xff) bytes.push_back(static_cast<char>(12));
    bytes.push_back(static_cast<char>(code & 0xff));
    return *this;
  }
  // Encrypted as it is stored, behind lenIV bytes that a reader discards.
  std::string sealed() const { return type1_encrypt(std::string(kLenIV, '\0') + bytes, kCharstringKey); }
};

}  // namespace

Type1Program box_font_program(std::string_view font_name, bool with_font_matrix) {
  std::string clear;
  clear += "%!PS-AdobeFont-1.0: ";
  clear += font_name;
  clear += " 001.000\n";
  clear += "11 dict begin\n";
  clear += "/FontInfo 3 dict dup begin\n";
  clear += "/version (001.000) readonly def\n";
  clear += "/FullName (Box) readonly def\n";
  clear += "/FamilyName (Box) readonly def\n";
  clear += "end readonly def\n";
  clear += "/FontName /";
  clear += font_name;
  clear += " def\n";
  clear += "/Encoding StandardEncoding def\n";
  clear += "/PaintType 0 def\n";
  clear += "/FontType 1 def\n";
  // The viewer prefers a /FontMatrix in the program's clear text to the font
  // dictionary's one, and ignores one in the encrypted section. The copy meant
  // to be driven by the dictionary therefore sets it there, which keeps it a
  // complete font to a PostScript interpreter.
  if (with_font_matrix) clear += "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n";
  clear += "/FontBBox {0 0 700 650} readonly def\n";
  clear += "currentdict end\n";
  clear += "currentfile eexec\n";

  // The four subroutines every Type 1 font carries for flex and hint
  // replacement; the glyph itself needs none of them.
  std::vector<Charstring> subrs(4);
  subrs[0].n(3).n(0).op(Op::kCallothersubr).op(Op::kPop).op(Op::kPop).op(Op::kSetcurrentpoint).op(Op::kReturn);
  subrs[1].n(0).n(1).op(Op::kCallothersubr).op(Op::kReturn);
  subrs[2].n(0).n(2).op(Op::kCallothersubr).op(Op::kReturn);
  subrs[3].n(3).n(1).n(3).op(Op::kCallothersubr).op(Op::kPop).op(Op::kCallsubr).op(Op::kReturn);

  Charstring notdef;
  notdef.n(0).n(500).op(Op::kHsbw).op(Op::kEndchar);
  Charstring box;
  box.n(50).n(750).op(Op::kHsbw);
  box.n(0).n(0).op(Op::kRmoveto);
  box.n(650).op(Op::kHlineto);
  box.n(650).op(Op::kVlineto);
  box.n(-650).op(Op::kHlineto);
  box.op(Op::kClosepath).op(Op::kEndchar);

  std::string priv;
  if (!with_font_matrix) priv += "dup /FontMatrix [0.001 0 0 0.001 0 0] readonly put\n";
  priv += "dup /Private 8 dict dup begin\n";
  priv += "/RD {string currentfile exch readstring pop} executeonly def\n";
  priv += "/ND {noaccess def} executeonly def\n";
  priv += "/NP {noaccess put} executeonly def\n";
  priv += "/BlueValues [] def\n";
  priv += "/MinFeature {16 16} def\n";
  priv += "/password 5839 def\n";
  priv += "/lenIV " + std::to_string(kLenIV) + " def\n";
  priv += "/Subrs " + std::to_string(subrs.size()) + " array\n";
  for (std::size_t i = 0; i < subrs.size(); ++i) {
    const std::string s = subrs[i].sealed();
    priv += "dup " + std::to_string(i) + " " + std::to_string(s.size()) + " RD " + s + " NP\n";
  }
  priv += "ND\n";
  priv += "2 index /CharStrings 2 dict dup begin\n";
  const auto glyph = [&priv](std::string_view name, const Charstring& cs) {
    const std::string s = cs.sealed();
    priv += "/";
    priv += name;
    priv += " " + std::to_string(s.size()) + " RD " + s + " ND\n";
  };
  glyph(".notdef", notdef);
  glyph("A", box);
  priv += "end\nend\nreadonly put\nnoaccess put\n";
  priv += "dup /FontName get exch definefont pop\n";
  priv += "mark currentfile closefile\n";

  // Zero lead bytes make the first cipher byte 0xd9: neither white space
  // (which a reader would skip along with the "eexec" line) nor a hex digit
  // (which would make it read the section as hex).
  const std::string sealed = type1_encrypt(std::string(4, '\0') + priv, kEexecKey);

  std::string trailer;
  for (int i = 0; i < 8; ++i) trailer += std::string(64, '0') + "\n";
  trailer += "cleartomark\n";

  return {clear + sealed + trailer, clear.size(), sealed.size(), trailer.size()};
}


}  // namespace support
