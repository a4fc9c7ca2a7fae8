#pragma once
// Where the hits of a server-side message search matched, and how many messages match by kind.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

// A stretch of text; the page counts both in UTF-16 code units, and clips and merges them itself.
struct TextRange {
  std::uint32_t start = 0;
  std::uint32_t len = 0;

  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The matches within the file name of one of the message's attachments.
struct FileHighlight {
  Uuid attachment_id;
  std::vector<TextRange> ranges;

  friend bool operator==(const FileHighlight&, const FileHighlight&) = default;
};

struct SearchHighlights {
  std::vector<TextRange> body;
  std::vector<FileHighlight> files;

  friend bool operator==(const SearchHighlights&, const SearchHighlights&) = default;
};

struct SearchFacets {
  std::uint32_t all = 0;
  std::uint32_t files = 0;
  std::uint32_t media = 0;
  std::uint32_t links = 0;

  friend bool operator==(const SearchFacets&, const SearchFacets&) = default;
};

json::Status read_json(json::Reader& reader, TextRange& range);
json::Status read_json(json::Reader& reader, FileHighlight& highlight);
json::Status read_json(json::Reader& reader, SearchHighlights& highlights);
json::Status read_json(json::Reader& reader, SearchFacets& facets);

// Every key in declaration order, lists always written.
void write_json(json::Writer& writer, const TextRange& range);
void write_json(json::Writer& writer, const FileHighlight& highlight);
void write_json(json::Writer& writer, const SearchHighlights& highlights);
void write_json(json::Writer& writer, const SearchFacets& facets);

}  // namespace zelto::core
