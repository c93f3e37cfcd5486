#pragma once

#include <string>

namespace support {

// A page script that runs `call` (a script expression giving a promise) and
// gives how it settled: { state: 'fulfilled', value }, or { state:
// 'rejected', type, value } with the reason's type and text. A promise still
// pending after a few seconds counts as never answered: { state: 'pending' }.
inline std::string settle_script(const std::string& call) {
  return "const settled = await Promise.race([\n"
         "  (" + call + ").then(\n"
         "    (value) => ({ state: 'fulfilled', value }),\n"
         "    (value) => ({ state: 'rejected', type: typeof value, value: String(value) })),\n"
         "  new Promise((done) => setTimeout(() => done({ state: 'pending' }), 5000)),\n"
         "]);\n"
         "return settled;";
}

}  // namespace support
