// Percent-decoding of request paths, the MIME rules and the Brotli decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "asset_fixture_table.h"
#include "shell/assets/brotli_decode.h"
#include "shell/assets/mime_type.h"
#include "shell/assets/percent_decode.h"

namespace kestrova {
namespace {

using namespace std::string_literals;

// The replacement character U+FFFD in UTF-8, which the decoder puts in for ill-formed bytes.
constexpr const char* kFffd = "\xEF\xBF\xBD";

TEST(PercentDecodePath, DecodesEscapesAndKeepsMalformedOnes) {
  struct Case {
    std::string encoded;
    // std::string and the "s" literals keep the zero byte that "%00" yields; a plain char pointer
    // would end at it.
    std::string decoded;
  };
  // Hex digits match in either case. An escape with fewer than two hex digits stays as written,
  // and "%%41" shows that a lone "%" is kept while the next "%" still starts an escape.
  for (const Case& c : {
           Case{"/a%20b", "/a b"},
           Case{"%41%4a%4A%6a", "AJJj"},
           Case{"%2F%3F%23%25", "/?#%"},
           Case{"%%41", "%A"},
           Case{"%zz", "%zz"},
           Case{"%", "%"},
           Case{"abc%", "abc%"},
           Case{"%4", "%4"},
           Case{"%4g", "%4g"},
           Case{"%g4", "%g4"},
           Case{"%00", "\0"s},
           Case{"%C3%A4", "\xC3\xA4"},
           Case{"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
           Case{"raw \xE6\x96\x87", "raw \xE6\x96\x87"},
       }) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(percent_decode_path(c.encoded), c.decoded);
  }
}

TEST(PercentDecodePath, ReplacesEachMaximalIllFormedSubsequence) {
  struct Case {
    std::string encoded;
    std::string decoded;
  };
  const std::string r = kFffd;
  // A valid but truncated prefix such as "%E6%96" gives one replacement. Each byte that cannot
  // start or continue a sequence gives its own, so "%C0%AF" gives two.
  for (const Case& c : {
           Case{"%FF", r},
           Case{"\xFF", r},
           Case{"%80x", r + "x"},
           Case{"%C3", r},
           Case{"%C3x", r + "x"},
           Case{"%E6%96", r},  // truncated three-byte sequence: one replacement
           Case{"%E6%96x%A3", r + "x" + r},
           Case{"%C0%AF", r + r},  // overlong
           Case{"%E0%80%AF", r + r + r},
           Case{"%ED%A0%80", r + r + r},         // surrogate
           Case{"%F4%90%80%80", r + r + r + r},  // above U+10FFFF
           Case{"%F0%9F%98", r},
           Case{"%F0%9F%98%C3%A4", r + "\xC3\xA4"},
           Case{"%F8%88%80%80%80", r + r + r + r + r},
       }) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(percent_decode_path(c.encoded), c.decoded);
  }
}

TEST(MimeType, ByExtensionAfterTheLastDot) {
  struct Case {
    std::string path;
    std::string mime;
  };
  // Only the text after the last dot counts, and matching is case-sensitive. An unknown extension,
  // an empty one, or none at all gives the "text/html" default, as "/a.png", "/a." and "/a.JS"
  // show.
  for (const Case& c : {
           Case{"/a.css", "text/css"},
           Case{"/a.less", "text/css"},
           Case{"/a.sass", "text/css"},
           Case{"/a.styl", "text/css"},
           Case{"/a.html", "text/html"},
           Case{"/a.js", "text/javascript"},
           Case{"/a.mjs", "text/javascript"},
           Case{"/a.json", "application/json"},
           Case{"/a.jsonld", "application/ld+json"},
           Case{"/a.svg", "image/svg+xml"},
           Case{"/a.ico", "image/vnd.microsoft.icon"},
           Case{"/a.mp4", "video/mp4"},
           Case{"/a.csv", "text/csv"},
           Case{"/a.txt", "text/plain"},
           Case{"/a.rtf", "application/rtf"},
           Case{"/a.bin", "application/octet-stream"},
           Case{"/archive.tar.bin", "application/octet-stream"},
           Case{"/min.js.map", "text/html"},
           Case{"/a.png", "text/html"},
           Case{"/a.mp3", "text/html"},
           Case{"/login", "text/html"},
           Case{"/v1.2/login", "text/html"},
           Case{"/a.", "text/html"},
           Case{"/.css", "text/css"},
           Case{"/a.JS", "text/html"},
       }) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(mime_type_by_extension(c.path), c.mime);
  }
}

