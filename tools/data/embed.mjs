// Turns a binary file into a C++ source that defines it as a byte span, so native and
// WebAssembly builds embed the same bytes: node embed.mjs INPUT OUTPUT.cpp SYMBOL
import fs from 'node:fs';
import { fail, writeAtomic } from './lib.mjs';

const [input, output, symbol] = process.argv.slice(2);
if (!input || !output || !/^[A-Za-z_]\w*$/.test(symbol ?? '')) fail('usage: node embed.mjs INPUT OUTPUT.cpp SYMBOL');
const data = fs.readFileSync(input);
const lines = [];
// String literals compile far faster than brace lists of numbers; 4 KiB per literal.
for (let at = 0; at < data.length; at += 4096) {
  let s = '';
  for (const b of data.subarray(at, at + 4096)) {
    // Printable bytes as themselves; the rest as three-digit octal escapes, which end by
    // themselves even before a digit. '?' is escaped against trigraphs.
    const printable = b >= 0x20 && b < 0x7f && b !== 0x22 && b !== 0x5c && b !== 0x3f;
    s += printable ? String.fromCharCode(b) : `\\${b.toString(8).padStart(3, '0')}`;
  }
  lines.push(`    "${s}"`);
}
const text = `// Generated from ${input.split('/').pop()} by tools/data/embed.mjs; do not edit.
#include <cstddef>
#include <span>

namespace lineatlas::embedded {
namespace {
// One extra byte: the terminating NUL of the literal.
const char k_data[${data.length + 1}] =
${lines.join('\n') || '    ""'};
}  // namespace
std::span<const unsigned char> ${symbol}() {
  return {reinterpret_cast<const unsigned char*>(k_data), ${data.length}};
}
}  // namespace lineatlas::embedded
`;
writeAtomic(output, text);