// Copies the characters of text into unsigned bytes, embedded zeros included.
std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(MimeType, SignatureNeedsItsWholeHeader) {
  struct Case {
    std::string content;
    std::optional<std::string_view> mime;
  };
  // Each signature must be present in full and at its place. A header one byte short, a lower-case
  // "id3", or the "ftyp" tag at offset 0 instead of after the four-byte prefix all give no type.
  for (const Case& c : {
           Case{"\x89PNG\r\n\x1A\n"s, "image/png"},
           Case{"\x89PNG\r\n\x1A"s, std::nullopt},
           Case{"ID3"s, "audio/mpeg"},
           Case{"ID"s, std::nullopt},
           Case{"id3"s, std::nullopt},
           Case{"\0\0\0\x20"
                "ftypM4A "s,
                "audio/m4a"},
           Case{"\0\0\0\x20"
                "ftypM4V "s,
                "video/mp4"},
           Case{"\0\0\0\x20"
                "ftypM4A"s,
                std::nullopt},
           Case{"ftypM4A \0\0\0\0"s, std::nullopt},
           Case{""s, std::nullopt},
           Case{"<!doctype html>"s, std::nullopt},
       }) {
    // PrintToString escapes unprintable bytes so the trace stays readable.
    SCOPED_TRACE(::testing::PrintToString(c.content));
    EXPECT_EQ(sniff_mime_type(bytes(c.content)), c.mime);
  }
}

TEST(MimeType, SignatureWinsOverTheExtensionExceptForSvg) {
  const auto png = bytes("\x89PNG\r\n\x1A\nrest"s);
  // A recognised signature overrides the extension's type, and it also applies when the path has
  // no extension.
  EXPECT_EQ(mime_type_for("/picture.txt", png), "image/png");
  EXPECT_EQ(mime_type_for("/picture", png), "image/png");
  // ".svg" is never sniffed, but "/picture.svg/" no longer ends in it and is sniffed like any
  // other path.
  EXPECT_EQ(mime_type_for("/picture.svg", png), "image/svg+xml");
  EXPECT_EQ(mime_type_for("/picture.svg/", png), "image/png");
  // Without a signature the extension decides.
  EXPECT_EQ(mime_type_for("/notes.txt", bytes("plain words")), "text/plain");
}

TEST(BrotliDecode, RejectsDamagedStreams) {
  const auto stored = find_fixture_asset("/assets/long-5e6f7a8b.txt");
  ASSERT_TRUE(stored.has_value());
  const std::vector<std::uint8_t> good{stored->begin(), stored->end()};
  ASSERT_TRUE(brotli_decode(good).has_value());

  // At least three bytes, so both cut copies below are non-empty and shorter than the whole.
  ASSERT_GT(good.size(), 2u);
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0x00);
  std::vector<std::uint8_t> flipped = good;
  flipped[flipped.size() / 2] ^= 0xFF;
  const std::vector<std::uint8_t> not_brotli{0xFF};
  const std::span<const std::uint8_t> whole{good};
  // Damaged variants are: last byte dropped, first half only, an extra zero byte after the end, no
  // bytes, and a single 0xFF byte. The spans of whole view into good without copying it.
  for (const std::span<const std::uint8_t> damaged :
       {whole.first(good.size() - 1), whole.first(good.size() / 2), std::span<const std::uint8_t>{trailing},
        std::span<const std::uint8_t>{}, std::span<const std::uint8_t>{not_brotli}}) {
    EXPECT_FALSE(brotli_decode(damaged).has_value()) << damaged.size() << " bytes";
  }
  // A flipped byte may still decode, but never to the original text.
  const auto from_flipped = brotli_decode(flipped);
  // Only checked when the flipped stream decodes at all.
  if (from_flipped) {
    EXPECT_NE(*from_flipped, testing::fixture_file_bytes("/assets/long-5e6f7a8b.txt"));
  }
}

}  // namespace
}  // namespace kestrova
